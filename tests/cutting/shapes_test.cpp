/*
 * Checks the geometry of a cut by exact pixel values: first the grid of cells, then the rectangle,
 * tip and corners of one side's shape, then how a shape is recorded and trimmed against its
 * surroundings. LayGrid fills a CutResult, and AddSideShape and FitsBeside work on the pieces it
 * laid, so it has to succeed first. ShapeRect may draw from the generator that RandSeed resets, so
 * a test that expects a draw seeds it just before. Sides count 0 left, 1 top, 2 right, 3 bottom;
 * sense 1 sticks out of the piece and -1 cuts into it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "cutting/cut.h"
#include "cutting/random.h"

// Used by gtest to print mismatches. They stand outside the unnamed namespace so that lookup by
// argument type finds them from within gtest's own templates.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
}
std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << p.x << "," << p.y << ")";
}

namespace {

TEST(Grid, CellsTileThePictureExactly) {
  struct Case {
    int w, h, columns, rows;
  } cases[] = {
      {1, 1, 1, 1},         {640, 480, 1, 1},     {300, 200, 1, 7},      {300, 200, 7, 1},
      {101, 99, 2, 2},      {333, 217, 7, 5},     {1600, 1000, 100, 80}, {1920, 1080, 11, 7},
      {1920, 1080, 11, 11}, {5640, 3172, 97, 53}, {1000, 300, 3, 1},     {37, 23, 37, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.columns << "x" << c.rows);
    CutResult cut;
    ASSERT_TRUE(LayGrid(c.w, c.h, c.columns, c.rows, &cut).Ok());
    ASSERT_EQ(cut.pieces.size(), static_cast<size_t>(c.columns * c.rows));
    // x and y add up the sizes of the cells already passed, so a gap or overlap fails at the first
    // cell that does not start where the last one ended.
    int y = 0;
    for (int r = 0; r < c.rows; r++) {
      int x = 0;
      // The first cell of a row sets the height that the rest of the row must share.
      const int row_h = cut.pieces[r * c.columns].cell.h;
      for (int col = 0; col < c.columns; col++) {
        const int n = r * c.columns + col;
        const CutPiece& p = cut.pieces[n];
        ASSERT_EQ(p.cell.x, x) << "piece " << n;
        ASSERT_EQ(p.cell.y, y) << "piece " << n;
        ASSERT_EQ(p.cell.h, row_h) << "piece " << n;
        ASSERT_GT(p.cell.w, 0) << "piece " << n;
        EXPECT_EQ(p.outline, p.cell);
        EXPECT_EQ(p.neighbour[0], col > 0 ? n - 1 : -1);
        EXPECT_EQ(p.neighbour[1], r > 0 ? n - c.columns : -1);
        EXPECT_EQ(p.neighbour[2], col < c.columns - 1 ? n + 1 : -1);
        EXPECT_EQ(p.neighbour[3], r < c.rows - 1 ? n + c.columns : -1);
        x += p.cell.w;
      }
      ASSERT_EQ(x, c.w) << "row " << r << " ends short of the edge";
      ASSERT_GT(row_h, 0);
      y += row_h;
    }
    ASSERT_EQ(y, c.h) << "the last row ends short of the edge";
  }
}

TEST(Grid, WidthsFollowTheTruncatedFractions) {
  CutResult cut;
  ASSERT_TRUE(LayGrid(1000, 300, 3, 1, &cut).Ok());
  // Truncating 1000 / 3 and 2000 / 3 puts the inner borders at 333 and 666, which leaves 334 for
  // the last cell.
  EXPECT_EQ(cut.pieces[0].cell.w, 333);
  EXPECT_EQ(cut.pieces[1].cell.w, 333);
  EXPECT_EQ(cut.pieces[2].cell.w, 334);
  // The nominal size rounds halves away from zero: 1920 / 11 = 174.5..., 1081 / 2 = 540.5.
  ASSERT_TRUE(LayGrid(1920, 1081, 11, 2, &cut).Ok());
  EXPECT_EQ(cut.cell_width, 175);
  EXPECT_EQ(cut.cell_height, 541);
  // Eleven nominal widths would make 11 * 175 = 1925, so positions must come from the cells and
  // not from multiples of cell_width.
  EXPECT_EQ(cut.pieces[10].cell.x + cut.pieces[10].cell.w, 1920);
}

// Besides empty pictures and cells under one pixel, two larger grids must fail: a single cell
// 40000 wide, and 200 x 200 = 40000 pieces although each cell would still be 5 x 5.
TEST(Grid, RefusesGridsThatDoNotFit) {
  struct Case {
    int w, h, columns, rows;
  } cases[] = {
      {0, 100, 1, 1},   {100, 0, 1, 1},   {100, 100, 0, 1},   {100, 100, 1, 0},
      {10, 100, 11, 1}, {100, 10, 1, 11}, {40000, 100, 1, 1}, {1000, 1000, 200, 200},
  };
  for (const Case& c : cases) {
    CutResult cut;
    Status st = LayGrid(c.w, c.h, c.columns, c.rows, &cut);
    EXPECT_TRUE(st.Failed()) << c.w << "x" << c.h << " in " << c.columns << "x" << c.rows;
    st.Take();
  }
}

TEST(ShapeRect, SizesAndPlacesTabs) {
  const Rect cell{100, 50, 40, 30};
  struct Case {
    const char* what;
    int side, sense, mode;
    // Range of the shape's length as a fraction of its side; equal values fix it, and -1 for both
    // asks for the whole side.
    double f0, f1;
    int corner;
    Rect expected;
  } cases[] = {
      // Corner cap: the triangle's length on a horizontal side is capped at half the height,
      // and its base shifts away from corners 0 and 3.
      {"cap right out", 2, 1, kShapeCornerCap, 0, 0, -1, {139, 50, 15, 30}},
      {"cap bottom in, corner 0", 3, -1, kShapeCornerCap, 0, 0, 0, {100, 65, 30, 15}},
      {"cap bottom in, corner 2", 3, -1, kShapeCornerCap, 0, 0, 2, {110, 65, 30, 15}},
      {"full length top out", 1, 1, kShapeFullLength, 0.5, 0.5, -1, {110, 32, 19, 19}},
      {"whole side left in", 0, -1, kShapeHalfLength, -1, -1, -1, {100, 51, 14, 27}},
      {"whole side bottom out", 3, 1, kShapeHalfLength, -1, -1, -1, {101, 79, 37, 19}},
      {"whole side right in", 2, -1, kShapeHalfLength, -1, -1, -1, {126, 51, 14, 27}},
  };
  for (const Case& c : cases) {
    // Full length on the top: 40 * 0.5 = 20 is made odd, 19, and the depth equals it. The
    // rectangle covers rows 32 to 50, so it shares row 50 with the cell. Half length on the whole
    // bottom side: 37 long and 37 / 2 = 18.5, rounded to 19, deep.
    EXPECT_EQ(ShapeRect(cell, c.side, c.sense, c.mode, c.f0, c.f1, c.corner), c.expected) << c.what;
  }
}

TEST(ShapeRect, RangeDrawsOneValueInHundredths) {
  // Rand(40) after seed 1 is 5540 % 40 = 20, so the fraction is 0.35 + 0.20 = 0.55: 30 * 0.55
  // rounds to 17 (a half, away from zero) and 40 * 0.55 to 22, made odd: 21.
  const Rect cell{100, 50, 40, 30};
  RandSeed(1);
  // The depth is 17 / 2 = 8.5, rounded to 9, and the start is 50 + (30 - 17) / 2 = 56, with the
  // half dropped.
  EXPECT_EQ(ShapeRect(cell, 2, 1, kShapeHalfLength, 0.35, 0.75, -1), (Rect{139, 56, 9, 17}));
  EXPECT_EQ(Rand(1000), 221838220 % 1000) << "exactly one value was drawn";
  RandSeed(1);
  EXPECT_EQ(ShapeRect(cell, 3, -1, kShapeHalfLength, 0.35, 0.75, -1), (Rect{109, 69, 21, 11}));
  // Seeding again makes 5540 the next value, so the Rand call below sees it only if ShapeRect drew
  // nothing.
  RandSeed(1);
  ShapeRect(cell, 1, 1, kShapeFullLength, 0.5, 0.5, -1);
  EXPECT_EQ(Rand(1000), 5540 % 1000) << "a fixed fraction draws nothing";
}

TEST(TipPoint, PointsWhereTheShapePoints) {
  const Rect r{10, 20, 7, 5};
  struct Case {
    int side, sense;
    Point expected;
  } cases[] = {
      {0, 1, {10, 22}}, {0, -1, {16, 22}}, {1, 1, {13, 20}}, {1, -1, {13, 24}},
      {2, 1, {16, 22}}, {2, -1, {10, 22}}, {3, 1, {13, 24}}, {3, -1, {13, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TipPoint(r, c.side, c.sense), c.expected)
        << "side " << c.side << " sense " << c.sense;
  }
  // Corners run clockwise from the upper left and name pixels inside the rectangle: the right one
  // is 10 + 7 - 1 = 16, not 17.
  EXPECT_EQ(Corner(r, 0), (Point{10, 20}));
  EXPECT_EQ(Corner(r, 1), (Point{16, 20}));
  EXPECT_EQ(Corner(r, 2), (Point{16, 24}));
  EXPECT_EQ(Corner(r, 3), (Point{10, 24}));
}

TEST(AddSideShape, StoresBothSidesOnceAndGrowsTheOutline) {
  CutResult cut;
  ASSERT_TRUE(LayGrid(100, 80, 2, 2, &cut).Ok());  // cells 50 x 40
  const Rect tab{49, 10, 10, 20};
  EXPECT_TRUE(AddSideShape(&cut, 0, 2, 1, tab, Point{58, 20}, kEdgePoint));
  const CutPiece& a = cut.pieces[0];
  const CutPiece& b = cut.pieces[1];
  ASSERT_TRUE(a.HasShape(2));
  ASSERT_TRUE(b.HasShape(0));
  EXPECT_NE(a.edge[2], b.edge[0]) << "each side owns its own edge entry";
  EXPECT_EQ(cut.ShapeOf(0, 2), tab);
  EXPECT_EQ(cut.ShapeOf(1, 0), tab);
  EXPECT_EQ(a.sense[2], 1);
  EXPECT_EQ(b.sense[0], -1);
  EXPECT_EQ(b.anchor[0], (Point{58, 20}));
  EXPECT_EQ(b.style[0], kEdgePoint);
  // The tab starts on the cell's last column, 49, and ends at 58, so the outline becomes 59 wide
  // and not 60.
  EXPECT_EQ(a.outline, (Rect{0, 0, 59, 40}));
  EXPECT_EQ(b.outline, b.cell) << "a blank does not grow the outline";

  EXPECT_FALSE(AddSideShape(&cut, 0, 2, -1, tab, Point{}, kEdgeTab)) << "side already shaped";
  EXPECT_FALSE(AddSideShape(&cut, 1, 0, 1, tab, Point{}, kEdgeTab)) << "neighbour's side too";
  EXPECT_FALSE(AddSideShape(&cut, 0, 0, 1, tab, Point{}, kEdgeTab)) << "border side";
  EXPECT_FALSE(AddSideShape(&cut, 0, 1, 1, tab, Point{}, kEdgeTab)) << "border side";
  // The four refused calls must leave no entry behind; the two edges are those of the one accepted
  // shape.
  EXPECT_EQ(cut.edges.size(), 2u);
  EXPECT_EQ(cut.mended, 0);
}

// Trimming still counts as success, but mended goes up by one. In the first case the neighbour
// spans x 50 to 99 and half its depth ends at 74, so the width drops from 80 to 75 - 49 = 26 and
// the tip moves to 74. A blank points into its own piece, so there the owner's cell sets the
// limit.
TEST(AddSideShape, PullsBackShapesThatWouldReachAThirdPiece) {
  struct Case {
    const char* what;
    int piece, side, sense;
    Rect rect;
    Point anchor;
    Rect expected;
    Point expected_anchor;
  } cases[] = {
      // Cut back to half the depth of the cell it points into, its tip with it.
      {"tab through the whole neighbour into the next piece",
       0,
       2,
       1,
       {49, 10, 80, 20},
       {128, 20},
       {49, 10, 26, 20},
       {74, 20}},
      {"blank through the whole owner",
       1,
       0,
       -1,
       {45, 10, 70, 20},
       {114, 20},
       {45, 10, 30, 20},
       {74, 20}},
      {"bottom tab through the row below",
       0,
       3,
       1,
       {10, 39, 21, 60},
       {20, 98},
       {10, 39, 21, 21},
       {20, 59}},
      // Along the border only the part outside the owner's row goes.
      {"knob hanging below its row", 0, 2, 1, {45, 30, 11, 21}, {0, 0}, {45, 30, 11, 10}, {0, 0}},
  };
  for (const Case& c : cases) {
    CutResult cut;
    ASSERT_TRUE(LayGrid(150, 80, 3, 2, &cut).Ok());  // cells 50 x 40
    // Only the knob case has a zero anchor, since a knob has no tip to pull back.
    int style = c.anchor.x ? kEdgePoint : kEdgeKnob;
    ASSERT_TRUE(AddSideShape(&cut, c.piece, c.side, c.sense, c.rect, c.anchor, style)) << c.what;
    EXPECT_EQ(cut.ShapeOf(c.piece, c.side), c.expected) << c.what;
    EXPECT_EQ(cut.pieces[c.piece].anchor[c.side], c.expected_anchor) << c.what;
    EXPECT_EQ(cut.mended, 1) << c.what;
  }
  CutResult cut;
  ASSERT_TRUE(LayGrid(100, 80, 2, 2, &cut).Ok());
  EXPECT_FALSE(AddSideShape(&cut, 0, 2, 1, Rect{49, 10, 0, 20}, Point{}, kEdgePoint))
      << "an empty shape leaves the side straight";
  EXPECT_FALSE(cut.pieces[0].HasShape(2));
}

// FitsBeside returns true when it had to trim, and shortens the rectangle in place. Rows 20 to 34
// meet the grown tab at row 31, which leaves 31 - 20 = 11; rows 35 to 38 lie wholly inside it, so
// nothing remains and the size becomes 0 x 0. With steps false, a blank beside a tab is spared
// this margin, while two tabs still keep it.
TEST(FitsBeside, TrimsTabsAwayFromNearbyShapes) {
  // Cells 50 x 40, so the margin is (50 + 40 / 2) / 8 = 8. Piece 0 already has a tab on its
  // bottom side at (40, 39, 10, 10), grown by the margin to x 32 ... 57, y 31 ... 56.
  struct Case {
    const char* what;
    int sense;
    Rect candidate;
    bool steps;
    bool conflict;
    Rect result;
  } cases[] = {
      {"clear of the tab", 1, {49, 5, 10, 15}, true, false, {49, 5, 10, 15}},
      {"lower end trimmed", 1, {49, 20, 10, 15}, true, true, {49, 20, 10, 11}},
      {"inside the margin on both ends", 1, {49, 35, 10, 4}, true, true, {49, 35, 0, 0}},
      {"blank beside a tab, steps margin", -1, {41, 20, 10, 15}, true, true, {41, 20, 10, 11}},
      {"blank beside a tab, squares margin", -1, {41, 20, 10, 15}, false, false, {41, 20, 10, 15}},
      {"tab beside a tab, squares margin", 1, {49, 20, 10, 15}, false, true, {49, 20, 10, 11}},
  };
  for (const Case& c : cases) {
    CutResult cut;
    ASSERT_TRUE(LayGrid(100, 80, 2, 2, &cut).Ok());
    ASSERT_TRUE(AddSideShape(&cut, 0, 3, 1, Rect{40, 39, 10, 10}, Point{}, kEdgeTab));
    // A copy, because FitsBeside changes the rectangle it is given.
    Rect r = c.candidate;
    EXPECT_EQ(FitsBeside(cut, 0, 2, c.sense, &r, c.steps), c.conflict) << c.what;
    EXPECT_EQ(r, c.result) << c.what;
  }
}

TEST(FitsBeside, ChecksTheNeighboursShapesToo) {
  CutResult cut;
  ASSERT_TRUE(LayGrid(100, 80, 2, 2, &cut).Ok());
  // The right neighbour's bottom tab at (60, 39, 10, 10) grows to x 52 ... 77: a tab sticking
  // into the neighbour from x 49 ... 58 loses its part from x 52 on, across the border.
  ASSERT_TRUE(AddSideShape(&cut, 1, 3, 1, Rect{60, 39, 10, 10}, Point{}, kEdgeTab));
  Rect r{49, 30, 10, 8};
  EXPECT_TRUE(FitsBeside(cut, 0, 2, 1, &r, true));
  // Here the depth is cut and not the length: 52 - 49 = 3 columns stay, and the height keeps its 8
  // rows.
  EXPECT_EQ(r, (Rect{49, 30, 3, 8}));
}

}  // namespace
