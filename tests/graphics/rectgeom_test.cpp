/*
 * Checks the rectangle helpers against results worked out by hand. Align is run through a table of
 * its modes, and the other helpers share two overlapping rectangles.
 */
#include "graphics/rectgeom.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets a failed comparison print position and size in readable form.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

namespace {

TEST(RectGeometry, AlignEveryMode) {
  const Rect to = MakeRect(100, 200, 100, 50);  // right edge 200, bottom 250
  const Rect r = MakeRect(7, 9, 10, 20);
  // Offsets push inwards for the In modes and outwards for the Out modes: right in gives 200 - 10
  // - 3 = 187, left out 100 - 10 - 3 = 87. Centring adds the offset to the middle: 100 + 45 + 3 =
  // 148. One horizontal and one vertical mode can be added together, and mode 0 ignores the
  // offsets.
  struct Case {
    int mode, dx, dy;
    Rect want;
  } cases[] = {
      {kAlignLeftIn, 3, 0, MakeRect(103, 9, 10, 20)},
      {kAlignRightIn, 3, 0, MakeRect(187, 9, 10, 20)},
      {kAlignRightOut, 3, 0, MakeRect(203, 9, 10, 20)},
      {kAlignLeftOut, 3, 0, MakeRect(87, 9, 10, 20)},
      {kAlignHCentre, 3, 0, MakeRect(148, 9, 10, 20)},
      {kAlignAbsoluteX, 3, 0, MakeRect(3, 9, 10, 20)},
      {kAlignStretchRight, 3, 0, MakeRect(7, 9, 190, 20)},
      {kAlignTopIn, 0, 4, MakeRect(7, 204, 10, 20)},
      {kAlignBottomIn, 0, 4, MakeRect(7, 226, 10, 20)},
      {kAlignBelow, 0, 4, MakeRect(7, 254, 10, 20)},
      {kAlignAbove, 0, 4, MakeRect(7, 176, 10, 20)},
      {kAlignVCentre, 0, 4, MakeRect(7, 219, 10, 20)},
      {kAlignRightIn + kAlignBelow, 1, 2, MakeRect(189, 252, 10, 20)},
      {0, 5, 5, r},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Align(r, to, c.mode, c.dx, c.dy), c.want) << "mode " << c.mode;
  }
  // Centring both ways in a rectangle at the origin.
  EXPECT_EQ(Align(MakeRect(0, 0, 10, 10), MakeRect(0, 0, 100, 50), 5 + 80),
            MakeRect(45, 20, 10, 10));
  EXPECT_EQ(CentreIn(MakeRect(0, 0, 10, 10), MakeRect(0, 0, 100, 50)), MakeRect(45, 20, 10, 10));
}

TEST(RectGeometry, InflateOffsetIntersectUnion) {
  const Rect a = MakeRect(10, 10, 20, 10);
  const Rect b = MakeRect(25, 5, 10, 10);
  // By default each edge moves, so the width grows by twice the amount, 20 + 4 = 24; kInflateSize
  // keeps the corner and adds it once, giving 22.
  EXPECT_EQ(Inflate(a, 2, 3), MakeRect(8, 7, 24, 16));
  EXPECT_EQ(Inflate(a, -2, -3, kInflateBothSides), MakeRect(12, 13, 16, 4));
  EXPECT_EQ(Inflate(a, 2, 3, kInflateSize), MakeRect(10, 10, 22, 13));
  EXPECT_EQ(Offset(a, -5, 5), MakeRect(5, 15, 20, 10));
  EXPECT_EQ(MoveTo(a, 1, 2), MakeRect(1, 2, 20, 10));
  EXPECT_EQ(Intersection(a, b), MakeRect(25, 10, 5, 5));
  EXPECT_TRUE(Intersection(a, MakeRect(30, 10, 5, 5)).IsEmpty());  // touching is not meeting
  EXPECT_EQ(Union(a, b), MakeRect(10, 5, 25, 15));
  EXPECT_EQ(Union(MakeRect(0, 0, 0, 0), b), b);  // an empty rectangle adds nothing
  // Results beyond 16 bits are held at the limit instead of wrapping round.
  EXPECT_EQ(Offset(MakeRect(32000, 0, 10, 10), 1000, 0).x, 32767);
}

}  // namespace
