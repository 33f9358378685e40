#pragma once

#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/gfxtypes.h"

namespace gfx {

// A set of pixels kept as horizontal bands: each band covers rows [t, b) with the same sorted,
// disjoint spans [x0, x1). Bands are sorted, never overlap, hold at least one span and are
// merged with the band above whenever both are equal, so that equal regions have equal lists.
class Region {
 public:
  enum class Op { kAnd, kOr, kXor, kDiff };
  enum class Fill { kAlternate, kWinding };

  Region() = default;
  explicit Region(const Box& box);

  // The ellipse inscribed in a box: a pixel is inside when its centre is.
  static Region Ellipse(const Box& box);
  // A rectangle whose corners are quarters of an ellipse of corner_w x corner_h.
  static Region RoundRect(const Box& box, int corner_w, int corner_h);
  // A polygon (closed implicitly) filled by the alternate (even-odd) or winding rule; a pixel is
  // inside when its centre is, so the polygon of a rectangle's corners covers that rectangle.
  static Region Polygon(std::span<const Pt> points, Fill fill);
  static Region Combine(const Region& a, const Region& b, Op op);
  // One span [first, second) per row from row top down; empty spans leave their row out.
  static Region FromRowSpans(int top, std::span<const std::pair<int, int>> rows);

  bool Empty() const { return bands_.empty(); }
  Box Bounds() const;
  bool Contains(int x, int y) const;
  // Whether any pixel of the box is in the region.
  bool Intersects(const Box& box) const;
  void Offset(int dx, int dy);
  void Intersect(const Box& box) { *this = Combine(*this, Region(box), Op::kAnd); }
  void Exclude(const Box& box) { *this = Combine(*this, Region(box), Op::kDiff); }

  // The region as rectangles, band by band, left to right; with a box, only the part inside it.
  std::vector<Box> Boxes() const;
  std::vector<Box> Boxes(const Box& within) const;

  friend bool operator==(const Region& a, const Region& b) {
    return a.bands_ == b.bands_ && a.xs_ == b.xs_;
  }

 private:
  struct Band {
    int t, b;
    int first, count;  // spans in xs_: 2 * count numbers from index first
    friend bool operator==(const Band&, const Band&) = default;
  };
  // Appends a band of the spans in xs (pairs), merging it with the last band when they touch and
  // are equal.
  void AddBand(int t, int b, const int* xs, int n);

  std::vector<Band> bands_;
  std::vector<int> xs_;
};

}  // namespace gfx
