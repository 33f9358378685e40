/*
 * Does the arithmetic and drawing of a scroll bar that lives inside another control. The owner
 * calls Place and Set, asks HitTest what was pressed, and scrolls itself; a dragged thumb is
 * turned into a position by PosForThumb. ThumbStart and ThumbLength serve drawing and hit testing
 * alike, so both agree.
 */
#include "platform/controls/scrollbar.h"

#include <algorithm>

#include "platform/controls/control.h"

namespace ctl {

void ScrollBar::Set(int max, int page, int pos) {
  max_ = std::max(0, max);
  page_ = std::max(1, page);
  // Last() depends on max_ and page_, so the position is clamped after they are set.
  pos_ = std::clamp(pos, 0, Last());
}

int ScrollBar::ThumbLength() const {
  int track = Length() - 2 * kSize;
  if (track <= 0 || max_ <= 0) return 0;
  // The thumb takes the share of the track that a page has of the whole: a track of 100, page 10
  // and max 40 give 25. It stays at least 8 long.
  return std::max(8, std::min(track, track * page_ / std::max(max_, 1)));
}

int ScrollBar::ThumbStart() const {
  int track = Length() - 2 * kSize;
  int free = track - ThumbLength();
  if (Last() <= 0 || free <= 0) return kSize;
  return kSize + free * pos_ / Last();
}

ScrollBar::Part ScrollBar::HitTest(int x, int y) const {
  if (!box_.Contains(x, y)) return kNone;
  int along = vertical_ ? y - box_.t : x - box_.l;
  if (along < kSize) return kLineUp;
  if (along >= Length() - kSize) return kLineDown;
  // The arrows answer even when nothing can scroll, but the track does not.
  if (!Needed()) return kNone;
  int start = ThumbStart();
  if (along < start) return kPageUp;
  if (along < start + ThumbLength()) return kThumb;
  return kPageDown;
}

int ScrollBar::PosForThumb(int x, int y, int grab) const {
  int along = (vertical_ ? y - box_.t : x - box_.l) - grab - kSize;
  int free = Length() - 2 * kSize - ThumbLength();
  if (free <= 0) return pos_;
  // Reverses ThumbStart, rounding to the nearest position. With 75 pixels free and Last() 30, an
  // offset of 37 gives (1110 + 37) / 75 = 15; offsets beyond the track are clamped.
  return std::clamp((along * Last() + free / 2) / free, 0, Last());
}

void ScrollBar::Paint(gfx::Dc& dc, bool enabled) const {
  if (box_.Empty()) return;
  // The track in a fine checker of face and white.
  dc.SetTextColour(colours::kFace);
  dc.SetBackColour(colours::kLight);
  dc.FillBox(box_, gfx::Brush::Checker());
  gfx::Box first, last;
  if (vertical_) {
    first = {box_.l, box_.t, box_.r, box_.t + kSize};
    last = {box_.l, box_.b - kSize, box_.r, box_.b};
  } else {
    first = {box_.l, box_.t, box_.l + kSize, box_.b};
    last = {box_.r - kSize, box_.t, box_.r, box_.b};
  }
  bool active = enabled && Needed();
  gfx::Colour ink = active ? colours::kText : colours::kShadow;
  DrawRaised(dc, first, false);
  DrawRaised(dc, last, false);
  DrawArrow(dc, first, vertical_ ? 0 : 2, ink);
  DrawArrow(dc, last, vertical_ ? 1 : 3, ink);
  if (active) {
    int s = ThumbStart(), l = ThumbLength();
    gfx::Box thumb = vertical_ ? gfx::Box{box_.l, box_.t + s, box_.r, box_.t + s + l}
                               : gfx::Box{box_.l + s, box_.t, box_.l + s + l, box_.b};
    DrawRaised(dc, thumb, false);
  }
}

}  // namespace ctl
