/*
 * Shows the finished picture in three ways: as a framed panel painted into a board window's
 * background, as a floating window, and as a faded guide in the assembly area. Board painting
 * enters through the hook made by Wrap, which stops at Allowed before a picture surface is read.
 * Panel places live in the game's window records, and showing, hiding or moving a panel is
 * followed by CountUnderPanel, whose count picks the clear or the faded look. Faded copies are
 * cached by picture and colour. A panel drag moves only a screen sprite until the release.
 */
#include "engine/windows/preview.h"

#include <algorithm>
#include <cstring>

#include "engine/board/gamesession.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/raster.h"

namespace {

// The page of the help about the preview picture and the loupe.
constexpr int kHelpPreview = 142;

constexpr gfx::Pixel kPanelFrame = gfx::kWhitePixel;
// Option bit: the floating preview window opens at the assembly area's corner.
constexpr uint32_t kPreviewAtAssemblyBit = 0x2000000;

// Half of each: the average of two pixels, computed without carries between channels.
inline gfx::Pixel Mix(gfx::Pixel a, gfx::Pixel b) {
  // The mask clears each channel's lowest bit so that the shift can't push it into the channel
  // below. Two odd values therefore lose one step: 0xFF with 0x01 gives 0x7F + 0 = 0x7F, not 0x80.
  // The top byte comes out as 0.
  return ((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1);
}

// A copy of a 32-bit picture mixed half-way with a colour, or null when memory runs out.
std::unique_ptr<gfx::Surface> Fade(const gfx::Surface& s, gfx::Colour colour) {
  // The source must be 32-bit as well, since its rows are read with Row32; both callers test Bpp
  // first.
  auto out = gfx::Surface::Create(s.Width(), s.Height(), 32);
  if (!out) return nullptr;
  const gfx::Pixel c = gfx::PixelOf(colour);
  for (int y = 0; y < s.Height(); y++) {
    const uint32_t* in = s.Row32(y);
    uint32_t* o = out->Row32(y);
    for (int x = 0; x < s.Width(); x++) o[x] = Mix(in[x], c);
  }
  return out;
}

Point P(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

Preview::Preview(GameSession& game) : game_(game) {}

// Closing the floating window writes its place into the game, so the game must still exist here. A
// drag cut short leaves its sprite with the window system, which has to be told to drop it.
Preview::~Preview() {
  HidePreviewWindow();
  if (drag_sprite_ != 0) {
    if (wm::WindowSystem* ws = wm::WindowSystem::Current()) ws->DestroySprite(drag_sprite_);
  }
}

// PaintPanel and the floating window's painting dereference the preview surface without a test of
// their own, so they rely on this answer.
bool Preview::Allowed() const {
  return game_.HasGame() && !game_.items.no_preview && game_.preview != nullptr &&
         game_.preview->Surface() != nullptr;
}

gfx::Colour Preview::BackOf(int window) const {
  return back_colour ? back_colour(window) : kBoardColour;
}

// The 2 extra pixels are the one-pixel frame on both sides. A picture 200 wide in a window 800
// wide gives w = 202 and x = 800 - 202 - 4 = 594; a window too narrow for that gives x = 0.
Rect Preview::DefaultPanelPlace(int window) const {
  const BoardWindow& win = game_.puz.Window(window);
  const int w = game_.preview ? game_.preview->Width() + 2 : 2;
  const int h = game_.preview ? game_.preview->Height() + 2 : 2;
  return MakeRect(std::max(0, win.Width() - w - 4), 4, w, h);
}

// Needs game_.preview, so callers ask Allowed first. Only the corner of a stored panel is kept;
// its size is taken afresh from the picture, which may have been rebuilt.
Rect Preview::PanelPlace(int window) const {
  const BoardWindow& win = game_.puz.Window(window);
  const int w = game_.preview->Width() + 2, h = game_.preview->Height() + 2;
  Rect r = win.preview_panel.IsEmpty() ? DefaultPanelPlace(window)
                                       : MakeRect(win.preview_panel.x, win.preview_panel.y, w, h);
  // A window smaller than it was (or than the picture) still shows the panel's corner.
  r.x = static_cast<int16_t>(std::max(0, std::min<int>(r.x, win.Width() - w)));
  // The outer max has the last word when the panel is taller than the window: with a height of 100
  // and h = 152, min(4, -52) is -52 and the result is 0.
  r.y = static_cast<int16_t>(std::max(0, std::min<int>(r.y, win.Height() - h)));
  return r;
}

// Goes by the stored choice and not by preview_shown, so it can answer before ApplyPanels has put
// the panel up.
Rect Preview::PlannedPanel(int window) const {
  Puz& puz = game_.puz;
  if (!puz.ValidWindow(window) || !Allowed() || !game_.preview) return Rect{};
  const bool want = window == kMainBoard ? !panel_hidden : puz.Boxes()[window]->preview;
  return want ? PanelPlace(window) : Rect{};
}

// Hiding works even when previews are forbidden. The panel's rectangle is kept when it is hidden,
// so showing it again brings it back to the same place.
bool Preview::ShowPreviewPanel(int window, bool on) {
  Puz& puz = game_.puz;
  if (!puz.ValidWindow(window)) return false;
  if (on && !Allowed()) return false;
  BoardWindow& win = puz.Window(window);
  if (window == kMainBoard) {
    panel_hidden = !on;
  } else {
    puz.Boxes()[window]->preview = on;
  }
  // The old place must be marked for repainting before the next line may move or resize the panel,
  // or its image would stay behind there.
  if (win.preview_shown) win.Invalidate(win.preview_panel);
  if (on) win.preview_panel = PanelPlace(window);
  win.preview_shown = on;
  // Counting reads both preview_shown and preview_panel, so it has to come after they are set.
  CountUnderPanel(window);
  if (on) win.Invalidate(win.preview_panel);
  return true;
}

void Preview::ApplyPanels() {
  Puz& puz = game_.puz;
  const bool allowed = Allowed();
  for (int w = kMainBoard; w < static_cast<int>(puz.Boxes().size()); w++) {
    const bool want = w == kMainBoard ? !panel_hidden : puz.Boxes()[w]->preview;
    if (want && allowed) {
      ShowPreviewPanel(w, true);
    } else {
      // The choice stays for a puzzle that allows previews again.
      BoardWindow& win = puz.Window(w);
      // The shown state is cleared directly here, because ShowPreviewPanel(w, false) would also
      // overwrite the player's choice.
      if (win.preview_shown) win.Invalidate(win.preview_panel);
      win.preview_shown = false;
      CountUnderPanel(w);
    }
  }
}

// Must run again whenever a panel or the pieces of its window change. With the panel hidden, the
// flag is cleared on the window's pieces and the count is 0.
int Preview::CountUnderPanel(int window) {
  Puz& puz = game_.puz;
  if (!puz.ValidWindow(window)) return 0;
  BoardWindow& win = puz.Window(window);
  int count = 0;
  for (SPuz& p : puz.Pieces()) {
    if (p.window != window) continue;
    if (win.preview_shown && p.board_cell.Intersects(win.preview_panel)) {
      p.flags |= PF_UNDEROVERLAY;
      count++;
    } else {
      p.flags &= ~PF_UNDEROVERLAY;
    }
  }
  // The main board is window -1, so the index is shifted by one: the board uses entry 0 and box 0
  // uses entry 1. The seven entries leave room for six boxes.
  int& before = under_[static_cast<size_t>(window + 1)];
  // Only crossing zero changes the look: going from 0 to 3 pieces swaps the clear picture for the
  // faded one, while 3 to 5 needs no repaint.
  if ((before == 0) != (count == 0) && win.preview_shown) win.Invalidate(win.preview_panel);
  before = count;
  return count;
}

BoardPaint::Background Preview::Wrap(BoardPaint::Background inner) {
  // The returned hook holds this object's address, so it must not be called after the Preview is
  // gone.
  return [this, inner = std::move(inner)](gfx::Dc& dc, int window, const Rect& client,
                                          const Rect& clip) {
    if (inner) inner(dc, window, client, clip);
    PaintOver(dc, window, clip);
  };
}

void Preview::PaintOver(gfx::Dc& dc, int window, const Rect& clip) {
  if (!Allowed()) return;
  // The guide goes first so that a panel overlapping the assembly area lies on top of it.
  if (window == kMainBoard && guide_) PaintGuide(dc, clip);
  if (game_.puz.ValidWindow(window) && game_.puz.Window(window).preview_shown) {
    PaintPanel(dc, window, clip);
  }
}

// Null means the picture is missing, isn't 32-bit or memory ran out; DrawBlended then uses the
// checker. The result belongs to the cache and lasts only until a call with another picture or
// colour replaces it.
const gfx::Surface* Preview::Faded(gfx::Colour colour) {
  const gfx::Surface* pic = game_.preview ? game_.preview->Surface() : nullptr;
  if (pic == nullptr || pic->Bpp() != 32) return nullptr;
  if (faded_ == nullptr || faded_of_ != pic || faded_colour_ != colour) {
    // If this fails, faded_ stays null and the next call tries again.
    faded_ = Fade(*pic, colour);
    faded_of_ = pic;
    faded_colour_ = colour;
  }
  return faded_.get();
}

void Preview::DrawBlended(gfx::Dc& dc, const gfx::Surface& picture, const gfx::Surface* faded,
                          const gfx::Box& dst, gfx::Pt src) {
  if (display_bits <= 8 || faded == nullptr) {
    // Every other pixel of a checker bound to the window's origin, the background on the rest.
    const gfx::Brush brush = dc.GetBrush();
    // The brush and its origin are put back afterwards because the same dc goes on to other
    // painting. The fixed origin makes a partly repainted area line up with the pattern already on
    // the screen.
    const gfx::Pt origin = dc.BrushOrigin();
    dc.SetBrush(gfx::Brush::Checker());
    dc.SetBrushOrigin({0, 0});
    dc.Blt(dst, picture, src, gfx::kRopSrcWherePat);
    dc.SetBrush(brush);
    dc.SetBrushOrigin(origin);
  } else {
    dc.Blt(dst, *faded, src, gfx::kRopSrcCopy);
  }
}

void Preview::PaintPanel(gfx::Dc& dc, int window, const Rect& clip) {
  const BoardWindow& win = game_.puz.Window(window);
  const Rect& r = win.preview_panel;
  if (!r.Intersects(clip)) return;
  const gfx::Surface& pic = *game_.preview->Surface();
  dc.FrameBox(ToBox(r), gfx::Brush::Solid(gfx::ColourOf(kPanelFrame)), 1);
  // The smaller of picture and frame interior is drawn, so a picture whose size has changed can't
  // paint over the frame before the panel is placed again.
  const gfx::Box inner = gfx::Box::Xywh(r.x + 1, r.y + 1, std::min(pic.Width(), r.w - 2),
                                        std::min(pic.Height(), r.h - 2));
  // With no piece below, the picture is shown at full strength; with at least one, it is faded
  // towards the window's own background.
  if (UnderPanel(window) == 0) {
    dc.Blt(inner, pic, {0, 0}, gfx::kRopSrcCopy);
  } else {
    DrawBlended(dc, pic, Faded(BackOf(window)), inner, {0, 0});
  }
}

// Draws the full puzzle picture and not the small preview one. It has its own faded copy, so
// painting panels in other colours doesn't force this larger one to be made again.
void Preview::PaintGuide(gfx::Dc& dc, const Rect& clip) {
  const gfx::Surface* pic = game_.picture ? game_.picture->Surface() : nullptr;
  if (pic == nullptr) return;
  const Rect& area = game_.puz.AssemblyArea();
  // Keeps the guide 4 pixels off the edges of the assembly area.
  const Rect inside = Inflate(area, -4, -4);
  const Rect draw = Intersection(inside, clip);
  if (draw.IsEmpty()) return;
  // The picture lies where the assembled puzzle does: centred in the assembly area.
  const int px = area.x + (area.w - pic->Width()) / 2;
  // With an area 500 high and a picture 460 high, the guide starts 20 pixels down. A larger
  // picture gets a negative offset and the clip below cuts it.
  const int py = area.y + (area.h - pic->Height()) / 2;
  const gfx::Colour back = BackOf(kMainBoard);
  if (pic->Bpp() == 32 && display_bits > 8 &&
      (guide_faded_ == nullptr || guide_of_ != pic || guide_colour_ != back)) {
    guide_faded_ = Fade(*pic, back);
    guide_of_ = pic;
    guide_colour_ = back;
  }
  // The narrower clip must not outlive this call, as the panel is painted next with the same dc.
  const int saved = dc.Save();
  dc.IntersectClip(ToBox(draw));
  DrawBlended(dc, *pic, display_bits > 8 ? guide_faded_.get() : nullptr,
              gfx::Box::Xywh(px, py, pic->Width(), pic->Height()), {0, 0});
  dc.Restore(saved);
}

// Switching off is accepted even when previews are forbidden. Asking for the present state
// succeeds without recomputing or repainting.
bool Preview::SetGuidePicture(bool on) {
  if (on && !Allowed()) return false;
  if (guide_ == on) return true;
  guide_ = on;
  // Joins made while it shows are worth less.
  game_.stats.guide_shown = on;
  game_.stats.Recompute();
  game_.puz.Board().Invalidate(game_.puz.AssemblyArea());
  return true;
}

bool Preview::PanelAt(int window, int x, int y) const {
  if (!game_.puz.ValidWindow(window)) return false;
  const BoardWindow& win = game_.puz.Window(window);
  return win.preview_shown && win.preview_panel.Contains(x, y);
}

bool Preview::BeginPanelDrag(int window, int x, int y) {
  wm::WindowSystem* ws = wm::WindowSystem::Current();
  if (ws == nullptr || !PanelAt(window, x, y) || DraggingPanel()) return false;
  BoardWindow& win = game_.puz.Window(window);
  const Rect& r = win.preview_panel;
  const Point at = win.ToScreen(r.x, r.y);
  // The image is taken from the screen, so it shows the panel as it looks now. Nothing of the drag
  // state is set until this has worked.
  auto image = ws->Grab(gfx::Box::Xywh(at.x, at.y, r.w, r.h));
  if (!image) return false;
  drag_sprite_ = ws->CreateSprite(std::move(image), nullptr, {at.x, at.y});
  drag_window_ = window;
  // A press at x = 610 on a panel at 594 gives a grip of 16; with the mouse later at 300, the
  // corner goes to 284.
  drag_grip_ = P(x - r.x, y - r.y);
  return true;
}

// Takes coordinates of the window where the drag began. The panel's rectangle stays as it was
// until EndPanelDrag.
void Preview::MovePanelDrag(int x, int y) {
  if (!DraggingPanel()) return;
  const BoardWindow& win = game_.puz.Window(drag_window_);
  const Point at = win.ToScreen(x - drag_grip_.x, y - drag_grip_.y);
  if (wm::WindowSystem* ws = wm::WindowSystem::Current())
    ws->MoveSprite(drag_sprite_, {at.x, at.y});
}

void Preview::EndPanelDrag(int x, int y) {
  if (!DraggingPanel()) return;
  const int window = drag_window_;
  drag_window_ = kNoDrag;
  if (wm::WindowSystem* ws = wm::WindowSystem::Current()) ws->DestroySprite(drag_sprite_);
  // Zero tells the destructor that there is no sprite left to destroy.
  drag_sprite_ = 0;
  BoardWindow& win = game_.puz.Window(window);
  Rect& r = win.preview_panel;
  // r refers to the stored rectangle, so the old place has to be invalidated before the new corner
  // is written.
  win.Invalidate(r);
  // In a window 800 wide, a panel 202 wide may start from 0 to 598. The inner max keeps the upper
  // bound from going below 0, which std::clamp doesn't allow.
  r.x = static_cast<int16_t>(std::clamp(x - drag_grip_.x, 0, std::max(0, win.Width() - r.w)));
  r.y = static_cast<int16_t>(std::clamp(y - drag_grip_.y, 0, std::max(0, win.Height() - r.h)));
  CountUnderPanel(window);
  win.Invalidate(r);
  win.Update();
}

// Answers true when it closed or opened the window, and false when opening was refused or failed.
bool Preview::TogglePreviewWindow(Window* owner) {
  if (window_ != nullptr) {
    HidePreviewWindow();
    return true;
  }
  if (!Allowed() || game_.puz.Picked() != nullptr || App::Get() == nullptr) return false;
  const int w = game_.preview->Width(), h = game_.preview->Height();
  const wm::WindowSystem& ws = App::Get()->Wm();
  const BoardWindow& board = game_.puz.Board();
  Point at;
  // The option bit wins over the remembered place, which in turn wins over the default near the
  // board's top-right corner.
  if (options & kPreviewAtAssemblyBit) {
    at = board.ToScreen(game_.puz.AssemblyArea().x, game_.puz.AssemblyArea().y);
  } else if (game_.has_preview_place) {
    // Where the player last had it in this game (also after a resume).
    at = game_.preview_place;
  } else {
    at = board.ToScreen(std::max(0, board.Width() - w - 40), 40);
  }
  auto* win = new WPreview(owner, *this);
  // Frame and caption are added around the picture so that the client area has the picture's own
  // size.
  const gfx::Pt size = gfx::Pt{
      w + 2 * wm::WindowSystem::FrameWidth(wm::Frame::kThin),
      h + wm::WindowSystem::kCaptionHeight + 2 * wm::WindowSystem::FrameWidth(wm::Frame::kThin)};
  // Pulls a remembered place back onto the screen; a window larger than the screen starts at 0.
  const int x = std::clamp<int>(at.x, 0, std::max(0, ws.ScreenWidth() - size.x));
  const int y = std::clamp<int>(at.y, 0, std::max(0, ws.ScreenHeight() - size.y));
  if (!win->Open(MakeRect(x, y, size.x, size.y))) {
    // window_ isn't set yet, so a failed window leaves the Preview as if none had been asked for.
    win->Destroy(0);
    return false;
  }
  window_ = win;
  return true;
}

bool Preview::PreviewWindowPlace(Point* at) const {
  if (window_ == nullptr || App::Get() == nullptr) return false;
  const gfx::Box r = App::Get()->Wm().WindowRectOnScreen(window_->Handle());
  *at = Point{static_cast<int16_t>(r.l), static_cast<int16_t>(r.t)};
  return true;
}

// The place is read while the window still has a handle. window_ is cleared before Destroy so that
// anything running during the closing already finds no window.
void Preview::HidePreviewWindow() {
  if (window_ == nullptr) return;
  Point at;
  if (PreviewWindowPlace(&at)) {
    game_.has_preview_place = true;
    game_.preview_place = at;
  }
  WPreview* w = window_;
  window_ = nullptr;
  w->Destroy(0);
}

// The loupe's key is let through, so the loupe can be used while the floating window stays open.
bool Preview::OnKeyDown(int vkey, int loupe_key) {
  if (window_ == nullptr || vkey == loupe_key) return false;
  HidePreviewWindow();
  return true;
}

WPreview::WPreview(Window* owner, Preview& preview) : Window(owner, 0), preview_(preview) {}

// Covers a window destroyed by some way other than HidePreviewWindow, which would leave the
// Preview with a dangling pointer.
WPreview::~WPreview() {
  if (preview_.window_ == this) preview_.window_ = nullptr;
}

bool WPreview::Open(const Rect& screen_rect) {
  wm::CreateParams p;
  p.rect = ToBox(screen_rect);
  p.style = wm::kStyleVisible | wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleNoBackground |
            wm::kStyleTopmost;
  p.frame = wm::Frame::kThin;
  p.title = preview_.game_.Title().c_str();
  return Create(p);
}

bool WPreview::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WPreview")) return true;
  return !exact && Window::IsA(name, false);
}

intptr_t WPreview::HandleEvent(Event& ev) {
  if (ev.code == EV_HELP && preview_.game_.puz.hooks.help) {
    preview_.game_.puz.hooks.help(kHelpPreview);
    return ev.Handle();
  }
  if (ev.code == EV_KEY) {
    // Keys go to the game's table as on the board; the first key down closes this window,
    // which is then gone: nothing of it is touched afterwards.
    Puz& puz = preview_.game_.puz;
    puz.HandleEvent(ev);
    return ev.result;
  }
  if (ev.code == EV_PAINT) {
    auto& p = static_cast<PaintEvent&>(ev);
    const gfx::Box c = App::Get()->Wm().ClientRect(Handle());
    // The window is created without a background of its own, so the whole client area is filled
    // here first; it is all that shows when previews are not allowed.
    p.dc->FillBox(c, kBoardColour);
    if (preview_.Allowed()) {
      const gfx::Surface& pic = *preview_.game_.preview->Surface();
      p.dc->Blt(gfx::Box::Xywh(0, 0, pic.Width(), pic.Height()), pic, {0, 0}, gfx::kRopSrcCopy);
    }
    return ev.Handle();
  }
  return Window::HandleEvent(ev);
}
