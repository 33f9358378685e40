#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "graphics/dc.h"

namespace {

CutResult Cut(int w, int h, int columns, int rows, int style, uint32_t seed,
              bool no_rotate = false) {
  CutParams p;
  p.width = w, p.height = h, p.columns = columns, p.rows = rows;
  p.style = style;
  p.seed = seed;
  p.no_rotate = no_rotate;
  CutResult cut;
  Status st = CutPieces(p, &cut);
  EXPECT_TRUE(st.Ok()) << st.Detail();
  st.Take();
  return cut;
}

std::map<int, std::pair<int, int>> ByColumn(const std::vector<PixelSpan>& spans) {
  std::map<int, std::pair<int, int>> out;
  for (const PixelSpan& s : spans) out[s.x] = {s.y0, s.y1};
  return out;
}

TEST(ShapePixels, ExactSetsOfSmallShapes) {
  using Columns = std::map<int, std::pair<int, int>>;
  std::vector<PixelSpan> spans;
  struct Case {
    const char* name;
    int kind;  // EdgeStyle
    Rect rect;
    Point anchor;
    bool vertical;
    Columns expected;
  } cases[] = {
      {"knob 11 x 9: full centre, steps of one row at the ends",
       kEdgeKnob,
       {0, 0, 11, 9},
       {},
       false,
       {{0, {2, 6}},
        {1, {1, 7}},
        {2, {0, 8}},
        {3, {0, 8}},
        {4, {0, 8}},
        {5, {0, 8}},
        {6, {0, 8}},
        {7, {0, 8}},
        {8, {0, 8}},
        {9, {1, 7}},
        {10, {2, 6}}}},
      {"knob 5 x 5",
       kEdgeKnob,
       {10, 20, 5, 5},
       {},
       false,
       {{10, {21, 23}}, {11, {20, 24}}, {12, {20, 24}}, {13, {20, 24}}, {14, {21, 23}}}},
      {"tab", kEdgeTab, {3, 4, 2, 3}, {}, false, {{3, {4, 6}}, {4, {4, 6}}}},
      {"point right from a column base",
       kEdgePoint,
       {0, 0, 5, 9},
       {4, 4},
       true,
       {{0, {0, 8}}, {1, {1, 7}}, {2, {2, 6}}, {3, {3, 5}}, {4, {4, 4}}}},
      {"point with an odd rise steps evenly",
       kEdgePoint,
       {0, 0, 4, 7},
       {3, 3},
       true,
       {{0, {0, 6}}, {1, {1, 5}}, {2, {2, 4}}, {3, {3, 3}}}},
      {"point left: the base is the far column",
       kEdgePoint,
       {0, 0, 4, 7},
       {0, 3},
       true,
       {{3, {0, 6}}, {2, {1, 5}}, {1, {2, 4}}, {0, {3, 3}}}},
      {"point down from a row base",
       kEdgePoint,
       {0, 0, 7, 4},
       {3, 3},
       false,
       {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 2}}, {3, {0, 3}}, {4, {0, 2}}, {5, {0, 1}}, {6, {0, 0}}}},
      {"corner point: one edge runs straight down",
       kEdgePoint,
       {0, 0, 5, 3},
       {4, 2},
       false,
       {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 1}}, {3, {0, 2}}, {4, {0, 2}}}},
  };
  for (const Case& c : cases) {
    if (c.kind == kEdgeKnob) {
      KnobPixels(c.rect, false, &spans);
    } else if (c.kind == kEdgeTab) {
      TabPixels(c.rect, &spans);
    } else {
      PointPixels(c.rect, c.anchor, c.vertical, &spans);
    }
    EXPECT_EQ(ByColumn(spans), c.expected) << c.name;
  }

  // A transposed knob is the same set with rows and columns exchanged.
  KnobPixels(Rect{0, 0, 9, 11}, true, &spans);
  EXPECT_EQ(ByColumn(spans), cases[0].expected);
}

TEST(ShapePixels, KnobsHaveNoGapsAtAnySize) {
  std::vector<PixelSpan> spans;
  for (int w = 3; w <= 41; w += 2) {
    for (int h = 3; h <= 41; h += 2) {
      KnobPixels(Rect{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)}, false, &spans);
      auto cols = ByColumn(spans);
      ASSERT_EQ(static_cast<int>(cols.size()), w) << w << " x " << h;
      EXPECT_EQ(cols[w / 2], std::make_pair(0, h - 1)) << w << " x " << h;
      for (int x = 0; x + 1 < w; x++) {
        // Neighbouring columns overlap by at least one row: the outline is 4-connected.
        ASSERT_LE(cols[x + 1].first, cols[x].second) << w << " x " << h << " column " << x;
        ASSERT_LE(cols[x].first, cols[x + 1].second) << w << " x " << h << " column " << x;
        ASSERT_EQ(cols[x], cols[w - 1 - x]) << "mirrored " << w << " x " << h;
      }
    }
  }
}

TEST(ShapePixels, ShapesAreTheSameWhereverTheyLie) {
  // A blank in one slot and the matching tab in another must be the same pixels, also where a
  // slot's shape reaches past the sheet's edge into negative coordinates.
  struct Case {
    int kind;
    Rect rect;
    Point anchor;
    bool vertical;
  } cases[] = {
      {kEdgeKnob, {0, 0, 14, 11}, {}, false},        {kEdgeKnob, {0, 0, 9, 12}, {}, false},
      {kEdgePoint, {0, 0, 40, 20}, {39, 19}, false}, {kEdgePoint, {0, 0, 84, 42}, {83, 41}, false},
      {kEdgePoint, {0, 0, 21, 37}, {20, 18}, true},  {kEdgePoint, {0, 0, 7, 30}, {0, 11}, true},
  };
  auto pixels = [](const Case& c, int dx, int dy, bool transposed) {
    const Rect r{static_cast<int16_t>(c.rect.x + dx), static_cast<int16_t>(c.rect.y + dy), c.rect.w,
                 c.rect.h};
    const Point a{static_cast<int16_t>(c.anchor.x + dx), static_cast<int16_t>(c.anchor.y + dy)};
    std::vector<PixelSpan> spans;
    if (c.kind == kEdgeKnob) {
      KnobPixels(r, transposed, &spans);
    } else {
      PointPixels(r, a, c.vertical, &spans);
    }
    std::map<int, std::pair<int, int>> moved;
    // A transposed knob's runs are rows: x is then the row.
    const bool rows = transposed && c.kind == kEdgeKnob;
    const int along = rows ? dy : dx, across = rows ? dx : dy;
    for (const PixelSpan& s : spans) moved[s.x - along] = {s.y0 - across, s.y1 - across};
    return moved;
  };
  for (const Case& c : cases) {
    for (bool transposed : {false, true}) {
      const auto home = pixels(c, 500, 300, transposed);
      for (int d : {-41, -7, -1, 0, 3}) {
        EXPECT_EQ(pixels(c, d, d, transposed), home)
            << "kind " << c.kind << " " << c.rect.w << " x " << c.rect.h << " moved by " << d;
      }
    }
  }
}

// Every picture pixel covered by exactly one piece's mask when all pieces lie at home.
TEST(Sheets, MasksAtHomeCoverThePictureExactlyOnce) {
  struct Grid {
    int w, h, columns, rows;
    std::vector<uint32_t> seeds;
  } grids[] = {{200, 150, 1, 1, {3}},    {600, 90, 7, 1, {3, 4}},  {90, 600, 1, 7, {3, 4}},
               {200, 160, 2, 2, {3, 4}}, {333, 217, 7, 5, {3, 4}}, {1000, 700, 9, 7, {3, 4}},
               {800, 100, 4, 2, {3, 4}}, {100, 800, 2, 4, {3, 4}}, {1600, 1000, 100, 80, {3}}};
  for (const Grid& g : grids) {
    for (int style = 0; style < kCutStyleCount; style++) {
      for (uint32_t seed : g.seeds) {
        const std::string label = std::to_string(g.columns) + "x" + std::to_string(g.rows) +
                                  " style " + std::to_string(style) + " seed " +
                                  std::to_string(seed);
        CutResult cut = Cut(g.w, g.h, g.columns, g.rows, style, seed);
        PieceSheets sheets;
        ASSERT_TRUE(sheets.Build(cut, nullptr, false, kBevelTinted).Ok()) << label;
        std::vector<uint8_t> count(static_cast<size_t>(g.w) * g.h, 0);
        int stray = 0, specks = 0;
        for (int n = 0; n < sheets.Count(); n++) {
          const Rect& o = sheets.Piece(n).outline;
          const Point off = sheets.Offset(n);
          for (int y = o.y; y < o.Bottom(); y++) {
            for (int x = o.x; x < o.Right(); x++) {
              if (sheets.MaskPixel(x, y) != kMaskInside) continue;
              const int px = x - off.x, py = y - off.y;
              if (px < 0 || py < 0 || px >= g.w || py >= g.h) {
                stray++;
                continue;
              }
              count[static_cast<size_t>(py) * g.w + px]++;
            }
          }
          // A cell's corner pixel kept by a piece whose blanks took everything around it.
          const Rect& c = sheets.Piece(n).cell;
          for (int k = 0; k < 4; k++) {
            const Point at = Corner(c, k);
            auto in = [&](int x, int y) {
              return o.Contains(x, y) && sheets.MaskPixel(x, y) == kMaskInside;
            };
            if (in(at.x, at.y) && c.w > 1 && c.h > 1 && !in(at.x - 1, at.y) &&
                !in(at.x + 1, at.y) && !in(at.x, at.y - 1) && !in(at.x, at.y + 1)) {
              specks++;
            }
          }
        }
        EXPECT_EQ(stray, 0) << label << ": pixels outside the picture";
        EXPECT_EQ(specks, 0) << label << ": lone corner pixels";
        int gaps = 0, doubles = 0, first = -1;
        for (size_t i = 0; i < count.size(); i++) {
          if (count[i] == 1) continue;
          (count[i] == 0 ? gaps : doubles)++;
          if (first < 0) first = static_cast<int>(i);
        }
        EXPECT_EQ(gaps + doubles, 0)
            << label << ": " << gaps << " gaps, " << doubles << " overlaps, first at ("
            << first % g.w << ", " << first / g.w << ")";
      }
    }
  }
}

// A piece's slot: its outline box, grown to the square that holds every rotation when pieces
// may turn.
Rect SlotOf(const PieceShape& p, bool no_rotate) {
  const int16_t side = std::max(p.outline.w, p.outline.h);
  return no_rotate ? p.outline : Rect{p.outline.x, p.outline.y, side, side};
}

TEST(Sheets, SlotsHoldEveryRotationOnlyWhenPiecesTurn) {
  // Cells of 100 x 40: outlines wider than tall.
  for (bool no_rotate : {true, false}) {
    CutResult cut = Cut(200, 120, 2, 3, kCutClassic, 5, no_rotate);
    PieceSheets sheets;
    ASSERT_TRUE(sheets.Build(cut, nullptr, no_rotate, kBevelNone).Ok());
    int largest = 0;
    for (const CutPiece& p : cut.pieces) {
      largest = std::max({largest, static_cast<int>(p.outline.w), static_cast<int>(p.outline.h)});
    }
    EXPECT_EQ(sheets.MaxOutline(), largest);
    // Every piece fits its slot, which is its own outline box without turning and the square
    // of it with turning; slots never share pixels.
    std::vector<Rect> slots;
    for (int n = 0; n < sheets.Count(); n++) slots.push_back(SlotOf(sheets.Piece(n), no_rotate));
    for (int n = 0; n < sheets.Count(); n++) {
      const Rect& s = slots[n];
      EXPECT_GE(s.x, 0);
      EXPECT_GE(s.y, 0);
      EXPECT_LE(s.Right(), sheets.Width());
      EXPECT_LE(s.Bottom(), sheets.Height());
      for (int m = 0; m < n; m++) EXPECT_FALSE(s.Intersects(slots[m])) << n << " " << m;
    }
    // Slots cut to the piece refuse a turn that would overrun them.
    if (no_rotate) {
      EXPECT_FALSE(sheets.Turn(0, 1));
      EXPECT_EQ(sheets.Piece(0).rotation, 0);
    }
    // Turned a quarter, a piece still lies inside its slot.
    for (int n = 0; n < sheets.Count() && !no_rotate; n++) {
      sheets.Turn(n, 1);
      const Rect& o = sheets.Piece(n).outline;
      EXPECT_LE(o.Right(), slots[n].Right());
      EXPECT_LE(o.Bottom(), slots[n].Bottom());
    }
  }
}

TEST(Sheets, SlotsArePackedTightly) {
  // The sheet is hardly bigger than its slots together, whatever the style and turning.
  for (int style : {kCutClassic, kCutStarry, kCutDebris, kCutSquares}) {
    for (bool no_rotate : {true, false}) {
      CutResult cut = Cut(1600, 1000, 40, 25, style, 7, no_rotate);
      PieceSheets sheets;
      ASSERT_TRUE(sheets.Build(cut, nullptr, no_rotate, kBevelNone).Ok());
      double slots = 0;
      for (int n = 0; n < sheets.Count(); n++) {
        const Rect s = SlotOf(sheets.Piece(n), no_rotate);
        slots += static_cast<double>(s.w) * s.h;
      }
      const double sheet = static_cast<double>(sheets.Width()) * sheets.Height();
      EXPECT_LT(sheet, 1.1 * slots) << "style " << style << " no_rotate " << no_rotate;
      // The mask sheet is one bit per pixel.
      EXPECT_TRUE(sheets.Mask().IsMono());
    }
  }
}

TEST(Sheets, MosaicMasksAreTheCellsAndImagesThePicture) {
  CutResult cut = Cut(60, 40, 3, 2, kCutMosaic, 1);
  BmpMem picture(nullptr, 60, 40);
  ASSERT_TRUE(picture.Ok());
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < 60; x++) picture.Row32(y)[x] = gfx::MakePixel(x * 4, y * 6, 99);
  }
  PieceSheets sheets;
  ASSERT_TRUE(sheets.Build(cut, &picture, false, kBevelNone).Ok());
  for (int n = 0; n < 6; n++) {
    const PieceShape& p = sheets.Piece(n);
    EXPECT_EQ(p.outline, p.cell);
    const Point off = sheets.Offset(n);
    for (int y = p.outline.y; y < p.outline.Bottom(); y++) {
      for (int x = p.outline.x; x < p.outline.Right(); x++) {
        ASSERT_EQ(sheets.MaskPixel(x, y), kMaskInside) << n;
        ASSERT_EQ(sheets.Image().Row32(y)[x] & 0xFFFFFF, picture.Row32(y - off.y)[x - off.x]);
      }
    }
  }
}

TEST(Sheets, TabsAndBlanksMeetingInACornerGiveItToOnePiece) {
  // A tab sticking out at the top (direction 1) crosses the cell's top row together with a
  // blank cutting in at the left (direction 0, drawn before it) and one at the right
  // (direction 2, drawn after it). The blanks keep the crossing on the row whichever comes
  // later: the neighbours whose tabs fill them own those pixels.
  BmpMem mask(nullptr, 40, 40);
  ASSERT_TRUE(mask.Ok());
  PieceShape p;
  p.cell = Rect{10, 10, 20, 20};
  p.outline = Rect{10, 5, 20, 25};
  p.side[0] = {-1, kEdgeTab, Rect{10, 10, 6, 8}, {}, false, {}};
  p.side[1] = {+1, kEdgeTab, Rect{10, 5, 20, 6}, {}, false, {}};
  p.side[2] = {-1, kEdgeTab, Rect{24, 10, 6, 8}, {}, false, {}};
  for (int y = 0; y < 40; y++) std::fill(mask.Row32(y), mask.Row32(y) + 40, kMaskOutside);
  DrawMask(mask, p, true);
  auto at = [&](int x, int y) { return mask.Row32(y)[x] & 0xFFFFFF; };
  struct Case {
    int x, y;
    uint32_t expected;
    const char* name;
  } cases[] = {
      {12, 10, kMaskOutside, "left blank on the top row"},
      {12, 11, kMaskOutside, "left blank"},
      {26, 10, kMaskOutside, "right blank on the top row"},
      {26, 9, kMaskInside, "tab beyond the cell"},
      {12, 9, kMaskInside, "tab beyond the cell"},
      {20, 10, kMaskInside, "top row between the blanks"},
      {20, 15, kMaskInside, "cell"},
      {20, 4, kMaskOutside, "above the tab"},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.name;

  // Turned a quarter, side 1's tab faces right and side 0's blank faces up; the mask follows
  // the board directions.
  PieceShape turned;
  turned.rotation = 1;
  turned.cell = Rect{10, 10, 20, 20};
  turned.outline = Rect{10, 10, 25, 20};
  turned.side[0] = {-1, kEdgeTab, Rect{10, 10, 20, 6}, {}, false, {}};
  turned.side[1] = {+1, kEdgeTab, Rect{29, 10, 6, 20}, {}, false, {}};
  DrawMask(mask, turned, true);
  EXPECT_EQ(at(31, 20), kMaskInside);
  EXPECT_EQ(at(20, 12), kMaskOutside);
  EXPECT_EQ(at(20, 20), kMaskInside);
}

TEST(Bevel, LevelsFollowTheDirectionOfTheBorder) {
  struct Case {
    const char* name;
    int dx, dy;  // direction of the walk, the piece on its right
    int level;
  } cases[] = {
      {"top, walked rightwards: light", 1, 0, 192},  {"left, walked upwards: light", 0, -1, 192},
      {"right, walked downwards: dark", 0, 1, 64},   {"bottom, walked leftwards: dark", -1, 0, 64},
      {"upper left diagonal: lightest", 1, -1, 255}, {"lower right diagonal: darkest", -1, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentLevel(0, 0, c.dx, c.dy, 0), c.level) << c.name;
    // The other base turns light into dark.
    EXPECT_EQ(SegmentLevel(0, 0, c.dx, c.dy, 128) >= 192, c.level <= 64) << c.name;
  }
  // Every direction gives a level in one of the two bands.
  for (int a = 0; a < 360; a += 5) {
    const double r = a * 3.14159265358979 / 180;
    const int level = SegmentLevel(0, 0, static_cast<int>(1000 * std::cos(r)),
                                   static_cast<int>(1000 * std::sin(r)), 0);
    EXPECT_TRUE((level >= 0 && level <= 64) || (level >= 192 && level <= 255)) << a;
  }

  const uint32_t pixel = gfx::MakePixel(100, 50, 200);
  EXPECT_EQ(BevelPixel(pixel, 128, kBevelTinted), pixel) << "128 is neutral";
  EXPECT_EQ(BevelPixel(pixel, 64, kBevelTinted), gfx::MakePixel(50, 25, 100));
  EXPECT_EQ(BevelPixel(pixel, 192, kBevelTinted), gfx::MakePixel(150, 75, 255));
  EXPECT_EQ(BevelPixel(pixel, 64, kBevelGrey), gfx::MakePixel(64, 64, 64));
  EXPECT_EQ(BevelPixel(pixel, 64, kBevelNone), pixel);
  // A black pixel still shows its highlight.
  EXPECT_GT(gfx::RedOf(BevelPixel(0, 255, kBevelTinted)), 64);
}

}  // namespace

namespace {

int InsideCount(const PieceSheets& s, int n) {
  const Rect& o = s.Piece(n).outline;
  int count = 0;
  for (int y = o.y; y < o.Bottom(); y++) {
    for (int x = o.x; x < o.Right(); x++) count += s.MaskPixel(x, y) == kMaskInside;
  }
  return count;
}

TEST(Sheets, TurnedPiecesShowThePictureExactlyWhereTheirMaskIs) {
  for (int style : {kCutClassic, kCutStarry, kCutSteps, kCutDebris}) {
    CutResult cut = Cut(300, 200, 5, 4, style, 17);
    BmpMem picture(nullptr, 300, 200);
    ASSERT_TRUE(picture.Ok());
    for (int y = 0; y < 200; y++) {
      for (int x = 0; x < 300; x++) picture.Row32(y)[x] = gfx::MakePixel(1 + x % 250, 1 + y, 7);
    }
    PieceSheets sheets;
    ASSERT_TRUE(sheets.Build(cut, &picture, false, kBevelNone).Ok());
    const int n = 6;  // an inner piece
    const PieceShape home = sheets.Piece(n);
    const int home_count = InsideCount(sheets, n);
    for (int turn = 1; turn <= 4; turn++) {
      sheets.Turn(n, 1);
      const PieceShape& p = sheets.Piece(n);
      EXPECT_EQ(p.rotation, turn % 4);
      EXPECT_EQ(p.cell.w, turn % 2 ? home.cell.h : home.cell.w) << "style " << style;
      EXPECT_EQ(p.outline.x, home.outline.x);
      // Black outside the mask, picture inside it.
      for (int y = p.outline.y; y < p.outline.Bottom(); y++) {
        for (int x = p.outline.x; x < p.outline.Right(); x++) {
          const bool in = sheets.MaskPixel(x, y) == kMaskInside;
          ASSERT_EQ(in, (sheets.Image().Row32(y)[x] & 0xFFFFFF) != 0)
              << "style " << style << " turn " << turn << " at " << x << ", " << y;
        }
      }
      // Knobs and rectangles turn without losing a pixel.
      if (style == kCutClassic || style == kCutSteps) {
        EXPECT_EQ(InsideCount(sheets, n), home_count) << "style " << style << " turn " << turn;
      }
    }
    const PieceShape& back = sheets.Piece(n);
    EXPECT_EQ(back.cell, home.cell);
    EXPECT_EQ(back.outline, home.outline);
    for (int s = 0; s < 4; s++) {
      EXPECT_EQ(back.side[s].rect, home.side[s].rect);
      EXPECT_EQ(back.side[s].anchor, home.side[s].anchor);
    }
    EXPECT_EQ(InsideCount(sheets, n), home_count);
  }
}

TEST(Sheets, DrawnAsCutEqualsTurnedAfterwards) {
  CutResult cut = Cut(400, 300, 6, 5, kCutClassic, 23);
  PieceSheets direct, turned;
  ASSERT_TRUE(direct.Build(cut, nullptr, false, kBevelTinted, true).Ok());
  ASSERT_TRUE(turned.Build(cut, nullptr, false, kBevelTinted).Ok());
  turned.TurnAsCut(cut);
  ASSERT_EQ(direct.Width(), turned.Width());
  ASSERT_EQ(direct.Height(), turned.Height());
  for (int y = 0; y < direct.Height(); y++) {
    for (int x = 0; x < direct.Width(); x++) {
      ASSERT_EQ(direct.MaskPixel(x, y), turned.MaskPixel(x, y)) << x << ", " << y;
      ASSERT_EQ(direct.Image().Row32(y)[x], turned.Image().Row32(y)[x]) << x << ", " << y;
    }
  }
  for (int n = 0; n < direct.Count(); n++)
    EXPECT_EQ(direct.Piece(n).rotation, cut.pieces[n].rotation);
}

// What the board does with the sheets: each piece at home drawn through its 1-bit mask (AND)
// and its image (XOR) rebuilds the picture exactly, over any background.
TEST(Sheets, PiecesDrawnThroughTheirMasksRebuildThePicture) {
  for (int style : {kCutClassic, kCutStarry, kCutSteps}) {
    CutResult cut = Cut(130, 90, 4, 3, style, 29);
    BmpMem picture(nullptr, 130, 90);
    ASSERT_TRUE(picture.Ok());
    for (int y = 0; y < 90; y++) {
      for (int x = 0; x < 130; x++) picture.Row32(y)[x] = gfx::MakePixel(x * 2, y * 2, 40);
    }
    PieceSheets sheets;
    ASSERT_TRUE(sheets.Build(cut, &picture, false, kBevelNone).Ok());
    ASSERT_TRUE(sheets.Mask().IsMono());
    BmpMem board(nullptr, 130, 90);
    ASSERT_TRUE(board.Ok());
    for (int y = 0; y < 90; y++) std::fill(board.Row32(y), board.Row32(y) + 130, 0x5A3C1Eu);
    {
      DC dc(board);
      for (int n = 0; n < sheets.Count(); n++) {
        const Rect& o = sheets.Piece(n).outline;
        const Point off = sheets.Offset(n);
        const Rect home{static_cast<int16_t>(o.x - off.x), static_cast<int16_t>(o.y - off.y), o.w,
                        o.h};
        dc.BlitMasked(home, sheets.Image(), sheets.Mask(), o.x, o.y);
      }
    }
    for (int y = 0; y < 90; y++) {
      for (int x = 0; x < 130; x++) {
        ASSERT_EQ(board.Row32(y)[x] & 0xFFFFFF, picture.Row32(y)[x])
            << "style " << style << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace

// Joined sides lose their bevel with the grey bevel: a piece with every side a seam looks like
// the piece drawn without any bevel, in every rotation, and clearing the seams brings the
// bevelled image back exactly. The tinted bevel keeps its seams.
TEST(Sheets, SeamsDropTheBevelOfJoinedSidesInGreyMode) {
  CutResult cut = Cut(300, 200, 5, 4, kCutClassic, 31);
  BmpMem picture(nullptr, 300, 200);
  ASSERT_TRUE(picture.Ok());
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 300; x++) picture.Row32(y)[x] = gfx::MakePixel(20 + x % 200, 30 + y, 90);
  }
  PieceSheets grey, plain, tinted;
  ASSERT_TRUE(grey.Build(cut, &picture, false, kBevelGrey).Ok());
  ASSERT_TRUE(plain.Build(cut, &picture, false, kBevelNone).Ok());
  ASSERT_TRUE(tinted.Build(cut, &picture, false, kBevelTinted).Ok());
  constexpr int n = 7;
  auto pixels = [](PieceSheets& s) {
    std::vector<uint32_t> out;
    const Rect& o = s.Piece(n).outline;
    for (int y = o.y; y < o.Bottom(); y++) {
      for (int x = o.x; x < o.Right(); x++) out.push_back(s.Image().Row32(y)[x] & 0xFFFFFF);
    }
    return out;
  };
  const std::vector<uint32_t> bevelled = pixels(grey);
  ASSERT_NE(bevelled, pixels(plain));
  grey.SetSeams(n, 0x0F);
  EXPECT_EQ(grey.Seams(n), 0x0F);
  EXPECT_EQ(pixels(grey), pixels(plain));
  for (int turn = 1; turn <= 3; turn++) {
    grey.Turn(n, 1);
    plain.Turn(n, 1);
    EXPECT_EQ(pixels(grey), pixels(plain)) << "turn " << turn;
  }
  grey.Turn(n, 1);
  grey.SetSeams(n, 0x05);  // two opposite sides: neither fully plain nor fully bevelled
  EXPECT_NE(pixels(grey), bevelled);
  grey.SetSeams(n, 0);
  EXPECT_EQ(pixels(grey), bevelled);

  const std::vector<uint32_t> tinted_before = pixels(tinted);
  tinted.SetSeams(n, 0x0F);
  EXPECT_EQ(tinted.Seams(n), 0);
  EXPECT_EQ(pixels(tinted), tinted_before);
}
