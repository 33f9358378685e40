/*
 * Shows a running game's time, scores and places in a small topmost strip that can be dragged. The
 * values are read live from the GameSession and LiveRanking held by reference, so both must
 * outlive the strip. The constructor only measures the fields; Open creates the window, and after
 * that Refresh has to be called whenever values may have changed, as no timer is set here. Refresh
 * compares a snapshot of texts and colours with the last one and invalidates the window only on a
 * difference, which leads through HandleEvent to Paint.
 */
#include "scores/wminiscore.h"

#include <algorithm>
#include <cstring>

#include "engine/board/gamesession.h"
#include "framework/app.h"
#include "framework/texts.h"
#include "framework/tip.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "scores/liveranking.h"
#include "scores/scoretext.h"

namespace {

// Indexed by WMiniScore::Field, as kTipTexts is, so both must follow the order of the enum. A 0
// means no heading of its own: kBestPlace stands under the heading drawn for kPlace.
constexpr int kHeadTexts[WMiniScore::kFields] = {508, 527, 528, 536, 0};
constexpr int kTipTexts[WMiniScore::kFields] = {980, 981, 982, 983, 984};
constexpr int kGap = 6;
constexpr gfx::Colour kBack = gfx::Rgb(16, 24, 48);
constexpr gfx::Colour kFrame = gfx::Rgb(96, 112, 160);
constexpr gfx::Colour kGrey = gfx::Rgb(192, 192, 192);
constexpr gfx::Colour kGreen = gfx::Rgb(64, 232, 64);
constexpr gfx::Colour kCyan = gfx::Rgb(0, 224, 255);
constexpr gfx::Colour kRed = gfx::Rgb(255, 72, 72);
constexpr gfx::Colour kWhite = gfx::Rgb(255, 255, 255);

std::shared_ptr<const gfx::Font> OpenFont(int points, bool bold) {
  gfx::FontRequest req;
  req.face = "Arial";
  req.points = points;
  if (bold) req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// Measures without drawing: kTextMeasure makes DrawText fit the box to the text, and the width of
// 30000 just leaves room for it. h may be null.
int TextWidth(const std::shared_ptr<const gfx::Font>& font, const std::string& text, int* h) {
  gfx::Dc dc;
  dc.SetFont(font);
  gfx::Box b{0, 0, 30000, 0};
  dc.DrawText(&b, text, gfx::kTextMeasure | gfx::kTextSingleLine);
  if (h) *h = b.Height();
  return b.Width();
}

// Turns a place counted from 0 into one counted from 1: index 0 of 25 gives "1 / 25". A negative
// index or an empty ranking gives "-".
std::string Place(int index, int count) {
  if (index < 0 || count <= 0) return "-";
  return std::to_string(index + 1) + " / " + std::to_string(count);
}

}  // namespace

// No window exists yet after this, only the sizes. Layout measures with both fonts, so it has to
// come after they are opened.
WMiniScore::WMiniScore(Window* owner, GameSession& game, const LiveRanking& live)
    : Window(owner, WF_NOBROADCAST),
      game_(game),
      live_(live),
      head_font_(OpenFont(7, false)),
      value_font_(OpenFont(9, true)) {
  Layout();
}

WMiniScore::~WMiniScore() {
  // HandleEvent gives the tip this window as its owner, so the tip must drop that pointer before
  // the strip is gone.
  if (cBocadillo* tip = cBocadillo::Existing()) tip->ForgetOwner(this);
}

bool WMiniScore::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WMiniScore")) return true;
  return !exact && Window::IsA(name, false);
}

// Fixes the column positions once from wide sample texts, so the fields don't shift as the values
// grow. x_ has one entry more than there are fields: x_[f + 1] is where field f ends plus the gap,
// and FieldBox takes that gap off again.
void WMiniScore::Layout() {
  const std::string samples[kFields] = {"00:00:00", scoretext::Grouped(100000000),
                                        scoretext::Grouped(100000000), "100 / 100", "25/25"};
  int value_h = 0;
  x_[0] = kGap;
  for (int f = 0; f < kFields; f++) {
    int h = 0;
    int w = TextWidth(value_font_, samples[f], &h);
    value_h = std::max(value_h, h);
    if (kHeadTexts[f] != 0) {
      int hh = 0;
      w = std::max(w, TextWidth(head_font_, tr::String(kHeadTexts[f]).c_str(), &hh));
      head_h_ = std::max(head_h_, hh);
    }
    x_[f + 1] = x_[f] + w + kGap;
  }
  width_ = std::max(120, x_[kFields]);
  height_ = std::max(34, head_h_ + value_h + 6);
}

bool WMiniScore::Open(int sx, int sy) {
  wm::WindowSystem& ws = App::Get()->Wm();
  // The inner max keeps the upper bound from falling below 0 on a screen smaller than the strip,
  // since std::clamp needs ordered bounds. With a screen 1024 wide and a strip of 400, an sx of
  // 900 becomes 624.
  sx = std::clamp(sx, 0, std::max(0, ws.ScreenWidth() - width_));
  sy = std::clamp(sy, 0, std::max(0, ws.ScreenHeight() - height_));
  wm::CreateParams p;
  p.style = wm::kStyleVisible | wm::kStyleTopmost | wm::kStyleNoBackground |
            wm::kStyleDoubleClicks | wm::kStyleNoActivate;
  p.frame = wm::Frame::kNone;
  p.rect = gfx::Box::Xywh(sx, sy, width_, height_);
  p.background = kBack;
  if (Parent() != nullptr) p.parent = Parent()->Handle();
  if (!Create(p)) return false;
  // The first painting shows these values, so the first Refresh repaints only if something has
  // changed since.
  shown_ = Shown();
  return true;
}

gfx::Box WMiniScore::FieldBox(Field f) const {
  return gfx::Box::Xywh(x_[f], 0, x_[f + 1] - x_[f] - kGap, height_);
}

std::string WMiniScore::FieldText(Field f) const {
  const GameStats& s = game_.stats;
  switch (f) {
    case kTime: {
      const std::string t = scoretext::TimeText(s.Elapsed());
      // Cuts the point and the tenths: "00:01:05.3" becomes "00:01:05". The text thus changes once
      // a second, and so does the repainting it causes.
      return t.substr(0, t.size() - 2);  // whole seconds
    }
    case kScore:
      return scoretext::Grouped(s.score);
    case kBest:
      return scoretext::Grouped(s.projected);
    case kPlace:
      return live_.Active() ? Place(live_.Position(), live_.Count()) : "-";
    case kBestPlace:
      return live_.Active() ? Place(live_.ProjectedPosition(), live_.Count()) : "-";
    default:
      return std::string();
  }
}

uint32_t WMiniScore::FieldColour(Field f) const {
  switch (f) {
    case kTime:
      // Green only while the clock really counts; any pause depth other than 0 turns it grey.
      return game_.stats.Running() && game_.stats.pause_depth == 0 ? kGreen : kGrey;
    case kScore:
    case kBest:
      return kCyan;
    case kPlace:
      // Moving up is tested first, so green wins when both conditions hold.
      if (live_.NextJoinMovesUp()) return kGreen;
      if (live_.SoonMovesDown()) return kRed;
      return kWhite;
    default:
      return kWhite;
  }
}

std::string WMiniScore::Shown() const {
  std::string all;
  for (int f = 0; f < kFields; f++) {
    all += FieldText(static_cast<Field>(f));
    // The low byte of the colour joins the text, so a change in it counts as a difference even
    // when the text stays the same, as when a pause stops the clock.
    all += static_cast<char>(FieldColour(static_cast<Field>(f)) & 0xFF);
    all += '|';
  }
  return all;
}

// Does nothing before Open has created the window. On a difference the whole strip is invalidated,
// not single fields.
void WMiniScore::Refresh() {
  if (Handle() == wm::kNoWindow) return;
  const std::string now = Shown();
  if (now == shown_) return;
  shown_ = now;
  App::Get()->Wm().Invalidate(Handle());
}

void WMiniScore::Paint(gfx::Dc& dc) {
  const gfx::Box all = gfx::Box::Xywh(0, 0, width_, height_);
  dc.FillBox(all, kBack);
  dc.FrameBox(all, gfx::Brush::Solid(kFrame));
  dc.SetBackMode(gfx::BackMode::kTransparent);
  for (int f = 0; f < kFields; f++) {
    const gfx::Box b = FieldBox(static_cast<Field>(f));
    // The place heading stands over both place fields.
    if (kHeadTexts[f] != 0) {
      dc.SetFont(head_font_);
      dc.SetTextColour(kGrey);
      gfx::Box head = gfx::Box::Xywh(b.l, 2, b.Width(), head_h_);
      // Stretched from the left edge of kPlace to the right edge of kBestPlace, so that one
      // heading is centred over both.
      if (f == kPlace) head = gfx::Box::Xywh(b.l, 2, x_[kFields] - b.l - kGap, head_h_);
      dc.DrawText(
          &head, tr::String(kHeadTexts[f]).c_str(),
          (f == kTime || f == kPlace ? gfx::kTextCentre : gfx::kTextRight) | gfx::kTextSingleLine);
    }
    dc.SetFont(value_font_);
    dc.SetTextColour(FieldColour(static_cast<Field>(f)));
    gfx::Box v = gfx::Box::Xywh(b.l, head_h_ + 2, b.Width(), height_ - head_h_ - 4);
    const bool right = f == kScore || f == kBest;
    dc.DrawText(&v, FieldText(static_cast<Field>(f)),
                (right ? gfx::kTextRight : gfx::kTextCentre) | gfx::kTextSingleLine);
  }
}

intptr_t WMiniScore::HandleEvent(Event& ev) {
  wm::WindowSystem& ws = App::Get()->Wm();
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc != nullptr) Paint(*p.dc);
      return ev.Handle();
    }
    case EV_HELP:
      if (game_.puz.hooks.help) game_.puz.hooks.help(111);
      return ev.Handle();
    case EV_MOUSE: {
      auto& m = static_cast<MouseEvent&>(ev);
      // The first press of the double click has already started a drag and taken the capture, so
      // both are ended before the ranking opens.
      if (m.action == MA_LDBL) {
        dragging_ = false;
        ws.ReleaseCapture();
        if (open_ranking) {
          // The ranking may run a loop of its own: nothing of this window is touched after.
          ev.Handle();
          open_ranking();
          return 0;
        }
        return ev.Handle();
      }
      if (m.action == MA_LDOWN) {
        const gfx::Box r = ws.WindowRectOnScreen(Handle());
        dragging_ = true;
        // Remembers where inside the strip it was grabbed, in screen coordinates. Grabbed 30
        // pixels from its left edge and pulled to x = 500, the strip is put at x = 470.
        drag_dx_ = m.sx - r.l;
        drag_dy_ = m.sy - r.t;
        ws.SetCapture(Handle());
        return ev.Handle();
      }
      if (m.action == MA_LUP && dragging_) {
        dragging_ = false;
        ws.ReleaseCapture();
        const gfx::Box r = ws.WindowRectOnScreen(Handle());
        // Told once, at the end of the drag, with the place actually reached after clamping.
        if (moved) moved(r.l, r.t);
        return ev.Handle();
      }
      if (m.action == MA_MOVE || m.action == MA_LDRAG) {
        if (dragging_) {
          const int nx = std::clamp(m.sx - drag_dx_, 0, std::max(0, ws.ScreenWidth() - width_));
          const int ny = std::clamp(m.sy - drag_dy_, 0, std::max(0, ws.ScreenHeight() - height_));
          ws.SetRect(Handle(), gfx::Box::Xywh(nx, ny, width_, height_));
          return ev.Handle();
        }
        for (int f = 0; f < kFields; f++) {
          const gfx::Box b = FieldBox(static_cast<Field>(f));
          // Only x is tested, since a field takes the full height of the strip. The gaps between
          // fields set no tip.
          if (m.x >= b.l && m.x < b.r) {
            const gfx::Pt o = ws.ClientToScreen(Handle(), {b.l, b.t});
            const Rect r = MakeRect(o.x, o.y, b.Width(), b.Height());
            SetTip(r, kTipTexts[f], tr::String(kTipTexts[f]).c_str(), this);
            break;
          }
        }
        return ev.Handle();
      }
      break;
    }
  }
  return Window::HandleEvent(ev);
}
