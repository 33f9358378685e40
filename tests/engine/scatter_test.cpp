#include "engine/board/scatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cutting/cut.h"
#include "cutting/librandom.h"
#include "cutting/random.h"
#include "engine/board/occupancygrid.h"

namespace {

Rect R(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

struct Board {
  int columns, rows, cell;  // the puzzle
  int style;
  int width, height;  // the main board's client area
};

// A fresh game's board: cut with rotations, every piece at the main board's corner.
void Open(Puz& puz, const Board& b, uint32_t seed) {
  CutParams p;
  p.width = b.columns * b.cell;
  p.height = b.rows * b.cell;
  p.columns = b.columns;
  p.rows = b.rows;
  p.style = b.style;
  p.seed = seed;
  CutResult cut;
  Status st = CutPieces(p, &cut);
  ASSERT_TRUE(st.Ok()) << st.Detail();
  puz.Board().client = R(20, 30, b.width, b.height);
  puz.LoadCut(cut, false);
  ProgramLibRandom().Seed(seed);
}

void Join(Puz& puz, int piece, int side) {
  SPuz& p = puz.Piece(piece);
  p.joined |= static_cast<uint8_t>(1 << side);
  puz.Piece(p.neighbour[side]).joined |= static_cast<uint8_t>(1 << OppositeSide(side));
}

bool Loose(const SPuz& p) {
  return !p.Has(PF_PINNED) && !p.HasAnyJoin();
}

// Every loose piece of the window clear of every other piece and of the given areas; the
// first fault found, or an empty text.
std::string Overlaps(const Puz& puz, int window, const std::vector<Rect>& reserved) {
  for (const SPuz& a : puz.Pieces()) {
    if (a.window != window || !Loose(a)) continue;
    for (const SPuz& b : puz.Pieces()) {
      if (&a == &b || b.window != window) continue;
      if (a.board_outline.Intersects(b.board_outline)) {
        return "piece " + std::to_string(a.number) + " overlaps piece " + std::to_string(b.number);
      }
    }
    for (size_t i = 0; i < reserved.size(); i++) {
      if (a.board_outline.Intersects(reserved[i])) {
        return "piece " + std::to_string(a.number) + " overlaps reserved area " + std::to_string(i);
      }
    }
  }
  return "";
}

std::vector<Rect> Positions(const Puz& puz) {
  std::vector<Rect> out;
  for (const SPuz& p : puz.Pieces()) out.push_back(p.board_cell);
  return out;
}

Rect ClientOf(const Puz& puz, const Rect& screen) {
  return R(screen.x - puz.Board().client.x, screen.y - puz.Board().client.y, screen.w, screen.h);
}

// The free-place search answers as a plain scan of the grid would, cell by cell from its
// start, wrapping along the row and then down the rows: on grids of one and of several words a
// row, filling up piece by piece, with blocks up to more than a word wide, from random starts
// and after a back-off.
TEST(OccupancyGridTest, FindsTheFirstFreeBlockAPlainScanFinds) {
  auto scan = [](const OccupancyGrid& g, int cw, int ch, int x, int y, int* column, int* row) {
    const int choices_x = g.Columns() - cw + 1, choices_y = g.Rows() - ch + 1;
    for (int i = 0; i < choices_y; i++, y = (y + 1) % choices_y) {
      for (int j = 0; j < choices_x; j++, x = (x + 1) % choices_x) {
        bool free = true;
        for (int r = y; free && r < y + ch; r++) {
          for (int c = x; free && c < x + cw; c++) free = !g.Taken(c, r);
        }
        if (free) {
          *column = x, *row = y;
          return true;
        }
      }
    }
    return false;
  };
  struct Case {
    int width, height, cell;
  } cases[] = {{400, 300, 8}, {1920, 1080, 8}, {640, 90, 1}, {63 * 5, 50, 5}};
  uint32_t seed = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    OccupancyGrid grid(c.width, c.height, c.cell);
    Random shapes;
    shapes.Seed(seed++);
    int last_row = -1;
    for (int n = 0; n < 400; n++) {
      const int w = 1 + static_cast<int>(shapes.Next() % (n % 7 == 0 ? 90 * c.cell : 12 * c.cell));
      const int h = 1 + static_cast<int>(shapes.Next() % (10 * c.cell));
      const int back_off = n % 3 == 0 ? 2 : 0;
      const int cw = (w + c.cell - 1) / c.cell, ch = (h + c.cell - 1) / c.cell;
      const int choices_x = grid.Columns() - cw + 1, choices_y = grid.Rows() - ch + 1;
      RandSeed(seed + n);
      int x = 0, y = 0;
      if (choices_x >= 1 && choices_y >= 1) {
        x = Rand(choices_x), y = Rand(choices_y);
        if (back_off != 0) {
          x = 0;
          y = last_row - back_off;
          if (last_row < 0 || y < 0 || y >= choices_y) y = 0;
        }
      }
      int want_c = -1, want_r = -1;
      const bool want =
          choices_x >= 1 && choices_y >= 1 && scan(grid, cw, ch, x, y, &want_c, &want_r);
      RandSeed(seed + n);
      int got_c = -1, got_r = -1;
      ASSERT_EQ(grid.Find(w, h, back_off, &got_c, &got_r), want) << "piece " << n;
      if (!want) continue;
      ASSERT_EQ(got_c, want_c) << "piece " << n;
      ASSERT_EQ(got_r, want_r) << "piece " << n;
      last_row = got_r;
      grid.Mark(Rect{static_cast<int16_t>(got_c * c.cell), static_cast<int16_t>(got_r * c.cell),
                     static_cast<int16_t>(w), static_cast<int16_t>(h)});
    }
  }
}

TEST(Scatter, ShuffleKeepsPinnedOnTopAndGroupsTogether) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    Puz puz;
    Open(puz, Board{4, 3, 40, kCutMosaic, 800, 600}, seed);
    Join(puz, 5, kSideRight);  // group {5, 6, 10}
    Join(puz, 6, kSideBottom);
    Join(puz, 0, kSideRight);  // pinned group {0, 1}, and pinned 11
    for (int n : {0, 1, 11}) puz.Piece(n).flags |= PF_PINNED;
    puz.SetStackingOrder({3, 11, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10});
    ShufflePile(puz);
    std::vector<int16_t> first(puz.Order().begin(), puz.Order().begin() + 3);
    EXPECT_EQ(first, (std::vector<int16_t>{11, 1, 0})) << "seed " << seed;
    for (int level = 0; level < puz.Count(); level++) {
      ASSERT_EQ(puz.AtLevel(level).level, level);
    }
    // The group comes together, in GroupOf order from whichever member was drawn.
    const int at = std::min({puz.Piece(5).level, puz.Piece(6).level, puz.Piece(10).level});
    PieceList group = puz.NewList();
    puz.GroupOf(puz.AtLevel(at), &group);
    ASSERT_EQ(group.Count(), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(puz.Order()[at + i], group[i]->number) << "seed " << seed;

    // The same library seed gives the same pile.
    const std::vector<int16_t> once = puz.Order();
    puz.SetStackingOrder({3, 11, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10});
    ProgramLibRandom().Seed(seed);
    ShufflePile(puz);
    EXPECT_EQ(puz.Order(), once) << "seed " << seed;
  }
}

TEST(Scatter, LoosePiecesAvoidEachOtherFixedPiecesAndReservedAreas) {
  const Board boards[] = {
      {8, 6, 50, kCutClassic, 1000, 700},   {12, 9, 30, kCutStarry, 1024, 768},
      {10, 6, 40, kCutSteps, 900, 640},     {6, 6, 60, kCutDebris, 1000, 750},
      {20, 15, 24, kCutSquares, 1280, 960}, {1, 1, 100, kCutMosaic, 400, 300},
  };
  for (const Board& b : boards) {
    for (uint32_t seed : {11u, 12u}) {
      const std::string label =
          "style " + std::to_string(b.style) + " seed " + std::to_string(seed);
      Puz puz;
      Open(puz, b, seed);
      puz.SetAssemblyArea(R(b.width / 3, b.height / 3, b.columns * b.cell, b.rows * b.cell));
      puz.Board().preview_shown = true;
      puz.Board().preview_panel = R(0, b.height - 90, 120, 90);
      puz.SetActionBar(R(b.width - 40, 0, 40, 200));
      puz.SetScoreWindow(true, R(puz.Board().client.x + 200, puz.Board().client.y, 150, 60));
      puz.CreateBoxes();
      const std::vector<Rect> extra = {R(500, 10, 60, 60)};
      // A joined pair and a pinned piece keep their places.
      const int n = puz.Count();
      if (n > 4) {
        Join(puz, 0, kSideRight);
        puz.Piece(0).SetPosition(b.width - 300, 400);
        puz.Piece(1).SetPosition(b.width - 300 + puz.Piece(0).board_cell.w, 400);
        puz.Piece(n - 1).flags |= PF_PINNED | PF_PINHOLDER;
        puz.Piece(n - 1).SetPosition(300, 40);
      }
      for (SPuz& p : puz.Pieces()) p.flags |= PF_MOVED;
      const std::vector<Rect> before = Positions(puz);

      RandSeed(seed);
      ArrangeReport report;
      ASSERT_TRUE(ArrangeLoose(puz, kMainBoard, false, 0, extra, &report)) << label;
      EXPECT_TRUE(report.Clear()) << label;
      EXPECT_EQ(report.placed, n > 4 ? n - 3 : n) << label;
      std::vector<Rect> reserved = {puz.AssemblyArea(), puz.Board().preview_panel, puz.ActionBar(),
                                    ClientOf(puz, puz.ScoreWindow()), extra[0]};
      for (const auto& box : puz.Boxes()) reserved.push_back(ClientOf(puz, box->window.client));
      EXPECT_EQ(Overlaps(puz, kMainBoard, reserved), "") << label;
      for (const SPuz& p : puz.Pieces()) {
        if (Loose(p)) {
          EXPECT_FALSE(p.Has(PF_MOVED)) << label;
          EXPECT_GE(p.board_outline.x, 0) << label;
          EXPECT_GE(p.board_outline.y, 0) << label;
          // The grid's last column and row may reach up to a grid cell past the window's edge.
          EXPECT_LT(p.board_outline.Right(), b.width + 8) << label;
          EXPECT_LT(p.board_outline.Bottom(), b.height + 8) << label;
        } else {
          EXPECT_EQ(p.board_cell, before[p.number]) << label << " fixed piece " << p.number;
        }
      }

      // Determinism: the same seeds give the same board, another seed another one.
      const std::vector<Rect> placed = Positions(puz);
      for (uint32_t again : {seed, seed + 100}) {
        for (SPuz& p : puz.Pieces()) p.SetPosition(before[p.number].x, before[p.number].y);
        puz.SetStackingOrder({});
        RandSeed(again);
        ProgramLibRandom().Seed(again);
        ASSERT_TRUE(ArrangeLoose(puz, kMainBoard, false, 0, extra)) << label;
        if (again == seed) {
          EXPECT_EQ(Positions(puz), placed) << label;
        } else if (n > 1) {
          EXPECT_NE(Positions(puz), placed) << label;
        }
      }
    }
  }
}

TEST(Scatter, ReportsWhenThereIsNoRoom) {
  // 48 pieces of about 70 x 70 pixels on 320 x 240: the arrangement starts afresh twice, letting
  // pieces cover each other, then places pieces by their cells.
  Puz puz;
  Open(puz, Board{8, 6, 50, kCutClassic, 320, 240}, 5);
  RandSeed(5);
  ArrangeReport report;
  EXPECT_TRUE(ArrangeLoose(puz, kMainBoard, false, kReserveNoAssembly, {}, &report));
  EXPECT_FALSE(report.Clear());
  EXPECT_TRUE(report.by_cells);
  EXPECT_EQ(report.placed, 48);
  EXPECT_NE(Overlaps(puz, kMainBoard, {}), "");

  // Reserved areas leaving no place for even one piece: failure, and the window is repainted.
  Puz full;
  Open(full, Board{3, 2, 50, kCutClassic, 320, 240}, 5);
  full.SetAssemblyArea(R(0, 30, 320, 210));
  RandSeed(5);
  EXPECT_FALSE(ArrangeLoose(full, kMainBoard, false, 0, {}, &report));
  EXPECT_EQ(report.placed, 0);
  ASSERT_FALSE(full.Board().invalid.empty());
  EXPECT_EQ(full.Board().invalid.back(), R(0, 0, 320, 240));
}

TEST(Scatter, DrawingAtOnceRepaintsTheWindowOnceAndMovesNothingElse) {
  Puz puz;
  Open(puz, Board{5, 4, 40, kCutClassic, 640, 480}, 9);
  puz.Board().ClearRecord();
  RandSeed(9);
  ASSERT_TRUE(ArrangeLoose(puz, kMainBoard, true, kReserveNoAssembly, {}));
  EXPECT_EQ(puz.Board().invalid, std::vector<Rect>({R(0, 0, 640, 480), R(0, 0, 640, 480)}));
  EXPECT_EQ(Overlaps(puz, kMainBoard, {}), "");

  // A box arranges only its own pieces and reserves only its preview panel.
  puz.CreateBoxes();
  Box& box = *puz.Boxes()[1];
  box.window.client = R(100, 100, 300, 200);
  box.window.preview_shown = true;
  box.window.preview_panel = R(0, 0, 100, 80);
  for (int n : {2, 7, 9}) puz.Piece(n).window = 1;
  const std::vector<Rect> board_before = Positions(puz);
  RandSeed(10);
  ASSERT_TRUE(ArrangeLoose(puz, 1, true, 0, {}));
  EXPECT_EQ(Overlaps(puz, 1, {box.window.preview_panel}), "");
  for (const SPuz& p : puz.Pieces()) {
    if (p.window == kMainBoard) {
      EXPECT_EQ(p.board_cell, board_before[p.number]);
    }
  }
}

TEST(Scatter, StartScatterFallsBackToACornerOfTheAssemblyArea) {
  Puz puz;
  Open(puz, Board{6, 5, 40, kCutClassic, 800, 600}, 21);
  // An assembly area over the whole board leaves no room at all.
  puz.SetAssemblyArea(R(0, 0, 800, 600));
  RandSeed(21);
  EXPECT_TRUE(StartScatter(puz));
  ASSERT_EQ(puz.Boxes().size(), static_cast<size_t>(kBoxCount));
  for (const auto& box : puz.Boxes()) {
    EXPECT_TRUE(box->IsCollapsed());
    EXPECT_EQ(box->piece_count, 0);
  }
  // The corner block: 40 doubled (the cell is under a tenth of the board's height), plus 4, and
  // not doubled again (84 is not under a tenth of the width).
  std::vector<Rect> reserved = {R(0, 0, 84, 84)};
  for (const auto& box : puz.Boxes()) reserved.push_back(ClientOf(puz, box->window.client));
  EXPECT_EQ(Overlaps(puz, kMainBoard, reserved), "");

  // With room enough the first arrangement keeps the whole assembly area free.
  Puz roomy;
  Open(roomy, Board{6, 5, 40, kCutClassic, 800, 600}, 21);
  roomy.SetAssemblyArea(R(250, 150, 240, 200));
  RandSeed(21);
  EXPECT_TRUE(StartScatter(roomy));
  EXPECT_EQ(Overlaps(roomy, kMainBoard, {roomy.AssemblyArea()}), "");
}

}  // namespace
