/*
 * Shows a single balloon window with the tip for the rectangle under the cursor. SetTip records
 * rectangle, text and owner and starts a timer; Tick then watches the cursor and, once the wait is
 * over, calls ShowBalloon, which measures the text, places the window and cuts it to the shape
 * that Paint frames. HideTip ends the tip and tells its owner. The immediate and sticky flags are
 * shared globals: they are set before SetTip, and HideTip clears them.
 */
#include "framework/tip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/app.h"
#include "framework/texts.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/region.h"

namespace {

constexpr int kPad = 6;       // between the text and the balloon's edge
constexpr int kPointer = 12;  // height of the pointer
constexpr int kCorner = 12;

cBocadillo* g_balloon = nullptr;
bool g_immediate = false;
bool g_always_immediate = false;  // the player's option: every tip at once
bool g_sticky = false;
bool g_off = false;

// Opened once, on first use; a failure is remembered too, and the font then stays null.
std::shared_ptr<const gfx::Font> TipFont() {
  static std::shared_ptr<const gfx::Font> font = [] {
    gfx::FontRequest req;
    req.face = "MS Sans Serif";
    req.points = 8;
    std::shared_ptr<const gfx::Font> f;
    if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) f = nullptr;
    return f;
  }();
  return font;
}

gfx::Box Measure(const char* text, int wrap) {
  gfx::Dc dc;
  dc.SetFont(TipFont());
  gfx::Box b{0, 0, wrap, 0};
  dc.DrawText(&b, text, gfx::kTextMeasure | gfx::kTextWordWrap);
  return b;
}

// The balloon's region: a rounded body with a pointer on its top or bottom edge.
gfx::Region BalloonRegion(const cBocadillo::Shape& s) {
  const int body_t = s.pointer_up ? kPointer : 0;
  const int body_b = s.pointer_up ? s.size.y : s.size.y - kPointer;
  gfx::Region body = gfx::Region::RoundRect({0, body_t, s.size.x, body_b}, kCorner, kCorner);
  // The clamps keep the pointer off the rounded corners and need a balloon at least 24 wide. With
  // a width of 100, a pointer_x of 98 gives px = 88 and a foot from 82 to 94.
  const int px = std::clamp(s.pointer_x, kCorner, s.size.x - kCorner);
  const int base = std::clamp(px - kPointer / 2, kCorner / 2, s.size.x - kCorner / 2 - kPointer);
  std::vector<gfx::Pt> tri;
  // The foot reaches 2 pixels into the body, so that the union has no gap.
  if (s.pointer_up)
    tri = {{px, 0}, {base + kPointer, body_t + 2}, {base, body_t + 2}};
  else
    tri = {{base, body_b - 2}, {base + kPointer, body_b - 2}, {px, s.size.y}};
  return gfx::Region::Combine(body, gfx::Region::Polygon(tri, gfx::Region::Fill::kWinding),
                              gfx::Region::Op::kOr);
}

}  // namespace

cBocadillo* cBocadillo::Get() {
  if (!g_balloon) g_balloon = new cBocadillo();
  return g_balloon;
}

cBocadillo* cBocadillo::Existing() {
  return g_balloon;
}

void cBocadillo::SetImmediate(bool on) {
  g_immediate = on;
}
void cBocadillo::SetTipsAtOnce(bool on) {
  g_always_immediate = on;
}
void cBocadillo::SetSticky(bool on) {
  g_sticky = on;
}
void cBocadillo::SetTipsOff(bool off) {
  g_off = off;
}
bool cBocadillo::TipsOff() {
  return g_off;
}

// The 8 x 8 box is only a start, as ShowBalloon sets the real one; until then the window's handle
// carries the timer.
cBocadillo::cBocadillo() : Window(App::Get()->MainWindow(), WF_NOBROADCAST) {
  wm::CreateParams p;
  p.style = wm::kStyleTopmost | wm::kStyleNoBackground | wm::kStyleNoActivate;
  p.frame = wm::Frame::kNone;
  p.rect = gfx::Box::Xywh(0, 0, 8, 8);
  p.title = "Tips";
  p.cursor = wm::kCursorArrow;
  Create(p);
}

cBocadillo::~cBocadillo() {
  if (g_balloon == this) g_balloon = nullptr;
}

bool cBocadillo::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "cBocadillo")) return true;
  return !exact && Window::IsA(name, false);
}

bool cBocadillo::BalloonVisible() const {
  return shown_;
}

void cBocadillo::SetTip(const Rect& rect, int id, const char* text, EventHandler* owner) {
  wm::WindowSystem& ws = App::Get()->Wm();
  if (!ws.AppActive()) return;
  const gfx::Pt cursor = ws.CursorPos();
  if (!rect.Contains(cursor.x, cursor.y) && !g_sticky) {
    HideTip();
    return;
  }
  // The text is not compared: while a tip is running, new text for the same id and rectangle is
  // not taken up.
  if (id == id_ && rect == rect_ && timer_) {
    // The same tip again: a move inside its rectangle restarts the wait unless it shows.
    if (shown_ || cursor == cursor_) return;
    start_ = ws.Ticks();
    cursor_ = cursor;
    return;
  }
  // HideTip would also clear the immediate and sticky flags, which still have to count for this
  // new tip.
  HideBalloon();
  rect_ = rect;
  id_ = id;
  text_ = text ? text : "";
  owner_ = owner;
  start_ = ws.Ticks();
  cursor_ = cursor;
  if (g_off || text_.IsBlank()) return;
  ws.SetTimer(Handle(), kTimerId,
              g_immediate || g_always_immediate ? kImmediatePeriod : kTimerPeriod);
  timer_ = true;
  // The owner is asked only when the caller's own text is not blank. If its answer is blank, Tick
  // goes on running but shows nothing.
  if (owner_) {
    TipTextEvent ask(id_, text_.c_str());
    App::Get()->Send(ask, owner_);
    if (ask.Handled()) text_ = ask.text;
  }
}

void cBocadillo::HideTip() {
  App* app = App::Get();
  if (timer_) app->Wm().KillTimer(Handle(), kTimerId);
  const bool had = timer_ || shown_;
  timer_ = false;
  HideBalloon();
  text_ = "";
  g_immediate = false;
  g_sticky = false;
  // The state is cleared before the event goes out, so an owner that calls HideTip from its
  // handler finds nothing left to close and gets no second event.
  EventHandler* owner = owner_;
  owner_ = nullptr;
  if (had && owner) {
    TipClosedEvent closed(id_);
    app->Send(closed, owner);
  }
}

void cBocadillo::ForgetOwner(EventHandler* owner) {
  if (owner != owner_) return;
  // Cleared first, so that HideTip sends no closing event to this owner.
  owner_ = nullptr;
  HideTip();
}

void cBocadillo::Tick() {
  wm::WindowSystem& ws = App::Get()->Wm();
  if (!ws.AppActive()) {
    HideTip();
    return;
  }
  const gfx::Pt cursor = ws.CursorPos();
  const bool inside = rect_.Contains(cursor.x, cursor.y) || g_sticky;
  if (!inside) {
    HideTip();
    return;
  }
  if (shown_) {
    // A key or a button pressed since the balloon appeared, with the cursor where it was.
    if (ws.ButtonsHeld() || (ws.LastInputTime() != input_at_show_ && cursor == cursor_)) HideTip();
    // The new position and input time become the reference, so moving the cursor inside the
    // rectangle does not by itself close the balloon.
    cursor_ = cursor;
    input_at_show_ = ws.LastInputTime();
    return;
  }
  if (text_.IsBlank()) return;
  const uint32_t delay = g_immediate || g_always_immediate ? 0 : kDelay;
  if (ws.Ticks() - start_ >= delay) ShowBalloon();
}

// A text of 100 x 26 gives a balloon of 116 x 50, the pointer's 12 rows included. The text starts
// at (8, 18) with the pointer on top and at (8, 6) with it below.
cBocadillo::Shape cBocadillo::ShapeFor(int text_w, int text_h, bool pointer_up, int pointer_x) {
  Shape s;
  s.pointer_up = pointer_up;
  s.size = {text_w + 2 * kPad + 4, text_h + 2 * kPad + kPointer};
  const int top = pointer_up ? kPointer : 0;
  s.text = gfx::Box::Xywh(kPad + 2, top + kPad, text_w, text_h);
  s.pointer_x = pointer_x;
  return s;
}

void cBocadillo::ShowBalloon() {
  wm::WindowSystem& ws = App::Get()->Wm();
  // A block about 2.2 times as wide as high: its area is that of the text on one line.
  const gfx::Box one = Measure(text_.c_str(), 30000);
  const double area = static_cast<double>(one.Width()) * std::max(1, one.Height());
  // A line of 880 x 13 gives a width of 158, so about six lines. The limits below keep the block
  // from being wrapped narrower than 40 pixels.
  const int want = static_cast<int>(std::sqrt(area * 2.2));
  const gfx::Box block = Measure(text_.c_str(), std::max(40, std::min(want, one.Width())));
  const gfx::Pt cursor = ws.CursorPos();
  // Below the rectangle when there is room, else above it.
  Shape s = ShapeFor(block.Width(), block.Height(), true, 0);
  const int sw = ws.ScreenWidth(), sh = ws.ScreenHeight();
  int y = rect_.Bottom() + 2;
  if (y + s.size.y > sh) {
    s = ShapeFor(block.Width(), block.Height(), false, 0);
    y = rect_.y - 2 - s.size.y;
  }
  // The pointer aims at the cursor's column, a quarter of the way along the balloon unless the
  // screen's edge pushes it. For a 116 wide balloon on a 1024 wide screen, aim 500 gives x = 471
  // and pointer 29; aim 1000 gives x = 908 and pointer 92.
  const int aim = std::clamp(cursor.x, static_cast<int>(rect_.x), rect_.Right() - 1);
  const int x = std::clamp(aim - s.size.x / 4, 0, std::max(0, sw - s.size.x));
  s.pointer_x = aim - x;
  y = std::clamp(y, 0, std::max(0, sh - s.size.y));
  shape_ = s;
  // Size and shape are set before showing, so that the window does not appear with the previous
  // tip's outline.
  ws.SetRect(Handle(), gfx::Box::Xywh(x, y, s.size.x, s.size.y));
  ws.SetShape(Handle(), BalloonRegion(s));
  ws.ShowWindow(Handle(), wm::Show::kShowNoActivate);
  ws.BringToTop(Handle());
  ws.Invalidate(Handle());
  shown_ = true;
  cursor_ = cursor;
  input_at_show_ = ws.LastInputTime();
}

void cBocadillo::HideBalloon() {
  if (!shown_) return;
  shown_ = false;
  App::Get()->Wm().ShowWindow(Handle(), wm::Show::kHide);
}

void cBocadillo::Paint(gfx::Dc& dc) {
  const gfx::Box all = App::Get()->Wm().ClientRect(Handle());
  dc.FillBox(all, gfx::Rgb(255, 255, 255));
  // Built from the same shape_ that the window was cut with, so the frame runs along its edge.
  dc.FrameRegion(BalloonRegion(shape_), gfx::Brush::Solid(0), 1, 1);
  dc.SetFont(TipFont());
  dc.SetTextColour(0);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  gfx::Box tb = shape_.text;
  dc.DrawText(&tb, text_.c_str(), gfx::kTextCentre | gfx::kTextWordWrap);
}

intptr_t cBocadillo::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_TIMER:
      if (static_cast<TimerEvent&>(ev).id == kTimerId) Tick();
      return ev.Handle();
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc) Paint(*p.dc);
      return ev.Handle();
    }
    case EV_DESTROYING:
      if (timer_) App::Get()->Wm().KillTimer(Handle(), kTimerId);
      timer_ = false;
      break;
  }
  return Window::HandleEvent(ev);
}

void SetTip(const Rect& rect, int id, const char* text, EventHandler* owner) {
  cBocadillo::Get()->SetTip(rect, id, text, owner);
}

void SetTipId(const Rect& rect, int string_id) {
  VString text = tr::String(string_id);
  // Without an owner no other text is asked for and no closing event is sent; a blank string shows
  // no tip.
  cBocadillo::Get()->SetTip(rect, string_id, text.c_str(), nullptr);
}

void HideTip() {
  // Existing is used because Get would create the window just to hide it.
  if (cBocadillo* b = cBocadillo::Existing()) b->HideTip();
}
