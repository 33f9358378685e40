/*
 * Gathers pieces while tracking their range of levels, and works out the rectangle around them on
 * demand. One result is remembered together with the kind it was computed for, so asking for
 * another kind replaces it.
 */
#include "engine/board/piecelist.h"

#include <algorithm>

Rect UnionRect(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
  return Rect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0),
              static_cast<int16_t>(y1 - y0)};
}

Rect IntersectRect(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
  // Rectangles that merely touch have no common part: 0 to 10 and 10 to 20 give x0 = x1 = 10.
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0),
              static_cast<int16_t>(y1 - y0)};
}

// The lowest level starts above every valid level, so the first piece added replaces it.
PieceList::PieceList(int capacity) : capacity_(capacity), lowest_(capacity) {
  members_.reserve(static_cast<size_t>(std::max(capacity, 1)));
}

bool PieceList::Contains(const SPuz* piece) const {
  return std::find(members_.begin(), members_.end(), piece) != members_.end();
}

// The level is read once, here; restacking a member later doesn't update the range.
void PieceList::Add(SPuz* piece) {
  members_.push_back(piece);
  lowest_ = std::min<int>(lowest_, piece->level);
  highest_ = std::max<int>(highest_, piece->level);
  bounds_kind_ = -1;
}

void PieceList::Clear() {
  members_.clear();
  lowest_ = capacity_;
  highest_ = 0;
  bounds_kind_ = -1;
  repainted = false;
}

Rect PieceList::Bounds(int kind) {
  const int key = kind & (kBoundsCells | kBoundsRelative);
  if (!(kind & kBoundsNoCache) && bounds_kind_ == key) return bounds_;
  Rect r;
  for (const SPuz* p : members_)
    r = UnionRect(r, (kind & kBoundsCells) ? p->board_cell : p->board_outline);
  if ((kind & kBoundsRelative) && !members_.empty()) {
    const Rect& first =
        (kind & kBoundsCells) ? members_[0]->board_cell : members_[0]->board_outline;
    // With the union at x 40 and the first member at x 60 the result starts at -20.
    r.x = static_cast<int16_t>(r.x - first.x);
    r.y = static_cast<int16_t>(r.y - first.y);
  }
  if (!(kind & kBoundsNoCache)) {
    bounds_ = r;
    bounds_kind_ = key;
  }
  return r;
}
