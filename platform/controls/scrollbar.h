#pragma once

#include "platform/gfx/dc.h"

namespace ctl {

// A scroll bar drawn inside a control (lists and multi-line edits): arrows, a track and a thumb.
// The owner keeps the numbers and reacts to the parts hit.
class ScrollBar {
 public:
  enum Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };
  static constexpr int kSize = 16;

  ScrollBar(bool vertical) : vertical_(vertical) {}
  // Positions run from 0 to max - page (nothing to scroll when max <= page).
  void Set(int max, int page, int pos);
  void Place(const gfx::Box& box) { box_ = box; }
  const gfx::Box& Box() const { return box_; }
  int Pos() const { return pos_; }
  int Last() const { return max_ > page_ ? max_ - page_ : 0; }
  bool Needed() const { return max_ > page_; }
  Part HitTest(int x, int y) const;
  // The position for the thumb grabbed at offset grab from its start and now at (x, y).
  int PosForThumb(int x, int y, int grab) const;
  // Where the thumb starts along the bar, relative to the bar's start.
  int ThumbStart() const;
  void Paint(gfx::Dc& dc, bool enabled) const;

 private:
  int Length() const { return vertical_ ? box_.Height() : box_.Width(); }
  int ThumbLength() const;

  bool vertical_;
  gfx::Box box_;
  int max_ = 0, page_ = 1, pos_ = 0;
};

}  // namespace ctl
