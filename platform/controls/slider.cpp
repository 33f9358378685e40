/*
 * Lets the user pick a number from a range by keys, by clicks beside the thumb or by dragging it.
 * Channel sets the thumb's path, ThumbBox maps the position to pixels and PosAtX maps pixels back.
 * User moves go through MoveBy, which clamps, redraws and notifies, while SetRange and SetPos
 * change the position silently. A drag lives in dragging_ and grab_ from the press until the
 * button comes up or the capture is lost.
 */
#include "platform/controls/slider.h"

#include <algorithm>

namespace ctl {

namespace {
// Odd sizes give the thumb a middle pixel, with 5 columns on each side.
constexpr int kThumbW = 11;
constexpr int kThumbH = 21;
}  // namespace

Slider* Slider::Create(wm::WinId parent, int id, const gfx::Box& box, unsigned style) {
  auto* s = new Slider(kSlider, style);
  if (!s->CreateWindow(parent, id, box)) {
    delete s;
    return nullptr;
  }
  return s;
}

void Slider::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum collapses the range to the single value min.
  max_ = std::max(min, max);
  // The page becomes a fifth of the range, 20 for 0 to 100. This replaces an earlier SetPageSize,
  // so a page size of one's own must be set after the range.
  page_ = std::max(1, (max_ - min_) / 5);
  pos_ = std::clamp(pos_, min_, max_);
  Redraw();
}

void Slider::SetPos(int pos) {
  pos_ = std::clamp(pos, min_, max_);
  Redraw();
}

gfx::Box Slider::Channel() const {
  gfx::Box c = Client();
  int y = c.t + std::max(0, (c.Height() - kThumbH) / 2) + kThumbH / 2 - 2;
  // The ends are drawn in by half a thumb and 2 pixels, which keeps the thumb inside the client at
  // both extremes. A client 100 wide gives a channel from 7 to 93, and the thumb reaches from 2 to
  // 98.
  return {c.l + 2 + kThumbW / 2, y, c.r - 2 - kThumbW / 2, y + 4};
}

gfx::Box Slider::ThumbBox() const {
  gfx::Box ch = Channel();
  // At least 1, so that a range of one value does not divide by zero.
  int span = std::max(1, max_ - min_);
  int x = ch.l + (ch.Width() - 1) * (pos_ - min_) / span;
  int top = Client().t + std::max(0, (Client().Height() - kThumbH) / 2);
  return gfx::Box::Xywh(x - kThumbW / 2, top, kThumbW, kThumbH);
}

int Slider::PosAtX(int x) const {
  gfx::Box ch = Channel();
  int w = std::max(1, ch.Width() - 1);
  int span = max_ - min_;
  int rel = std::clamp(x - ch.l, 0, w);
  // Rounds to the nearest position. With 85 pixels for 0 to 100, pixel 42 gives 49 and pixel 43
  // gives 51, so a drag can skip values that the keys reach.
  return min_ + (rel * span + w / 2) / w;
}

void Slider::MoveBy(int kind, int to) {
  pos_ = std::clamp(to, min_, max_);
  Redraw();
  // Sent even when clamping left the position as it was, for instance on an arrow key at the end
  // of the range.
  Notify(kNoteScroll, pos_, kind);
}

void Slider::Paint(gfx::Dc& dc) {
  gfx::Box c = Client();
  dc.FillBox(c, BackColour(colours::kFace));
  gfx::Box ch = Channel();
  dc.Frame3D(ch, 1, colours::kShadow, colours::kLight);
  dc.FillBox(ch.Inflate(-1, -1), colours::kDarkShadow);
  // Tick marks at the ends, below the thumb.
  gfx::Box t = ThumbBox();
  for (int x : {ch.l, ch.r - 1}) dc.FillBox({x, t.b + 1, x + 1, t.b + 4}, colours::kText);
  bool enabled = Enabled();
  DrawRaised(dc, t, false);
  if (!enabled) {
    dc.SetTextColour(colours::kFace);
    dc.SetBackColour(colours::kLight);
    dc.FillBox(t.Inflate(-2, -2), gfx::Brush::Checker());
  }
  if (Focused()) DrawFocusBox(dc, c);
}

bool Slider::OnMsg(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kKeyDown: {
      int kind, to;
      switch (m.key) {
        case wm::kKeyLeft:
        case wm::kKeyUp:
          kind = kScrollLineUp;
          to = pos_ - 1;
          break;
        case wm::kKeyRight:
        case wm::kKeyDown:
          kind = kScrollLineDown;
          to = pos_ + 1;
          break;
        case wm::kKeyPageUp:
          kind = kScrollPageUp;
          to = pos_ - page_;
          break;
        case wm::kKeyPageDown:
          kind = kScrollPageDown;
          to = pos_ + page_;
          break;
        case wm::kKeyHome:
          kind = kScrollTop;
          to = min_;
          break;
        case wm::kKeyEnd:
          kind = kScrollBottom;
          to = max_;
          break;
        default:
          return false;
      }
      MoveBy(kind, to);
      return true;
    }
    case wm::MsgKind::kKeyUp:
      switch (m.key) {
        case wm::kKeyLeft:
        case wm::kKeyUp:
        case wm::kKeyRight:
        case wm::kKeyDown:
        case wm::kKeyPageUp:
        case wm::kKeyPageDown:
        case wm::kKeyHome:
        case wm::kKeyEnd:
          // A held key may move many times, but the end is told when it is released.
          Notify(kNoteScroll, pos_, kScrollEnd);
          return true;
        default:
          return false;
      }
    case wm::MsgKind::kButtonDown:
    case wm::MsgKind::kDoubleClick: {
      if (m.button != wm::kButtonLeft) return false;
      if (!Focused() && (style_ & kTabStop)) Ws().SetFocus(Handle());
      gfx::Box t = ThumbBox();
      if (t.Contains(m.x, m.y)) {
        dragging_ = true;
        // The offset is taken from the thumb's middle, because PosAtX expects the x of the middle.
        grab_ = m.x - (t.l + kThumbW / 2);
        Ws().SetCapture(Handle());
        return true;
      }
      if (m.x < t.l)
        MoveBy(kScrollPageUp, pos_ - page_);
      else
        MoveBy(kScrollPageDown, pos_ + page_);
      // No drag was started, so the coming button-up sends nothing and the end must be told here.
      Notify(kNoteScroll, pos_, kScrollEnd);
      return true;
    }
    case wm::MsgKind::kMouseMove:
      if (dragging_) {
        int to = PosAtX(m.x - grab_);
        if (to != pos_) MoveBy(kScrollTrack, to);
      }
      return true;
    case wm::MsgKind::kButtonUp:
    case wm::MsgKind::kCaptureLost:
      if (dragging_) {
        // Cleared before releasing the capture, so a kCaptureLost that results does not send the
        // closing notes twice.
        dragging_ = false;
        if (Ws().Capture() == Handle()) Ws().ReleaseCapture();
        Notify(kNoteScroll, pos_, kScrollPosition);
        Notify(kNoteScroll, pos_, kScrollEnd);
      }
      return true;
    default:
      return Control::OnMsg(m);
  }
}

}  // namespace ctl
