/*
 * Shows the virtual screen in one SDL window and turns SDL events into RawInput. Create chooses
 * between two ways of showing: a streaming texture with a renderer, or by default the window's own
 * surface; renderer_ being null marks the second, and Present, Redraw and ToVirtual branch on it.
 * Input runs from WaitInput, which may hold one event back in pending_, through PollInput to
 * Translate, which handles some events itself and reports nothing for them. Text crosses between
 * Windows-1252 inside the program and UTF-8 at SDL's side, and the clipboard and button order
 * consult X11 helpers where these exist.
 */
#include "platform/backend/sdl/sdlbackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/sys/codepage.h"
#include "platform/sys/environment.h"
#include "platform/sys/timestamps.h"
#include "platform/wm/wmtypes.h"

namespace wm {
namespace {

// UTF-8 text to Windows-1252, leaving out every character the code page cannot hold.
std::string TextTo1252(const char* utf8) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    // The lead byte gives the length of the character: 0xC3 shifted right by 5 is 6, so "é" (C3
    // A9) takes two bytes. A stray continuation byte counts as one, so the loop moves on
    // regardless.
    int len = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 1;
    std::string one(reinterpret_cast<const char*>(p), 0);
    // Stops at the terminator, so a character cut short at the end is not read past the string.
    for (int i = 0; i < len && p[i]; i++) one.push_back(static_cast<char>(p[i]));
    p += one.size();
    std::string c = plat::Utf8To1252(one.c_str());
    // A question mark is kept only when it was typed as one; otherwise it is taken as the
    // converter's replacement for a character it could not map, and dropped.
    if (c.size() == 1 && (c[0] != '?' || one == "?")) out += c;
  }
  return out;
}

SDL_SystemCursor SystemCursorOf(int id) {
  switch (id) {
    case kCursorWait:
      return SDL_SYSTEM_CURSOR_WAIT;
    case kCursorHand:
      return SDL_SYSTEM_CURSOR_HAND;
    case kCursorNo:
      return SDL_SYSTEM_CURSOR_NO;
    case kCursorCross:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case kCursorIBeam:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case kCursorSizeWE:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case kCursorSizeNS:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case kCursorSizeNWSE:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case kCursorSizeNESW:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case kCursorMove:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    // Ids without a system shape of their own, unknown ones included, get the arrow.
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// Registers the back end during static initialisation, so it can be found by name once main runs.
const bool kRegistered = [] {
  RegisterBackend("sdl", []() -> std::unique_ptr<Backend> { return SdlBackend::Create(); });
  return true;
}();

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  (void)kRegistered;
  plat::TimeStamp("backend");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quorvandil: no display (%s)\n", SDL_GetError());
    return nullptr;
  }
  plat::TimeStamp("sdl-init");
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  // The virtual screen is the usable desktop, unless QVDL_SCREEN asks for a size.
  SDL_Rect usable{0, 0, 1024, 768};
  // The rectangle is set again because a failed call gives no promise about what it left there.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
  b->width_ = usable.w;
  b->height_ = usable.h;
  // The variable being set is enough to override the desktop size: a value that does not parse
  // gives 1024 x 768, not the usable desktop.
  if (plat::HasEnv("QVDL_SCREEN")) {
    gfx::Pt s = HeadlessBackend::SizeFromEnvironment();
    b->width_ = s.x;
    b->height_ = s.y;
  }
  b->window_ = SDL_CreateWindow("Quorvandil", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                b->width_, b->height_, SDL_WINDOW_RESIZABLE);
  if (!b->window_) {
    std::fprintf(stderr, "quorvandil: no window (%s)\n", SDL_GetError());
    // From here on the early returns destroy b, whose destructor releases whatever was made so far
    // and shuts SDL down.
    return nullptr;
  }
  plat::TimeStamp("sdl-window");
  if (plat::GetEnv("QVDL_PRESENT") == "renderer") {
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, 0);
    // Second try with SDL's software renderer, for machines where no default one can be made.
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) return nullptr;
    // Mouse positions come back in virtual-screen pixels however large the OS window is.
    SDL_RenderSetLogicalSize(b->renderer_, b->width_, b->height_);
    b->texture_ = SDL_CreateTexture(b->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, b->width_, b->height_);
    if (!b->texture_) return nullptr;
  } else {
    // The window's surface is the display's own memory (shared with the X server): SDL must
    // not put a renderer behind it, which would load a whole graphics library for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(b->window_)) {
      std::fprintf(stderr, "quorvandil: no window surface (%s)\n", SDL_GetError());
      return nullptr;
    }
  }
  // Presents follow the display's refresh (60 Hz when it does not say), without waiting for it:
  // input is never held up by a present.
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(b->window_);
  // The interval is in whole milliseconds: 60 Hz gives 16 and 144 Hz gives 6. The lower bound of 1
  // keeps a rate above 1000 Hz from giving 0.
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    b->frame_interval_ = static_cast<uint32_t>(std::max(1, 1000 / mode.refresh_rate));
  // A private event type for Wake; Translate has no case for it, so it ends a wait without
  // producing input.
  b->wake_event_ = SDL_RegisterEvents(1);
  b->frame_log_ = plat::GetEnv("QVDL_FRAMELOG");
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  // SDL sends SDL_TEXTINPUT only while text input is on; without this, key presses would arrive
  // but no characters.
  SDL_StartTextInput();
  plat::TimeStamp("sdl-surface");
  b->x11_clipboard_ = X11Clipboard::Create(b->window_);
  b->x11_pointer_ = X11Pointer::Create(b->window_);
  plat::TimeStamp("window");
  return b;
}

SdlBackend::~SdlBackend() {
  // The frame times are gathered in memory while running and written here in one go, one tick
  // count per line.
  if (!frame_log_.empty()) {
    if (std::FILE* f = std::fopen(frame_log_.c_str(), "w")) {
      for (uint32_t t : frame_ticks_) std::fprintf(f, "%u\n", t);
      std::fclose(f);
    }
  }
  // Everything made through SDL goes before SDL_Quit, and the texture before the renderer that
  // owns it.
  for (auto& [id, c] : cursors_) SDL_FreeCursor(c);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlBackend::Present(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) {
  // Only the address is kept, for redrawing when the window is exposed or resized, so the surface
  // must stay alive as long as such events can arrive.
  last_screen_ = &screen;
  if (!renderer_) {
    PresentToSurface(screen, boxes);
    return;
  }
  for (const gfx::Box& b0 : boxes) {
    gfx::Box b = b0.Intersect({0, 0, width_, height_}).Intersect(screen.Bounds());
    if (b.Empty()) continue;
    SDL_Rect r{b.l, b.t, b.Width(), b.Height()};
    // The source pointer is the box's top left pixel, while the pitch is the stride of the whole
    // screen, so each row steps to the right place below.
    SDL_UpdateTexture(texture_, &r, screen.Row32(b.t) + b.l, static_cast<int>(screen.Stride()));
  }
  // Runs even when every box was clipped away, so in renderer mode each call shows a frame.
  Redraw();
}

void SdlBackend::PresentToSurface(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) {
  // The surface is made again by SDL after the window changed its size.
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out) return;
  if (out->w != width_ || out->h != height_) {
    // A window of another size than the screen (resized, or full screen on a larger display)
    // shows the whole screen scaled to it.
    SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(screen.Row32(0)), screen.Width(), screen.Height(), 32,
        static_cast<int>(screen.Stride()), SDL_PIXELFORMAT_ARGB8888);
    if (!in) return;
    // The format has an alpha channel, so SDL would blend by default and pixels with a zero top
    // byte would vanish; this makes it a plain copy.
    SDL_SetSurfaceBlendMode(in, SDL_BLENDMODE_NONE);
    // The boxes are ignored here, because scaling spreads a changed pixel over positions that do
    // not match them.
    SDL_BlitScaled(in, nullptr, out, nullptr);
    SDL_FreeSurface(in);
    SDL_UpdateWindowSurface(window_);
    FrameShown();
    return;
  }
  std::vector<SDL_Rect> shown;
  shown.reserve(boxes.size());
  uint8_t* pixels = static_cast<uint8_t*>(out->pixels);
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  for (const gfx::Box& b0 : boxes) {
    gfx::Box b = b0.Intersect({0, 0, width_, height_}).Intersect(screen.Bounds());
    if (b.Empty()) continue;
    // The same pixel layout is a plain copy of rows; another one is converted on the way.
    SDL_ConvertPixels(b.Width(), b.Height(), SDL_PIXELFORMAT_ARGB8888, screen.Row32(b.t) + b.l,
                      static_cast<int>(screen.Stride()), out->format->format,
                      pixels + static_cast<size_t>(b.t) * out->pitch +
                          static_cast<size_t>(b.l) * out->format->BytesPerPixel,
                      out->pitch);
    shown.push_back(SDL_Rect{b.l, b.t, b.Width(), b.Height()});
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  // With nothing visible changed there is no update, and no frame is logged.
  if (shown.empty()) return;
  SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  FrameShown();
}

void SdlBackend::Redraw() {
  if (!renderer_) {
    // Before the first Present there is no screen to show, so an early expose event is passed
    // over.
    if (last_screen_) PresentToSurface(*last_screen_, {last_screen_->Bounds()});
    return;
  }
  // SDL does not promise that the back buffer survives a present, so the whole picture is drawn
  // again from the texture, which still holds the boxes of earlier calls.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  FrameShown();
}

void SdlBackend::FrameShown() {
  if (!frame_log_.empty()) frame_ticks_.push_back(SDL_GetTicks());
  plat::TimeStamp("frame");
}

void SdlBackend::ToVirtual(int* x, int* y) const {
  // The renderer maps positions onto its logical size itself.
  if (renderer_) return;
  // Preset to the virtual size, then compared with the real one so an unscaled window needs no
  // arithmetic. With a 1024 pixel screen in a 2048 pixel window, x = 1000 becomes 500. The lower
  // bound of 1 prevents a division by zero.
  int ww = width_, wh = height_;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww == width_ && wh == height_) return;
  *x = *x * width_ / std::max(1, ww);
  *y = *y * height_ / std::max(1, wh);
}

// The event held back by WaitInput comes first, as it left SDL's queue before the others. Events
// that Translate reports nothing for are passed over, so false means the queue is empty.
bool SdlBackend::PollInput(RawInput* out) {
  SDL_Event e;
  for (;;) {
    if (have_pending_) {
      e = pending_;
      have_pending_ = false;
    } else if (!SDL_PollEvent(&e)) {
      return false;
    }
    if (Translate(e, out)) return true;
  }
}

void SdlBackend::WaitInput(uint32_t ms) {
  // An event still held must not be overwritten, or it would be lost; there is input already, so
  // there is no need to wait either.
  if (have_pending_) return;
  // SDL removes the event from its queue as it returns it, which is why it has to be kept for
  // PollInput.
  if (SDL_WaitEventTimeout(&pending_, static_cast<int>(ms))) have_pending_ = true;
}

// SDL allows events to be pushed from any thread, so this can end a wait that the main thread is
// in.
void SdlBackend::Wake() {
  SDL_Event e{};
  e.type = wake_event_;
  SDL_PushEvent(&e);
}

bool SdlBackend::Translate(const SDL_Event& e, RawInput* out) {
  *out = RawInput{};
  // The time is that of translation, not the event's own stamp, so an event that sat in the queue
  // carries a later time.
  out->time = SDL_GetTicks();
  switch (e.type) {
    case SDL_QUIT:
      out->kind = RawInput::Kind::kClose;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Restoring a window can bring both events, so the receiver may be told twice in a row
        // that the program is active.
        case SDL_WINDOWEVENT_RESTORED:
          out->kind = RawInput::Kind::kAppActive;
          out->flag = true;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out->kind = RawInput::Kind::kAppActive;
          out->flag = false;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Answered at once from the last presented screen, without the window system being asked
          // to paint.
          Redraw();
          return false;
      }
      return false;
    case SDL_MOUSEMOTION:
      // The position is remembered in virtual pixels because the wheel and drop cases below take
      // theirs from it.
      mouse_x_ = e.motion.x;
      mouse_y_ = e.motion.y;
      ToVirtual(&mouse_x_, &mouse_y_);
      out->kind = RawInput::Kind::kMouseMove;
      out->x = mouse_x_;
      out->y = mouse_y_;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->kind =
          e.type == SDL_MOUSEBUTTONDOWN ? RawInput::Kind::kButtonDown : RawInput::Kind::kButtonUp;
      mouse_x_ = e.button.x;
      mouse_y_ = e.button.y;
      ToVirtual(&mouse_x_, &mouse_y_);
      out->x = mouse_x_;
      out->y = mouse_y_;
      out->button = e.button.button == SDL_BUTTON_LEFT     ? kButtonLeft
                    : e.button.button == SDL_BUTTON_RIGHT  ? kButtonRight
                    : e.button.button == SDL_BUTTON_MIDDLE ? kButtonMiddle
                                                           : 0;
      // The X server hands the buttons over already swapped for a left-handed desktop; the
      // window system swaps them itself and wants the buttons as the hand pressed them.
      if (ButtonsSwapped() && (out->button == kButtonLeft || out->button == kButtonRight)) {
        out->button = out->button == kButtonLeft ? kButtonRight : kButtonLeft;
      }
      // A button other than left, right or middle maps to 0 and is dropped, though its position
      // has been noted.
      return out->button != 0;
    case SDL_MOUSEWHEEL: {
      // A flipped direction means the desktop reversed the sign; negating restores the wheel's own
      // direction.
      int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (y == 0) return false;
      out->kind = RawInput::Kind::kWheel;
      out->x = mouse_x_;
      out->y = mouse_y_;
      // One notch counts as 120, the unit Windows uses: two notches down give -240. A purely
      // sideways turn was dropped above.
      out->wheel = y * 120;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // F11 belongs to the back end: it switches full screen, and neither its press nor its
      // release reaches the program. Repeats are skipped, so holding the key switches only once.
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (down && !e.key.repeat) {
          full_screen_ = !full_screen_;
          SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        return false;
      }
      bool keypad = false;
      int key = KeyOf(e.key.keysym.scancode, &keypad);
      // A key without a code here is dropped as a key, but any character it types still arrives as
      // a text event.
      if (!key) return false;
      out->kind = down ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp;
      out->key = key;
      if (e.key.repeat) out->bits |= kKeyRepeat;
      if (keypad) out->bits |= kKeyKeypad;
      return true;
    }
    case SDL_TEXTINPUT:
      out->kind = RawInput::Kind::kText;
      out->text = TextTo1252(e.text.text);
      // Text made up only of characters outside the code page comes out empty and yields no input.
      return !out->text.empty();
    case SDL_DROPFILE:
      if (!e.drop.file) return false;
      out->kind = RawInput::Kind::kDrop;
      // SDL2's drop event has no position, so the last known pointer position is used. Each event
      // names one file, so several files dropped together become several inputs.
      out->x = mouse_x_;
      out->y = mouse_y_;
      out->paths.push_back(plat::PathFromNative(e.drop.file));
      // SDL hands over ownership of the name, so it is freed once the path has been copied.
      SDL_free(e.drop.file);
      return true;
    case SDL_CLIPBOARDUPDATE:
      // The X11 watch announces every change, this one included.
      if (x11_clipboard_ && x11_clipboard_->Watching()) return false;
      out->kind = RawInput::Kind::kClipboard;
      return true;
    case SDL_SYSWMEVENT:
      // Window system messages are raw notices, and only those that the clipboard helper
      // recognises become input.
      if (!x11_clipboard_ || !x11_clipboard_->IsChangeNotice(e.syswm.msg)) return false;
      out->kind = RawInput::Kind::kClipboard;
      return true;
    default:
      return false;
  }
}

// Works from scancodes, so a key is named by its place on a US keyboard whatever the layout; the
// characters typed come separately as text. Letters and digits return their ASCII codes, and 0
// means the key has no code.
int SdlBackend::KeyOf(SDL_Scancode sc, bool* keypad) {
  *keypad = false;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  // Zero needs its own line because SDL numbers it after 9, not before 1.
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return kKeyF1 + (sc - SDL_SCANCODE_F1);
  bool numlock = (SDL_GetModState() & KMOD_NUM) != 0;
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    *keypad = true;
    // The keypad's zero also follows its nine. KP_7 gives 1 + 6 = 7, which is kKeyPad0 + 7 with
    // Num Lock and kNav[7], the Home key, without it.
    int digit = sc == SDL_SCANCODE_KP_0 ? 0 : 1 + (sc - SDL_SCANCODE_KP_1);
    if (numlock) return kKeyPad0 + digit;
    // Without Num Lock the keypad moves the cursor, still told apart from the cursor block.
    static const int kNav[10] = {kKeyInsert, kKeyEnd,   kKeyDown, kKeyPageDown, kKeyLeft,
                                 kKeyClear,  kKeyRight, kKeyHome, kKeyUp,       kKeyPageUp};
    return kNav[digit];
  }
  switch (sc) {
    case SDL_SCANCODE_RETURN:
      return kKeyEnter;
    case SDL_SCANCODE_KP_ENTER:
      *keypad = true;
      return kKeyEnter;
    case SDL_SCANCODE_ESCAPE:
      return kKeyEscape;
    case SDL_SCANCODE_BACKSPACE:
      return kKeyBack;
    case SDL_SCANCODE_TAB:
      return kKeyTab;
    case SDL_SCANCODE_SPACE:
      return kKeySpace;
    case SDL_SCANCODE_PAUSE:
      return kKeyPause;
    case SDL_SCANCODE_INSERT:
      return kKeyInsert;
    case SDL_SCANCODE_HOME:
      return kKeyHome;
    case SDL_SCANCODE_PAGEUP:
      return kKeyPageUp;
    case SDL_SCANCODE_DELETE:
      return kKeyDelete;
    case SDL_SCANCODE_END:
      return kKeyEnd;
    case SDL_SCANCODE_PAGEDOWN:
      return kKeyPageDown;
    case SDL_SCANCODE_RIGHT:
      return kKeyRight;
    case SDL_SCANCODE_LEFT:
      return kKeyLeft;
    case SDL_SCANCODE_DOWN:
      return kKeyDown;
    case SDL_SCANCODE_UP:
      return kKeyUp;
    case SDL_SCANCODE_CLEAR:
      return kKeyClear;
    case SDL_SCANCODE_APPLICATION:
      return kKeyApps;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      // Left and right modifiers share one code, here and for Shift and Alt.
      return kKeyCtrl;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return kKeyShift;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return kKeyAlt;
    case SDL_SCANCODE_KP_DIVIDE:
      *keypad = true;
      return kKeyPadDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
      *keypad = true;
      return kKeyPadMultiply;
    case SDL_SCANCODE_KP_MINUS:
      *keypad = true;
      return kKeyPadSubtract;
    case SDL_SCANCODE_KP_PLUS:
      *keypad = true;
      return kKeyPadAdd;
    case SDL_SCANCODE_KP_PERIOD:
      *keypad = true;
      // Follows Num Lock like the keypad digits, while the operator keys ignore it.
      return numlock ? kKeyPadDecimal : kKeyDelete;
    case SDL_SCANCODE_KP_COMMA:
      *keypad = true;
      return kKeyPadSeparator;
    case SDL_SCANCODE_MINUS:
      return 0xBD;
    case SDL_SCANCODE_EQUALS:
      return 0xBB;
    case SDL_SCANCODE_COMMA:
      return 0xBC;
    case SDL_SCANCODE_PERIOD:
      return 0xBE;
    default:
      return 0;
  }
}

void SdlBackend::SetCursor(int id, const gfx::Surface* image, gfx::Pt hot) {
  if (id == kCursorHidden) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  // Cursors are made once per id and kept until the destructor. The picture is looked at only the
  // first time, so an id must keep the same picture for the whole run.
  auto it = cursors_.find(id);
  if (it == cursors_.end()) {
    SDL_Cursor* c = nullptr;
    if (image && !image->IsMono()) {
      // The picture's pure magenta is see-through, as in the program's cursor pictures.
      std::vector<uint32_t> argb(static_cast<size_t>(image->Width()) * image->Height());
      for (int y = 0; y < image->Height(); y++)
        for (int x = 0; x < image->Width(); x++) {
          uint32_t p = image->Get(x, y) & 0xFFFFFF;
          // The mask drops the top byte before the comparison, and visible pixels get full alpha:
          // 0x102030 becomes 0xFF102030, while 0xFF00FF becomes 0.
          argb[static_cast<size_t>(y) * image->Width() + x] = p == 0xFF00FF ? 0 : p | 0xFF000000;
        }
      SDL_Surface* s =
          SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), image->Width(), image->Height(), 32,
                                             image->Width() * 4, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        c = SDL_CreateColorCursor(s, hot.x, hot.y);
        // The surface only borrows argb, and SDL has taken its own copy for the cursor, so both
        // may go.
        SDL_FreeSurface(s);
      }
    }
    // Reached without a picture, with a monochrome one, or when SDL could not make the colour
    // cursor.
    if (!c) c = SDL_CreateSystemCursor(SystemCursorOf(id));
    if (!c) return;
    it = cursors_.emplace(id, c).first;
  }
  SDL_SetCursor(it->second);
}

void SdlBackend::WarpCursor(int x, int y) {
  // From virtual-screen pixels to the OS window's, which may be scaled.
  int ww = width_, wh = height_;
  SDL_GetWindowSize(window_, &ww, &wh);
  // The reverse of ToVirtual: with a 1024 pixel screen in a 2048 pixel window, x = 500 goes to
  // 1000.
  SDL_WarpMouseInWindow(window_, x * ww / std::max(1, width_), y * wh / std::max(1, height_));
}

void SdlBackend::SetClipboardText(const std::string& text) {
  SDL_SetClipboardText(plat::Utf8From1252(text.c_str()).c_str());
  if (x11_clipboard_) x11_clipboard_->NoteOwnSet();
}

bool SdlBackend::ButtonsSwapped() const {
  // Without the X11 helper the answer is false, and Translate leaves the buttons as SDL reports
  // them.
  return x11_pointer_ && x11_pointer_->Swapped(SDL_GetTicks());
}

std::unique_ptr<gfx::Surface> SdlBackend::ClipboardPicture() {
  // Pictures come only through the X11 helper; without it there is never one to paste.
  return x11_clipboard_ ? x11_clipboard_->ReadPicture() : nullptr;
}

bool SdlBackend::ClipboardOwned() {
  return x11_clipboard_ ? x11_clipboard_->Owned() : true;
}

std::string SdlBackend::ClipboardText() {
  // Another program's text is read on a connection of our own with short time limits: SDL's
  // own read would wait for an owner that never answers.
  if (x11_clipboard_ && !x11_clipboard_->Owned()) {
    std::string utf8;
    // A read that fails gives empty text, the same as an empty clipboard.
    if (!x11_clipboard_->ReadText(&utf8)) return {};
    return plat::Utf8To1252(utf8.c_str());
  }
  char* t = SDL_GetClipboardText();
  if (!t) return {};
  std::string s = plat::Utf8To1252(t);
  // SDL allocates the text it returns, so it must be released with SDL_free after conversion.
  SDL_free(t);
  return s;
}

void SdlBackend::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, plat::Utf8From1252(title.c_str()).c_str());
}

void SdlBackend::SetIcon(const gfx::Surface& icon) {
  // A monochrome icon is ignored and the window keeps the icon it has.
  if (icon.IsMono()) return;
  std::vector<uint32_t> argb(static_cast<size_t>(icon.Width()) * icon.Height());
  for (int y = 0; y < icon.Height(); y++)
    for (int x = 0; x < icon.Width(); x++) {
      uint32_t p = icon.Get(x, y) & 0xFFFFFF;
      // Uses the same rule as the cursors: pure magenta becomes fully transparent, all else fully
      // opaque.
      argb[static_cast<size_t>(y) * icon.Width() + x] = p == 0xFF00FF ? 0 : p | 0xFF000000;
    }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), icon.Width(), icon.Height(), 32,
                                                      icon.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  // SDL copies the picture, so the surface and the argb buffer it borrows are needed only until
  // this call returns.
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void SdlBackend::Minimise() {
  SDL_MinimizeWindow(window_);
}

void SdlBackend::Alert(const char* title, const char* text) {
  // The terminal gets the text's bytes as they are, while the message box needs UTF-8. The box
  // blocks until it is dismissed, so the line on stderr is out before that.
  std::fprintf(stderr, "%s: %s\n", title, text);
  std::string t = plat::Utf8From1252(title), m = plat::Utf8From1252(text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), window_);
}

}  // namespace wm
