/*
 * Draws each block of the parsed markup into its own picture once, then plays these pictures into
 * a frame buffer by the clock. The constructor runs Build before it creates the window, because
 * the blocks decide the width, and starts the timer last. At a tick OnTimer works out how many
 * steps are due and has Advance move scroll_, effect_step_ and shown_. Paint only reads these
 * counters, so a repaint between two steps gives the same picture again. Key, mouse and command
 * events end in Close, which stops the timer and destroys the window.
 */
#include "framework/wcredits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/path.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/surface.h"
#include "platform/sound/soundplayer.h"

namespace {

constexpr int kTimerId = 1;
constexpr int kIconSize = 32;
// Pure magenta is see-through in the program's icon.
constexpr uint32_t kSeeThrough = 0xFF00FF;
constexpr int kTextMargin = 8;
// More steps than this at one tick (after the machine slept) are not made up.
constexpr int kMostStepsAtOnce = 64;

// The order in which effects bring successive blocks in: the kinds alternate so that no two
// blocks in a row come the same way.
constexpr int kEffectOrder[WCredits::kEffectCount] = {10, 5, 17, 2,  9, 8,  13, 3,  18, 6,
                                                      14, 1, 20, 12, 7, 16, 4,  19, 11, 15};

// Gives null when the font can't be opened; Build then falls back to its plain font for the blocks
// that asked for it.
std::shared_ptr<const gfx::Font> OpenFont(const std::string& face, int points, bool bold) {
  gfx::FontRequest req;
  req.face = face;
  req.points = points;
  req.weight = bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
  req.smooth = true;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// A fixed scatter of thresholds in [0, 1) for the dissolve: the same pixels every time.
double Scatter(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits give at most 65535/65536, so the result stays below 1 and a progress of 1 lets
  // every pixel through.
  return (h & 0xFFFF) / 65536.0;
}

}  // namespace

int WCredits::EffectFor(int block) {
  // The second modulo keeps the index in range for a negative number too: -1 becomes 19 and gives
  // effect 15. Block 0 fades in (10), and block 20 starts the round again.
  return kEffectOrder[((block % kEffectCount) + kEffectCount) % kEffectCount];
}

// Works backwards: for a pixel of the block's area it finds which pixel of the finished picture to
// show there. Effects that only uncover leave *sx and *sy at the pixel itself; those that move or
// stretch change them and must check inside(), since the caller reads the picture at that place
// without a check of its own.
bool WCredits::EffectSource(int effect, int x, int y, int w, int h, double p, int* sx, int* sy,
                            int* mix) {
  p = std::clamp(p, 0.0, 1.0);
  *sx = x;
  *sy = y;
  *mix = 256;
  const double cx = w / 2.0, cy = h / 2.0;
  // The distance still to travel: the full width at p 0, nothing at p 1.
  const int dx = static_cast<int>(std::lround((1 - p) * w));
  const int dy = static_cast<int>(std::lround((1 - p) * h));
  auto inside = [&] { return *sx >= 0 && *sx < w && *sy >= 0 && *sy < h; };
  switch (effect) {
    case 1:  // wipe from the left
      return x < p * w;
    case 2:  // wipe from the right
      return x >= (1 - p) * w;
    case 3:  // wipe from the top
      return y < p * h;
    case 4:  // wipe from the bottom
      return y >= (1 - p) * h;
    // With w 100 and p 0.25, dx is 75: column 0 shows the block's column 75, and from column 25 on
    // the source lies outside, so the background stays.
    case 5:  // slide in from the left
      *sx = x + dx;
      return inside();
    case 6:  // slide in from the right
      *sx = x - dx;
      return inside();
    case 7:  // slide down from above
      *sy = y + dy;
      return inside();
    case 8:  // slide up from below
      *sy = y - dy;
      return inside();
    // Each pixel has a fixed threshold, so one that has appeared stays while p grows.
    case 9:  // dissolve
      return Scatter(x, y) < p || p >= 1;
    case 10:  // fade in
      *mix = static_cast<int>(std::lround(p * 256));
      return true;
    // The half measures from the pixel's centre, which keeps both sides equal: with w 4, columns 1
    // and 2 are both 0.5 from the middle.
    case 11:  // open from the middle, sideways
      return std::fabs(x + 0.5 - cx) <= p * cx;
    case 12:  // open from the middle, up and down
      return std::fabs(y + 0.5 - cy) <= p * cy;
    case 13:  // close in from both sides
      // Each band of 8 rows fills from its top; at p 0.5 rows 0 to 3 of each band show.
      return x < p * cx || x >= w - p * cx;
    case 14:  // horizontal blinds
      return (y % 8) + 1 <= p * 8;
    case 15:  // vertical blinds
      return (x % 16) + 1 <= p * 16;
    case 16: {  // checkerboard: one half of the squares, then the other
      const bool first = ((x / 16) + (y / 16)) % 2 == 0;
      // The first squares fill while p goes from 0 to 0.5, the others from 0.5 to 1. At p 0.25 q
      // is 0.5 for the first, so 8 of their 16 columns show, and -0.5 for the others, which show
      // nothing.
      const double q = first ? 2 * p : 2 * p - 1;
      return (x % 16) + 1 <= q * 16;
    }
    case 17:  // a growing rectangle from the middle
      return std::fabs(x + 0.5 - cx) <= p * cx && std::fabs(y + 0.5 - cy) <= p * cy;
    // Dividing the distance from the middle by p shrinks the picture: with w 100 and p 0.5, column
    // 25 shows column 1 and column 24 falls outside. Progress 0 returns early because it can't be
    // divided by.
    case 18:  // zoom from the middle
      if (p <= 0) return false;
      *sx = static_cast<int>(std::floor(cx + (x + 0.5 - cx) / p));
      *sy = static_cast<int>(std::floor(cy + (y + 0.5 - cy) / p));
      return inside();
    case 19:  // unfold from a line across the middle
      if (p <= 0) return false;
      *sy = static_cast<int>(std::floor(cy + (y + 0.5 - cy) / p));
      return inside();
    case 20:  // rows slide in from both sides in turn
      *sx = y % 2 == 0 ? x + dx : x - dx;
      return inside();
  }
  // An effect number outside 1 to 20 shows the block complete.
  return true;
}

WCredits::WCredits(Window* owner, std::string_view markup, unsigned flags,
                   std::map<long, std::shared_ptr<const gfx::Surface>> pictures)
    : Window(owner, 0), markup_(CreditsMarkup::Parse(markup)), flags_(flags) {
  // Must come before Create, as it sets width_, which the window's rectangle and the frame use.
  Build(pictures);
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  wm::CreateParams p;
  p.style = wm::kStyleNoBackground;
  p.frame = wm::Frame::kNone;
  p.rect = gfx::Box::Xywh(0, 0, width_, kHeight);
  p.background = markup_.background;
  if (!Create(p)) return;
  Place(owner);
  frame_ = gfx::Surface::Create(width_, kHeight, 32);
  ws.ShowWindow(Handle(), wm::Show::kShow);
  ws.Activate(Handle());
  // Steps are counted from this tick, so it is taken once the slow work of building and showing is
  // over.
  start_tick_ = app->Ticks();
  ws.SetTimer(Handle(), kTimerId, static_cast<uint32_t>(markup_.step_ms));
  if (!markup_.sound.empty() && !(flags_ & kSilent)) {
    std::string path = markup_.sound;
    // A bare file name is looked up in the sounds folder below the data folder; a name with a
    // slash is used as it stands.
    if (path.find('/') == std::string::npos) {
      VString folder = Path::DataFolder();
      folder.AppendSeparatorOnce('/');
      path = std::string(folder.c_str()) + "sounds/" + path;
    }
    // A missing sound leaves the credits silent.
    (void)snd::Play(path.c_str());
  }
}

WCredits::~WCredits() = default;

bool WCredits::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WCredits")) return true;
  return !exact && Window::IsA(name, false);
}

// Goes over the blocks twice: first to find the widest, then, with the width fixed, to draw each
// into a picture as wide as the window and stack them from top to bottom.
void WCredits::Build(std::map<long, std::shared_ptr<const gfx::Surface>>& pictures) {
  for (const CreditsMarkup::Font& f : markup_.fonts)
    fonts_.push_back(OpenFont(f.face, f.points, f.bold));
  // The window's own font for blocks without one (or with a number no font has).
  const std::shared_ptr<const gfx::Font> plain = OpenFont("MS Sans Serif", 10, false);
  auto font_of = [&](int n) {
    // Font numbers in the markup start at 1, the vector at 0.
    return n >= 1 && n <= static_cast<int>(fonts_.size()) && fonts_[n - 1] ? fonts_[n - 1] : plain;
  };
  const gfx::Surface* icon = App::Get() ? App::Get()->Icon() : nullptr;
  auto picture_of = [&](const CreditsMarkup::Block& b) -> const gfx::Surface* {
    if (b.kind == CreditsMarkup::Block::kIcon) return icon;
    auto it = pictures.find(b.reference);
    return it == pictures.end() ? nullptr : it->second.get();
  };

  // The widest block decides the width; texts are then wrapped to it.
  gfx::Dc measure;
  int widest = 0;
  for (const CreditsMarkup::Block& b : markup_.blocks) {
    if (b.kind != CreditsMarkup::Block::kText) {
      const gfx::Surface* s = picture_of(b);
      widest = std::max(widest, b.kind == CreditsMarkup::Block::kIcon ? kIconSize
                                : s                                   ? s->Width()
                                                                      : 0);
      continue;
    }
    measure.SetFont(font_of(b.font));
    gfx::Box box{0, 0, 30000, 0};
    measure.DrawText(&box, b.text, gfx::kTextMeasure | gfx::kTextCentre);
    widest = std::max(widest, box.Width());
  }
  const int screen_w = App::Get() ? App::Get()->Wm().ScreenWidth() : 1024;
  // The inner max keeps the upper limit from falling below kMinWidth, which clamp needs. A widest
  // block of 400 gives 438; one of 100 gives 138, raised to 360.
  width_ = std::clamp(widest + kWidthMargin, kMinWidth, std::max(kMinWidth, screen_w));

  int y = kBlockGap;
  for (const CreditsMarkup::Block& b : markup_.blocks) {
    Laid laid;
    int h = 0;
    if (b.kind == CreditsMarkup::Block::kText) {
      measure.SetFont(font_of(b.font));
      // kWidthMargin (38) is more than the two text margins (16), so the widest text keeps its
      // lines unless the screen limits the window.
      gfx::Box box{0, 0, width_ - 2 * kTextMargin, 0};
      measure.DrawText(&box, b.text, gfx::kTextMeasure | gfx::kTextCentre | gfx::kTextWordWrap);
      h = std::max(1, box.Height());
      laid.image = gfx::Surface::Create(width_, h, 32);
      laid.image->Fill(gfx::PixelOf(markup_.background));
      gfx::Dc dc(laid.image.get());
      dc.SetFont(font_of(b.font));
      dc.SetTextColour(b.colour);
      dc.SetBackMode(gfx::BackMode::kTransparent);
      gfx::Box at{kTextMargin, 0, width_ - kTextMargin, h};
      dc.DrawText(&at, b.text, gfx::kTextCentre | gfx::kTextWordWrap);
    } else {
      const gfx::Surface* s = picture_of(b);
      const int pw = b.kind == CreditsMarkup::Block::kIcon ? kIconSize : s ? s->Width() : 0;
      h = b.kind == CreditsMarkup::Block::kIcon ? kIconSize : s ? s->Height() : 0;
      // A picture that isn't found still gets a row of background one pixel high, so laid_ keeps
      // one entry per markup block.
      h = std::max(1, h);
      laid.image = gfx::Surface::Create(width_, h, 32);
      laid.image->Fill(gfx::PixelOf(markup_.background));
      if (s != nullptr && b.kind == CreditsMarkup::Block::kIcon && s->Bpp() == 32) {
        // Icons are drawn with their see-through colour left out.
        const int left = (width_ - pw) / 2;
        for (int y = 0; y < h; y++) {
          // Scales by picking the nearest earlier row: for an icon 48 rows high, row 2 of 32 reads
          // row 3.
          const uint32_t* src = s->Row32(y * s->Height() / h);
          uint32_t* dst = laid.image->Row32(y);
          for (int x = 0; x < pw; x++) {
            const uint32_t px = src[x * s->Width() / pw] & 0xFFFFFF;
            if (px != kSeeThrough) dst[left + x] = px;
          }
        }
      } else if (s != nullptr) {
        gfx::Dc dst(laid.image.get());
        gfx::Dc src(const_cast<gfx::Surface*>(s));
        dst.StretchBlt(gfx::Box::Xywh((width_ - pw) / 2, 0, pw, h), src,
                       gfx::Box::Xywh(0, 0, s->Width(), s->Height()), gfx::kRopSrcCopy,
                       gfx::StretchMode::kSmooth);
      }
    }
    laid.box = gfx::Box::Xywh(0, y, width_, h);
    // Blocks of 20 and 30 start at 4 and 28 and leave y at 62; less one gap, the total is 58.
    y += h + kBlockGap;
    laid_.push_back(std::move(laid));
  }
  // The blocks with a gap each; the gap above the first is the top margin.
  total_height_ = y - kBlockGap;
  // With no blocks the animation is over at once, which keeps Advance from reading laid_[0].
  done_ = laid_.empty();
}

std::vector<gfx::Box> WCredits::BlockBoxes() const {
  std::vector<gfx::Box> boxes;
  for (const Laid& l : laid_) boxes.push_back(l.box);
  return boxes;
}

void WCredits::Place(Window* owner) {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box screen{0, 0, ws.ScreenWidth(), ws.ScreenHeight()};
  gfx::Box over = screen;
  if (owner != nullptr && owner->Handle()) over = ws.WindowRect(owner->Handle());
  gfx::Box at = gfx::Box::Xywh(over.l + (over.Width() - width_) / 2,
                               over.t + (over.Height() - kHeight) / 2, width_, kHeight);
  // If centring over the owner would push any edge off the screen, the window is centred on the
  // screen instead.
  if (at.l < 0 || at.t < 0 || at.r > screen.r || at.b > screen.b) {
    at = gfx::Box::Xywh((screen.Width() - width_) / 2, (screen.Height() - kHeight) / 2, width_,
                        kHeight);
  }
  ws.SetRect(Handle(), at);
}

// One step either scrolls or moves the transition on, never both. A block whose bottom is at 230
// wants a scroll of 34: from 0 that takes 9 steps, the last of 2 pixels, and then 16 steps bring
// the block in.
void WCredits::Advance() {
  if (done_) return;
  steps_++;
  const gfx::Box& next = laid_[shown_].box;
  const int wanted = std::max(0, next.b + kBlockGap - kHeight);
  if (effect_step_ == 0 && scroll_ < wanted) {
    scroll_ = std::min(wanted, scroll_ + kScrollStep);
    return;
  }
  // The last step isn't drawn as a transition: the counter returns to 0 and the block joins the
  // finished ones, which Paint copies whole.
  if (++effect_step_ < kEffectSteps) return;
  effect_step_ = 0;
  if (++shown_ == static_cast<int>(laid_.size())) done_ = true;
}

void WCredits::OnTimer() {
  App* app = App::Get();
  // Unsigned subtraction stays right when the tick counter wraps round to 0.
  const uint32_t elapsed = app->Ticks() - start_tick_;
  const int due = static_cast<int>(elapsed / static_cast<uint32_t>(markup_.step_ms));
  const int before = steps_;
  for (int n = 0; steps_ < due && !done_ && n < kMostStepsAtOnce; n++) Advance();
  // Steps that could not be made up are let go, so the animation goes on from now.
  if (steps_ < due && !done_) start_tick_ += static_cast<uint32_t>(due - steps_) * markup_.step_ms;
  if (steps_ != before) app->Wm().Invalidate(Handle());
  if (done_) app->Wm().KillTimer(Handle(), kTimerId);
}

void WCredits::Paint(gfx::Dc& dc) {
  if (!frame_) return;
  gfx::Surface& f = *frame_;
  f.Fill(gfx::PixelOf(markup_.background));
  const gfx::Pixel back = gfx::PixelOf(markup_.background);
  auto put = [&](const Laid& l, int effect, double p) {
    const gfx::Surface& img = *l.image;
    // Turns the block's place in the content into a row of the frame; rows above or below the
    // frame are skipped.
    const int top = l.box.t - scroll_;
    for (int y = 0; y < img.Height(); y++) {
      const int fy = top + y;
      if (fy < 0 || fy >= f.Height()) continue;
      uint32_t* row = f.Row32(fy);
      for (int x = 0; x < img.Width() && x < f.Width(); x++) {
        int sx = x, sy = y, mix = 256;
        if (effect != 0 &&
            !EffectSource(effect, x, y, img.Width(), img.Height(), p, &sx, &sy, &mix))
          continue;
        const gfx::Pixel src = img.Row32(sy)[sx];
        if (mix >= 256) {
          row[x] = src;
          continue;
        }
        auto blend = [&](int shift) {
          const int a = (back >> shift) & 0xFF, b = (src >> shift) & 0xFF;
          // Mixes one colour channel: from 0 to 200 with mix 64 gives 50.
          return static_cast<uint32_t>(a + (b - a) * mix / 256) << shift;
        };
        row[x] = blend(0) | blend(8) | blend(16);
      }
    }
  };
  for (int i = 0; i < shown_ && i < static_cast<int>(laid_.size()); i++) put(laid_[i], 0, 1);
  // While the content scrolls effect_step_ is 0 and the coming block isn't drawn. The test of
  // done_ comes first because shown_ is then past the last block.
  if (!done_ && effect_step_ > 0) {
    put(laid_[shown_], EffectFor(shown_), static_cast<double>(effect_step_) / kEffectSteps);
  }
  dc.Blt(gfx::Box::Xywh(0, 0, f.Width(), f.Height()), f, {0, 0}, gfx::kRopSrcCopy);
}

void WCredits::Close() {
  // Several events can ask for closing, so only the first call has an effect.
  if (closing_) return;
  closing_ = true;
  App::Get()->Wm().KillTimer(Handle(), kTimerId);
  Destroy(0);
}

intptr_t WCredits::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc) Paint(*p.dc);
      return ev.Handle();
    }
    case EV_TIMER:
      if (static_cast<TimerEvent&>(ev).id != kTimerId) break;
      OnTimer();
      return ev.Handle();
    case EV_KEY: {
      auto& k = static_cast<KeyEvent&>(ev);
      if (k.kind == KEY_DOWN && k.vkey == wm::kKeyEscape) {
        // The event is marked before Close, so that nothing of the event or the window is used
        // once the window is destroyed.
        ev.Handle();
        Close();
        return 0;
      }
      break;
    }
    case EV_MOUSE: {
      const int action = static_cast<MouseEvent&>(ev).action;
      if (action == MA_LDOWN || action == MA_RDOWN) {
        ev.Handle();
        Close();
        return 0;
      }
      break;
    }
    case EV_SETCURSOR:
      App::Get()->Wm().SetCursor(wm::kCursorHidden);
      return ev.Handle();
    case EV_ACTIVATE:
      if (!static_cast<FlagEvent&>(ev).flag && !(flags_ & kKeepOpen)) {
        // Closed once the activation change is over.
        App::Get()->PostCommand(this, cmd::kCancel);
      }
      break;
    // The cancel posted on losing the focus arrives here; other commands go on to Window.
    case EV_COMMAND:
      if (static_cast<CommandEvent&>(ev).id == cmd::kCancel) {
        ev.Handle();
        Close();
        return 0;
      }
      break;
  }
  return Window::HandleEvent(ev);
}
