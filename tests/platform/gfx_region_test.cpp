#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/region.h"

namespace gfx {
namespace {

struct Named {
  const char* name;
  Region r;
};

std::vector<Named> Shapes() {
  const Pt star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  const Pt ring_cw[] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
  Region hole =
      Region::Combine(Region(Box{0, 0, 12, 12}), Region(Box{4, 4, 8, 8}), Region::Op::kDiff);
  return {
      {"box", Region(Box{3, 2, 15, 9})},
      {"ellipse", Region::Ellipse(Box{1, 3, 18, 16})},
      {"star", Region::Polygon(star, Region::Fill::kAlternate)},
      {"round", Region::RoundRect(Box{0, 0, 20, 14}, 8, 6)},
      {"hole", hole},
      {"square", Region::Polygon(ring_cw, Region::Fill::kWinding)},
      {"empty", Region()},
  };
}

// Combining agrees, pixel by pixel, with the boolean operation on the two sets, and the result
// is in the same normal form whichever way it was reached.
TEST(GfxRegion, CombineAgreesWithPixels) {
  const auto shapes = Shapes();
  const struct {
    Region::Op op;
    bool (*f)(bool, bool);
  } ops[] = {
      {Region::Op::kAnd, [](bool a, bool b) { return a && b; }},
      {Region::Op::kOr, [](bool a, bool b) { return a || b; }},
      {Region::Op::kXor, [](bool a, bool b) { return a != b; }},
      {Region::Op::kDiff, [](bool a, bool b) { return a && !b; }},
  };
  for (const auto& a : shapes)
    for (const auto& b : shapes)
      for (const auto& op : ops) {
        const Region r = Region::Combine(a.r, b.r, op.op);
        for (int y = -2; y < 24; ++y)
          for (int x = -2; x < 24; ++x)
            ASSERT_EQ(r.Contains(x, y), op.f(a.r.Contains(x, y), b.r.Contains(x, y)))
                << a.name << " op " << int(op.op) << " " << b.name << " at " << x << "," << y;
        // Bounds are tight and Intersects agrees with the pixels.
        const Box bb = r.Bounds();
        if (!r.Empty()) {
          EXPECT_TRUE(r.Intersects(Box{bb.l, bb.t, bb.l + 1, bb.b}));
          EXPECT_TRUE(r.Intersects(Box{bb.r - 1, bb.t, bb.r, bb.b}));
          EXPECT_TRUE(r.Intersects(Box{bb.l, bb.t, bb.r, bb.t + 1}));
          EXPECT_TRUE(r.Intersects(Box{bb.l, bb.b - 1, bb.r, bb.b}));
        }
      }
  for (const auto& a : shapes) {
    EXPECT_EQ(Region::Combine(a.r, a.r, Region::Op::kOr), a.r) << a.name;
    for (const auto& b : shapes) {
      const Region back =
          Region::Combine(Region::Combine(a.r, b.r, Region::Op::kXor), b.r, Region::Op::kXor);
      EXPECT_EQ(back, a.r) << a.name << " xor " << b.name << " twice";
    }
  }
}

// The two fill rules differ only where the outline crosses itself: the centre of a star.
TEST(GfxRegion, PolygonFillRules) {
  const Pt star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  const Region alt = Region::Polygon(star, Region::Fill::kAlternate);
  const Region wind = Region::Polygon(star, Region::Fill::kWinding);
  EXPECT_FALSE(alt.Contains(10, 11));
  EXPECT_TRUE(wind.Contains(10, 11));
  EXPECT_TRUE(alt.Contains(10, 3));  // a point of the star
  EXPECT_TRUE(wind.Contains(10, 3));
  // The corners of a rectangle make exactly that rectangle.
  const Pt rect[] = {{2, 3}, {7, 3}, {7, 9}, {2, 9}};
  EXPECT_EQ(Region::Polygon(rect, Region::Fill::kAlternate), Region(Box{2, 3, 7, 9}));
  // Fewer than three points, or a flat outline, cover nothing.
  const Pt flat[] = {{0, 0}, {5, 0}, {9, 0}};
  EXPECT_TRUE(Region::Polygon(flat, Region::Fill::kWinding).Empty());
  EXPECT_TRUE(Region::Polygon(std::span<const Pt>(rect, 2), Region::Fill::kWinding).Empty());
}

// An ellipse fills its box symmetrically and touches all four sides.
TEST(GfxRegion, EllipseShape) {
  for (const Box box : {Box{0, 0, 10, 10}, Box{3, 1, 20, 8}, Box{0, 0, 1, 1}, Box{0, 0, 2, 7}}) {
    const Region e = Region::Ellipse(box);
    EXPECT_EQ(e.Bounds(), box) << box.l << "," << box.t << "," << box.r << "," << box.b;
    for (int y = box.t; y < box.b; ++y)
      for (int x = box.l; x < box.r; ++x) {
        const int mx = box.l + box.r - 1 - x, my = box.t + box.b - 1 - y;
        ASSERT_EQ(e.Contains(x, y), e.Contains(mx, y)) << x << "," << y;
        ASSERT_EQ(e.Contains(x, y), e.Contains(x, my)) << x << "," << y;
      }
  }
  const Region e = Region::Ellipse(Box{0, 0, 10, 10});
  EXPECT_FALSE(e.Contains(0, 0));
  EXPECT_TRUE(e.Contains(5, 5));
  EXPECT_TRUE(Region::Ellipse(Box{5, 5, 5, 9}).Empty());
}

TEST(GfxRegion, OffsetExcludeAndBoxes) {
  Region r(Box{0, 0, 6, 4});
  r.Exclude(Box{2, 1, 4, 3});
  r.Offset(10, 20);
  EXPECT_EQ(r.Bounds(), (Box{10, 20, 16, 24}));
  EXPECT_FALSE(r.Contains(12, 21));
  EXPECT_TRUE(r.Contains(11, 21));
  // Three bands: full row, the two sides, full row.
  const std::vector<Box> want = {
      {10, 20, 16, 21}, {10, 21, 12, 23}, {14, 21, 16, 23}, {10, 23, 16, 24}};
  EXPECT_EQ(r.Boxes(), want);
  const std::vector<Box> part = {{11, 22, 12, 23}, {14, 22, 15, 23}};
  EXPECT_EQ(r.Boxes(Box{11, 22, 15, 23}), part);
  EXPECT_FALSE(r.Intersects(Box{12, 21, 14, 23}));
}

}  // namespace
}  // namespace gfx
