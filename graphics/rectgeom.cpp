/*
 * Computes new rectangles from old ones without changing its arguments. Sums are made in int from
 * edges and sizes, and MakeRect turns them into the 16-bit result. CentreIn is only a call to
 * Align, which works out x and y separately from the two halves of its mode.
 */
#include "graphics/rectgeom.h"

#include <algorithm>
#include <cstdint>

Rect Inflate(const Rect& r, int dx, int dy, int mode) {
  if (mode == kInflateSize) return MakeRect(r.x, r.y, r.w + dx, r.h + dy);
  // The size grows by twice the offset because both sides move: x 10, w 20 and dx 3 give x 7, w
  // 26. Negative values shrink.
  return MakeRect(r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy);
}

Rect Offset(const Rect& r, int dx, int dy) {
  return MakeRect(r.x + dx, r.y + dy, r.w, r.h);
}

Rect MoveTo(const Rect& r, int x, int y) {
  return MakeRect(x, y, r.w, r.h);
}

Rect Resize(const Rect& r, int w, int h) {
  return MakeRect(r.x, r.y, w, h);
}

Rect Intersection(const Rect& a, const Rect& b) {
  int l = std::max<int>(a.x, b.x);
  int t = std::max<int>(a.y, b.y);
  int r = std::min(a.Right(), b.Right());
  int bo = std::min(a.Bottom(), b.Bottom());
  // Rectangles that only touch have no common part: spans 0 to 10 and 10 to 20 give l = r = 10.
  if (r <= l || bo <= t) return MakeRect(a.x, a.y, 0, 0);
  return MakeRect(l, t, r - l, bo - t);
}

Rect Union(const Rect& a, const Rect& b) {
  // Without these two checks an empty rectangle's position would still stretch the result towards
  // it.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  int l = std::min<int>(a.x, b.x);
  int t = std::min<int>(a.y, b.y);
  int r = std::max(a.Right(), b.Right());
  int bo = std::max(a.Bottom(), b.Bottom());
  return MakeRect(l, t, r - l, bo - t);
}

Rect CentreIn(const Rect& r, const Rect& within) {
  return Align(r, within, kAlignHCentre + kAlignVCentre);
}

Rect Align(const Rect& r, const Rect& to, int mode, int dx, int dy) {
  int x = r.x;
  int y = r.y;
  int w = r.w;
  // Mode 85 splits into 5 here and 80 below; a value without a case keeps r's own coordinate.
  switch (mode & kAlignHorizontal) {
    case kAlignLeftIn:
      x = to.x + dx;
      break;
    case kAlignRightIn:
      x = to.Right() - r.w - dx;
      break;
    case kAlignRightOut:
      x = to.Right() + dx;
      break;
    case kAlignLeftOut:
      x = to.x - r.w - dx;
      break;
    case kAlignHCentre:
      // The halving drops the remainder: to.x 10, to.w 101 and r.w 40 give 10 + 61 / 2 = 40.
      x = to.x + (to.w - r.w) / 2 + dx;
      break;
    case kAlignAbsoluteX:
      x = dx;
      break;
    case kAlignStretchRight:
      w = to.Right() - dx - r.x;
      break;
    default:
      break;
  }
  switch (mode & kAlignVertical) {
    case kAlignTopIn:
      y = to.y + dy;
      break;
    case kAlignBottomIn:
      y = to.Bottom() - r.h - dy;
      break;
    case kAlignBelow:
      y = to.Bottom() + dy;
      break;
    case kAlignAbove:
      y = to.y - r.h - dy;
      break;
    case kAlignVCentre:
      y = to.y + (to.h - r.h) / 2 + dy;
      break;
    default:
      break;
  }
  return MakeRect(x, y, w, r.h);
}
