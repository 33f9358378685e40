#pragma once

#include "cutting/cut.h"

// The edge generators of the cut styles, each run once on a laid grid right after the rotations.
void CutClassic(CutResult* cut);
void CutStarry(CutResult* cut);
void CutStepsOrSquares(CutResult* cut, bool steps);
void CutDebris(CutResult* cut);

// Rectangles in int arithmetic (shapes near the picture's far edge may be grown past the 16-bit
// range while they are tested).
struct IRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive

  IRect() = default;
  IRect(const Rect& r) : x0(r.x), y0(r.y), x1(r.x + r.w), y1(r.y + r.h) {}  // NOLINT
  static IRect Xywh(int x, int y, int w, int h) {
    IRect r;
    r.x0 = x, r.y0 = y, r.x1 = x + w, r.y1 = y + h;
    return r;
  }
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool Intersects(const IRect& o) const {
    return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  IRect Grown(int m) const { return Xywh(x0 - m, y0 - m, W() + 2 * m, H() + 2 * m); }
  Rect ToRect() const;
};
