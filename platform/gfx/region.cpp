/*
 * Builds pixel regions and answers queries on them by sweeping rows from the top down. The shape
 * builders work out one row of spans at a time, and the set operations walk two band lists in
 * step; both hand their rows to AddBand, which joins equal neighbouring rows and so keeps the
 * lists in one canonical form. Equality compares those lists directly, so it depends on that form.
 * The queries rely on the bands' order to skip or stop early. All spans share one array, which the
 * bands address by index.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace gfx {
namespace {

// False for every operation when both inputs are false. Combine relies on this when it jumps over
// rows that neither region covers, and CombineSpans when it starts outside.
bool Keep(Region::Op op, bool a, bool b) {
  switch (op) {
    case Region::Op::kAnd:
      return a && b;
    case Region::Op::kOr:
      return a || b;
    case Region::Op::kXor:
      return a != b;
    case Region::Op::kDiff:
      return a && !b;
  }
  return false;
}

// Combines two sorted span lists (pairs) into out.
void CombineSpans(const int* a, int na, const int* b, int nb, Region::Op op,
                  std::vector<int>* out) {
  // The sweep toggles a flag per list at its edges and emits x only where the combined result
  // flips. For kOr, [0, 4) and [4, 8) both have an edge at 4, the result stays true there, and [0,
  // 8) comes out.
  out->clear();
  int i = 0, j = 0;  // next edge of a and b (in numbers, 2 per span)
  bool in_a = false, in_b = false, inside = false;
  while (i < 2 * na || j < 2 * nb) {
    int x;
    if (j >= 2 * nb || (i < 2 * na && a[i] <= b[j])) {
      x = a[i];
    } else {
      x = b[j];
    }
    // Take every edge at x from both lists before deciding, so touching spans leave no gap.
    while (i < 2 * na && a[i] == x) in_a = !in_a, ++i;
    while (j < 2 * nb && b[j] == x) in_b = !in_b, ++j;
    bool now = Keep(op, in_a, in_b);
    if (now != inside) {
      out->push_back(x);
      inside = now;
    }
  }
}

// The horizontal extent [x0, x1) of the ellipse inscribed in box on row y, or x0 >= x1.
void EllipseRow(const Box& box, int y, int* x0, int* x1) {
  // The box must not be empty, since ry is a divisor below. For a 4 x 4 box at 0, row 0 gives v =
  // -0.75 and dx of about 1.32, hence [1, 3); row 1 gives [0, 4).
  const double rx = box.Width() / 2.0, ry = box.Height() / 2.0;
  const double cx = (box.l + box.r) / 2.0, cy = (box.t + box.b) / 2.0;
  const double v = (y + 0.5 - cy) / ry;
  const double q = 1.0 - v * v;
  if (q <= 0) {
    *x0 = *x1 = 0;
    return;
  }
  const double dx = rx * std::sqrt(q);
  *x0 = static_cast<int>(std::lround(cx - dx));
  *x1 = static_cast<int>(std::lround(cx + dx));
}

}  // namespace

Region::Region(const Box& box) {
  if (box.Empty()) return;
  int xs[2] = {box.l, box.r};
  AddBand(box.t, box.b, xs, 1);
}

// Bands must arrive from top to bottom, as only the last one is looked at for merging. xs must not
// point into this region's own xs_, which may reallocate during the insert.
void Region::AddBand(int t, int b, const int* xs, int n) {
  if (n == 0 || b <= t) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    // A gap between the rows makes last.b differ from t, so equal spans on either side of an empty
    // row stay two bands.
    if (last.b == t && last.count == n && std::equal(xs, xs + 2 * n, xs_.begin() + last.first)) {
      last.b = b;
      return;
    }
  }
  bands_.push_back({t, b, static_cast<int>(xs_.size()), n});
  xs_.insert(xs_.end(), xs, xs + 2 * n);
}

Region Region::FromRowSpans(int top, std::span<const std::pair<int, int>> rows) {
  Region r;
  for (size_t i = 0; i < rows.size(); ++i) {
    int xs[2] = {rows[i].first, rows[i].second};
    if (xs[1] > xs[0]) r.AddBand(top + static_cast<int>(i), top + static_cast<int>(i) + 1, xs, 1);
  }
  return r;
}

Region Region::Ellipse(const Box& box) {
  Region r;
  if (box.Empty()) return r;
  for (int y = box.t; y < box.b; ++y) {
    int xs[2];
    EllipseRow(box, y, &xs[0], &xs[1]);
    if (xs[1] > xs[0]) r.AddBand(y, y + 1, xs, 1);
  }
  return r;
}

Region Region::RoundRect(const Box& box, int corner_w, int corner_h) {
  if (box.Empty()) return Region();
  // Limiting the corner to the box keeps the left and right insets, each at most half of corner_w,
  // from crossing.
  corner_w = std::clamp(corner_w, 0, box.Width());
  corner_h = std::clamp(corner_h, 0, box.Height());
  if (corner_w < 2 || corner_h < 2) return Region(box);
  Region r;
  const Box corner{box.l, box.t, box.l + corner_w, box.t + corner_h};
  const int half = corner_h / 2;
  for (int y = box.t; y < box.b; ++y) {
    int inset = 0;
    int from_top = y - box.t, from_bottom = box.b - 1 - y;
    // Distance to the nearer horizontal edge, so the bottom corners mirror the top ones. With
    // height 10 and corner_h 4, rows 0 and 9 both use k = 0, rows 1 and 8 use k = 1, and the rest
    // run full width.
    int k = std::min(from_top, from_bottom);
    if (k < half) {
      int x0, x1;
      EllipseRow(corner, box.t + k, &x0, &x1);
      // A narrow, tall corner can round to an empty row: 2 wide and 20 high gives [1, 1) at k = 0.
      // The inset is then half the corner's width.
      inset = x1 > x0 ? x0 - box.l : corner_w / 2;
    }
    int xs[2] = {box.l + inset, box.r - inset};
    if (xs[1] > xs[0]) r.AddBand(y, y + 1, xs, 1);
  }
  return r;
}

Region Region::Polygon(std::span<const Pt> pts, Fill fill) {
  Region r;
  if (pts.size() < 3) return r;
  int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  for (const Pt& p : pts) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> cross;
  std::vector<int> xs;
  const size_t n = pts.size();
  for (int y = top; y < bottom; ++y) {
    // Vertices have whole coordinates, so a row's centre line never passes through one, and an
    // edge is either crossed cleanly or missed.
    const double yc = y + 0.5;
    cross.clear();
    for (size_t i = 0; i < n; ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % n];
      // A horizontal edge has no crossing, and would divide by zero below.
      if (a.y == b.y) continue;
      const bool down = b.y > a.y;
      const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      if (yc < y0 || yc >= y1) continue;
      const double x = a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y);
      cross.push_back({x, down ? 1 : -1});
    }
    std::sort(cross.begin(), cross.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
    xs.clear();
    // A pixel belongs to the span when its centre lies inside: from ceil(xa - 0.5) up to, but
    // not including, ceil(xb - 0.5).
    auto add = [&](double xa, double xb) {
      int x0 = static_cast<int>(std::ceil(xa - 0.5)), x1 = static_cast<int>(std::ceil(xb - 0.5));
      if (x1 <= x0) return;
      // Spans that touch or overlap after rounding are joined, because AddBand compares span lists
      // number by number and needs one form for each set of pixels.
      if (!xs.empty() && x0 <= xs.back()) {
        xs.back() = std::max(xs.back(), x1);
      } else {
        xs.push_back(x0);
        xs.push_back(x1);
      }
    };
    if (fill == Fill::kAlternate) {
      for (size_t i = 0; i + 1 < cross.size(); i += 2) add(cross[i].x, cross[i + 1].x);
    } else {
      // Each edge counts +1 going down and -1 going up. Crossings at 0, 2, 4, 6 with directions
      // +1, +1, -1, -1 fill [0, 6) here, while the alternate rule fills [0, 2) and [4, 6).
      int wind = 0;
      for (size_t i = 0; i + 1 < cross.size(); ++i) {
        wind += cross[i].dir;
        if (wind != 0) add(cross[i].x, cross[i + 1].x);
      }
    }
    r.AddBand(y, y + 1, xs.data(), static_cast<int>(xs.size() / 2));
  }
  return r;
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  // The result is built apart from a and b, so either may be the region that is assigned
  // afterwards, as Intersect and Exclude do.
  Region r;
  size_t i = 0, j = 0;
  std::vector<int> spans;
  int y = std::numeric_limits<int>::min();
  while (i < a.bands_.size() || j < b.bands_.size()) {
    const Band* ba = i < a.bands_.size() ? &a.bands_[i] : nullptr;
    const Band* bb = j < b.bands_.size() ? &b.bands_[j] : nullptr;
    // The next stretch of rows starts at y or at the first band top after it, and ends at the
    // nearest band edge.
    int start = std::numeric_limits<int>::max();
    if (ba) start = std::min(start, std::max(y, ba->t));
    if (bb) start = std::min(start, std::max(y, bb->t));
    const bool in_a = ba && ba->t <= start;
    const bool in_b = bb && bb->t <= start;
    // A band already entered limits the stretch by its bottom, one still ahead by its top. Rows
    // [0, 10) and [5, 15) are thus cut into [0, 5), [5, 10) and [10, 15).
    int end = std::numeric_limits<int>::max();
    if (ba) end = std::min(end, in_a ? ba->b : ba->t);
    if (bb) end = std::min(end, in_b ? bb->b : bb->t);
    const int* xa = in_a ? a.xs_.data() + ba->first : nullptr;
    const int* xb = in_b ? b.xs_.data() + bb->first : nullptr;
    CombineSpans(xa, in_a ? ba->count : 0, xb, in_b ? bb->count : 0, op, &spans);
    r.AddBand(start, end, spans.data(), static_cast<int>(spans.size() / 2));
    y = end;
    // Both lists may advance in the same step when their bands end on the same row.
    if (ba && ba->b <= y) ++i;
    if (bb && bb->b <= y) ++j;
  }
  return r;
}

Box Region::Bounds() const {
  if (bands_.empty()) return {};
  Box box{std::numeric_limits<int>::max(), bands_.front().t, std::numeric_limits<int>::min(),
          bands_.back().b};
  // Top and bottom come from the outer bands, but any band may reach furthest left or right, so
  // all are scanned. Within a band, the first and last numbers suffice.
  for (const Band& band : bands_) {
    box.l = std::min(box.l, xs_[band.first]);
    box.r = std::max(box.r, xs_[band.first + 2 * band.count - 1]);
  }
  return box;
}

bool Region::Contains(int x, int y) const {
  // Binary search for the first band ending below row y; if it starts after y, the row lies in a
  // gap.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int v, const Band& band) { return v < band.b; });
  if (it == bands_.end() || it->t > y) return false;
  const int* xs = xs_.data() + it->first;
  for (int k = 0; k < it->count; ++k)
    if (x >= xs[2 * k] && x < xs[2 * k + 1]) return true;
  return false;
}

bool Region::Intersects(const Box& box) const {
  if (box.Empty()) return false;
  for (const Band& band : bands_) {
    if (band.b <= box.t) continue;
    if (band.t >= box.b) break;
    const int* xs = xs_.data() + band.first;
    for (int k = 0; k < band.count; ++k)
      if (xs[2 * k] < box.r && xs[2 * k + 1] > box.l) return true;
  }
  return false;
}

void Region::Offset(int dx, int dy) {
  // A uniform shift keeps order, gaps and merging intact, so the lists need no rebuilding.
  for (Band& band : bands_) band.t += dy, band.b += dy;
  for (int& x : xs_) x += dx;
}

std::vector<Box> Region::Boxes() const {
  std::vector<Box> out;
  for (const Band& band : bands_)
    for (int k = 0; k < band.count; ++k)
      out.push_back({xs_[band.first + 2 * k], band.t, xs_[band.first + 2 * k + 1], band.b});
  return out;
}

std::vector<Box> Region::Boxes(const Box& within) const {
  std::vector<Box> out;
  if (within.Empty()) return out;
  for (const Band& band : bands_) {
    if (band.b <= within.t) continue;
    if (band.t >= within.b) break;
    for (int k = 0; k < band.count; ++k) {
      Box box = Box{xs_[band.first + 2 * k], band.t, xs_[band.first + 2 * k + 1], band.b}.Intersect(
          within);
      if (!box.Empty()) out.push_back(box);
    }
  }
  return out;
}

}  // namespace gfx
