// The print layouts as numbers: the piece-sheet cells and pages, the picture block and its
// best fit.
#include "options/printlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SheetInput Pieces(int n, int side, gfx::Pt outline, int w = 2000, int h = 2800) {
  SheetInput in;
  in.usable_w = w;
  in.usable_h = h;
  in.piece_side = side;
  in.outlines.assign(static_cast<size_t>(n), outline);
  return in;
}

// Every piece lies on exactly one page, inside its cell and inside the page.
void ExpectTidy(const SheetInput& in, const SheetLayout& l) {
  ASSERT_EQ(l.places.size(), in.outlines.size());
  const double s = l.Scale();
  for (size_t i = 0; i < in.outlines.size(); i++) {
    SCOPED_TRACE(i);
    const gfx::Pt p = l.places[i];
    const int w = static_cast<int>(in.outlines[i].x * s + 0.5);
    const int h = static_cast<int>(in.outlines[i].y * s + 0.5);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + w, in.usable_w);
    EXPECT_LE(p.y + h, in.usable_h);
    const int cx = p.x / l.cell * l.cell, cy = p.y / l.cell * l.cell;
    EXPECT_LE(p.x + w, cx + l.cell);
    EXPECT_LE(p.y + h, cy + l.cell);
    EXPECT_GE(l.page_of[i], 0);
    EXPECT_LT(l.page_of[i], l.pages);
    if (i > 0) {
      EXPECT_GE(l.page_of[i], l.page_of[i - 1]);
    }
  }
}

TEST(SheetLayout, AtFullZoomEveryPuzzleFitsOnePageExactly) {
  // The search and the layout use the same sums: at 100 % there is never a second page, and
  // one pixel more per cell would need one.
  for (int n : {1, 2, 3, 7, 24, 35, 100, 150, 999, 1000, 1001}) {
    SCOPED_TRACE(n);
    const SheetInput in = Pieces(n, 60, {90, 90});
    const SheetLayout l = LayOutSheets(in, 100);
    EXPECT_EQ(l.pages, 1);
    ExpectTidy(in, l);
    const int bigger = l.cell + 1;
    const int cols = in.usable_w / bigger, rows = in.usable_h / bigger;
    if (n > 1) {
      EXPECT_LT(static_cast<int64_t>(cols) * rows, n);
    }
  }
}

TEST(SheetLayout, EdgeCasesAsATable) {
  struct Case {
    const char* name;
    int n, side;
    gfx::Pt outline;
    double zoom;
    int cell_board;  // expected
    double zoom_used;
    int min_pages;
  };
  const Case cases[] = {
      // A star's tabs reach past half a piece: the cell holds the largest outline, not 2b.
      {"starry outline larger than 2b", 20, 100, {216, 216}, 100, 216, 100, 1},
      {"classic outline inside 2b", 20, 100, {160, 150}, 100, 200, 100, 1},
      {"zoom 0 is 1 %", 20, 100, {160, 160}, 0, 200, 1, 1},
      {"a huge zoom is held where one cell fills the page", 20, 100, {160, 160}, 5000, 200, -1, 20},
      {"one piece gets one page-sized cell", 1, 100, {160, 160}, 100, 200, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SheetInput in = Pieces(c.n, c.side, c.outline);
    const SheetLayout l = LayOutSheets(in, c.zoom);
    EXPECT_EQ(l.cell_board, c.cell_board);
    if (c.zoom_used > 0) {
      EXPECT_DOUBLE_EQ(l.zoom, c.zoom_used);
    } else {
      EXPECT_DOUBLE_EQ(l.zoom, l.max_zoom);
      EXPECT_EQ(l.cell, 2000);
    }
    EXPECT_GE(l.pages, c.min_pages);
    EXPECT_GE(l.cell, 1);
    EXPECT_LE(l.cell, 2000);
    ExpectTidy(in, l);
    // No page starts empty: each holds the piece that opens it.
    for (int p = 0; p < l.pages; p++) {
      EXPECT_EQ(l.page_of[static_cast<size_t>(l.page_starts[static_cast<size_t>(p)])], p);
    }
  }
  const SheetLayout one = LayOutSheets(Pieces(1, 100, {160, 160}), 100);
  EXPECT_EQ(one.cell, 2000);
}

TEST(SheetLayout, LargePagesAtHighZoomKeepEveryPieceOnItsPage) {
  // A 600 dpi page is some 7000 pixels tall: places are whole 32-bit pixels of their own page.
  const SheetInput in = Pieces(500, 60, {100, 100}, 4800, 6600);
  const SheetLayout l = LayOutSheets(in, 300);
  ExpectTidy(in, l);
  int largest = 0;
  for (const gfx::Pt& p : l.places) largest = std::max(largest, p.y);
  EXPECT_GT(largest, 4000);
  EXPECT_GT(l.pages, 1);
}

TEST(PictureLayout, BestFitIsTheLargestWholeZoomThatFits) {
  PictureInput in;
  in.usable_w = 3000;
  in.usable_h = 2000;
  in.picture_w = 640;
  in.picture_h = 480;
  in.base_scale = 300.0 / 96;
  in.caption_h = 200;
  const double z = FitPictureZoom(in);
  const PictureLayout fit = LayOutPicture(in, z);
  EXPECT_LE(fit.frame.r, in.usable_w);
  EXPECT_LE(fit.caption.b, in.usable_h);
  const PictureLayout over = LayOutPicture(in, z + 1);
  EXPECT_TRUE(over.frame.r > in.usable_w || over.caption.b > in.usable_h);
  // The frame surrounds the picture by its width on every side; the caption lies below.
  EXPECT_EQ(fit.picture.l - fit.frame.l, fit.frame_w);
  EXPECT_EQ(fit.frame.b - fit.picture.b, fit.frame_w);
  EXPECT_GT(fit.caption.t, fit.frame.b);
  in.caption = false;
  in.frame = false;
  EXPECT_GT(FitPictureZoom(in), z);
}

}  // namespace
