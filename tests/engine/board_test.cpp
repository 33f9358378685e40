#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "engine/board/puz.h"

namespace {

Rect R(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

// A board of plain cells (no shapes, no rotations) on a main board of 1000 x 800 at screen (0, 0).
void Load(Puz& puz, int columns, int rows, int cell = 40, int style = kCutMosaic,
          uint32_t seed = 7) {
  CutParams p;
  p.width = columns * cell;
  p.height = rows * cell;
  p.columns = columns;
  p.rows = rows;
  p.style = style;
  p.seed = seed;
  p.no_rotate = true;
  CutResult cut;
  Status st = CutPieces(p, &cut);
  ASSERT_TRUE(st.Ok()) << st.Detail();
  puz.Board().client = R(0, 0, 1000, 800);
  puz.LoadCut(cut, true);
}

void Join(Puz& puz, int piece, int side) {
  SPuz& p = puz.Piece(piece);
  p.joined |= static_cast<uint8_t>(1 << side);
  puz.Piece(p.neighbour[side]).joined |= static_cast<uint8_t>(1 << OppositeSide(side));
}

std::vector<int> Numbers(const PieceList& list) {
  std::vector<int> out;
  for (const SPuz* p : list) out.push_back(p->number);
  return out;
}

void ExpectPileConsistent(const Puz& puz) {
  std::set<int> seen(puz.Order().begin(), puz.Order().end());
  ASSERT_EQ(static_cast<int>(seen.size()), puz.Count());
  for (int level = 0; level < puz.Count(); level++) {
    ASSERT_EQ(puz.Piece(puz.Order()[level]).level, level) << "level " << level;
  }
}

// A mask sheet given as a set of sheet points lying outside every piece.
class HoleMask : public MaskSource {
 public:
  uint32_t MaskPixel(int x, int y) const override { return holes.count({x, y}) ? 0xFFFFFF : 0; }
  std::set<std::pair<int, int>> holes;
};

TEST(Board, PiecesTakeTheCutAndItsNeighbours) {
  Puz puz;
  Load(puz, 5, 4);
  ASSERT_EQ(puz.Count(), 20);
  int edge_pieces = 0;
  for (const SPuz& p : puz.Pieces()) edge_pieces += p.IsEdgePiece();
  EXPECT_EQ(edge_pieces, 2 * (5 + 4) - 4);
  const SPuz& mid = puz.Piece(6);
  EXPECT_EQ(puz.Neighbour(mid, kSideLeft)->number, 5);
  EXPECT_EQ(puz.Neighbour(mid, kSideTop)->number, 1);
  EXPECT_EQ(puz.Neighbour(mid, kSideRight)->number, 7);
  EXPECT_EQ(puz.Neighbour(mid, kSideBottom)->number, 11);
  EXPECT_EQ(puz.Neighbour(puz.Piece(0), kSideTop), nullptr);
  EXPECT_EQ(puz.JoinedNeighbour(mid, kSideLeft), nullptr);
  Join(puz, 6, kSideLeft);
  EXPECT_EQ(puz.JoinedNeighbour(mid, kSideLeft)->number, 5);
  EXPECT_EQ(puz.JoinedNeighbour(puz.Piece(5), kSideRight)->number, 6);
  EXPECT_FALSE(puz.Piece(5).AllSidesJoined());
  EXPECT_EQ(mid.home_x, 40);
  EXPECT_EQ(mid.home_y, 40);

  // A single row: every piece lies on the border, nothing above or below.
  Puz row;
  Load(row, 6, 1);
  for (const SPuz& p : row.Pieces()) {
    EXPECT_TRUE(p.IsEdgePiece());
    EXPECT_EQ(p.neighbour[kSideTop], -1);
    EXPECT_EQ(p.neighbour[kSideBottom], -1);
  }
}

TEST(Board, OutlineFollowsTheCellWithTheTabsOffset) {
  Puz puz;
  Load(puz, 4, 3, 60, kCutClassic, 99);
  bool some_tab = false;
  for (SPuz& p : puz.Pieces()) {
    const int dx = p.outline_box.x - p.cell_box.x, dy = p.outline_box.y - p.cell_box.y;
    some_tab |= dx < 0 || dy < 0;
    p.SetPosition(300, 200);
    EXPECT_EQ(p.board_cell, R(300, 200, p.cell_box.w, p.cell_box.h));
    EXPECT_EQ(p.board_outline, R(300 + dx, 200 + dy, p.outline_box.w, p.outline_box.h));
  }
  EXPECT_TRUE(some_tab);
  EXPECT_EQ(puz.Edges().size() % 2, 0u);
  EXPECT_FALSE(puz.Edges().empty());
  EXPECT_EQ(SPuz(3, R(10, 20, 30, 40)).SideOnBoard(kSideRight), kSideRight);
  SPuz turned(3, R(10, 20, 30, 40));
  turned.rotation = 3;
  EXPECT_EQ(turned.SideOnBoard(kSideRight), kSideTop);
}

TEST(Board, GroupsAreWalkedBreadthFirstInBoardDirections) {
  Puz puz;
  Load(puz, 3, 3);
  PieceList alone = puz.NewList();
  puz.GroupOf(puz.Piece(4), &alone);
  EXPECT_EQ(Numbers(alone), std::vector<int>({4}));
  EXPECT_EQ(alone.lowest_level(), 4);
  EXPECT_EQ(alone.highest_level(), 4);

  // A cross around the centre, and 2 hanging off 1.
  for (int s = 0; s < 4; s++) Join(puz, 4, s);
  Join(puz, 1, kSideRight);
  PieceList group = puz.NewList();
  puz.GroupOf(puz.Piece(4), &group);
  EXPECT_EQ(Numbers(group), std::vector<int>({4, 3, 1, 5, 7, 2}));
  EXPECT_EQ(group.lowest_level(), 1);
  EXPECT_EQ(group.highest_level(), 7);
  EXPECT_EQ(puz.GroupSize(puz.Piece(2)), 6);

  // Directions are taken on the board: with the start piece turned once, its side 3 faces left
  // and is examined first.
  for (SPuz& p : puz.Pieces()) p.rotation = 1;
  group.Clear();
  puz.GroupOf(puz.Piece(4), &group);
  EXPECT_EQ(Numbers(group), std::vector<int>({4, 7, 3, 1, 5, 2}));
}

TEST(Board, BoundsOfCellsAndOutlinesAreCachedPerKind) {
  Puz puz;
  Load(puz, 2, 1);
  SPuz& a = puz.Piece(0);
  SPuz& b = puz.Piece(1);
  a.SetPosition(100, 50);
  b.SetPosition(140, 50);
  b.board_outline = R(135, 45, 60, 50);  // a tab sticking out left and up
  PieceList list = puz.NewList();
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.Bounds(kBoundsCells), R(100, 50, 80, 40));
  EXPECT_EQ(list.Bounds(0), R(100, 45, 95, 50));
  EXPECT_EQ(list.Bounds(kBoundsCells | kBoundsRelative), R(0, 0, 80, 40));
  a.SetPosition(0, 0);
  EXPECT_EQ(list.Bounds(kBoundsCells | kBoundsRelative), R(0, 0, 80, 40)) << "still cached";
  EXPECT_EQ(list.Bounds(kBoundsCells | kBoundsNoCache), R(0, 0, 180, 90));
  list.Invalidate();
  EXPECT_EQ(list.Bounds(kBoundsCells), R(0, 0, 180, 90));
}

TEST(Board, HitTestFindsTheTopmostCoveringPiece) {
  Puz puz;
  Load(puz, 3, 1);
  // Pieces 0 and 1 overlap at the same place; piece 2 lies in box 0.
  puz.Board().client = R(0, 0, 400, 300);
  puz.CreateBoxes();
  puz.Piece(0).SetPosition(100, 100);
  puz.Piece(1).SetPosition(100, 100);
  puz.Piece(2).SetPosition(100, 100);
  puz.Piece(2).window = 0;
  puz.SetStackingOrder({1, 0, 2});
  HoleMask mask;
  // Piece 1's sheet cell is (40, 0, 40, 40): a transparent corner at its window point (101, 101).
  mask.holes.insert({41, 1});

  struct Case {
    const char* name;
    int window, x, y;
    bool edges_only;
    bool with_mask;
    int expected;
  } cases[] = {
      {"top piece", kMainBoard, 120, 120, false, true, 1},
      {"transparent corner shows the piece below", kMainBoard, 101, 101, false, true, 0},
      {"without a mask sheet cells decide", kMainBoard, 101, 101, false, false, 1},
      {"outside every piece", kMainBoard, 99, 120, false, true, -1},
      {"right and bottom edges are outside", kMainBoard, 140, 139, false, true, -1},
      {"a box sees only its own pieces", 0, 120, 120, false, true, 2},
      {"edges only: 3 x 1 has only edge pieces", kMainBoard, 120, 120, true, true, 1},
  };
  for (const Case& c : cases) {
    puz.SetMask(c.with_mask ? &mask : nullptr);
    puz.ReplaceFlags(c.edges_only ? GS_EDGESONLY : 0u);
    SPuz* hit = puz.HitTest(c.window, c.x, c.y);
    EXPECT_EQ(hit ? hit->number : -1, c.expected) << c.name;
  }

  // In edges-only mode an inner piece is never hit.
  Puz grid;
  Load(grid, 3, 3);
  for (SPuz& p : grid.Pieces()) p.SetPosition(10, 10);
  grid.SetStackingOrder({4, 0, 1, 2, 3, 5, 6, 7, 8});
  EXPECT_EQ(grid.HitTest(kMainBoard, 20, 20)->number, 4);
  grid.ReplaceFlags(GS_EDGESONLY);
  EXPECT_EQ(grid.HitTest(kMainBoard, 20, 20)->number, 0);
}

TEST(Board, SetLevelMovesWholeGroupsAndMarksWhatItUncovers) {
  Puz puz;
  Load(puz, 3, 2);
  for (SPuz& p : puz.Pieces()) p.SetPosition(40 * (p.number % 3), 40 * (p.number / 3));
  Join(puz, 4, kSideRight);  // group {4, 5}
  puz.Piece(0).flags |= PF_COVERS | PF_COVERSNONE;
  puz.Piece(1).SetPosition(60, 45);  // overlaps piece 4

  // The same level: nothing at all.
  puz.SetLevel(puz.Piece(2), 2, nullptr, true);
  EXPECT_TRUE(puz.Board().invalid.empty());
  EXPECT_EQ(puz.Board().updates, 0);

  // To the top: the group in list order, then the rest in their old order. Of the pieces that
  // went from above the group to below it, only piece 1 overlaps it and is repainted.
  puz.SetLevel(puz.Piece(5), 0, nullptr, false);
  EXPECT_EQ(puz.Order(), (std::vector<int16_t>{5, 4, 0, 1, 2, 3}));
  ExpectPileConsistent(puz);
  EXPECT_FALSE(puz.Piece(0).Has(PF_COVERS | PF_COVERSNONE));
  EXPECT_EQ(puz.Board().invalid, std::vector<Rect>({puz.Piece(1).board_outline}));
  EXPECT_EQ(puz.Board().updates, 0) << "redrawing was declined";

  // To the bottom: the group is too big to start at the last level, so it takes the last two;
  // it is repainted itself.
  puz.Board().ClearRecord();
  puz.SetLevel(puz.Piece(4), 5, nullptr, true);
  EXPECT_EQ(puz.Order(), (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
  ExpectPileConsistent(puz);
  EXPECT_EQ(puz.Board().invalid,
            std::vector<Rect>({puz.Piece(4).board_outline, puz.Piece(5).board_outline}));
  EXPECT_EQ(puz.Board().updates, 1);

  // A given group with a member already at the level: the two trade places.
  PieceList group = puz.NewList();
  puz.GroupOf(puz.Piece(4), &group);
  puz.SetLevel(puz.Piece(4), 5, &group, false);
  EXPECT_EQ(puz.Order(), (std::vector<int16_t>{0, 1, 2, 3, 5, 4}));
  ExpectPileConsistent(puz);

  // A level in the middle: that many other pieces stay above.
  puz.SetLevel(puz.Piece(4), 1, &group, false);
  EXPECT_EQ(puz.Order(), (std::vector<int16_t>{0, 4, 5, 1, 2, 3}));
  ExpectPileConsistent(puz);
}

TEST(Board, CoversOthersAtFourFifthsOfTheLowerGroup) {
  // The upper piece slides over a lower group of two 40 x 40 cells (3200 pixels).
  struct Case {
    int overlap_width;  // from the group's left edge, full height
    bool covers;
  } cases[] = {{63, false}, {64, true}, {80, true}, {0, false}};
  for (const Case& c : cases) {
    Puz puz;
    Load(puz, 2, 2);
    puz.Piece(0).SetPosition(0, 0);
    puz.Piece(1).SetPosition(40, 0);
    Join(puz, 0, kSideRight);
    puz.Piece(2).SetPosition(300, 300);
    // Piece 3 (40 x 40) cannot cover more than half; make its cell as large as needed.
    SPuz& top = puz.Piece(3);
    top.cell_box.w = static_cast<int16_t>(std::max(c.overlap_width, 1));
    top.board_cell = R(c.overlap_width > 0 ? 0 : 500, 0, std::max(c.overlap_width, 1), 40);
    puz.SetStackingOrder({3, 2, 0, 1});
    PieceList upper = puz.NewList();
    puz.GroupOf(top, &upper);
    EXPECT_EQ(puz.CoversOthers(upper, nullptr) != 0, c.covers) << c.overlap_width;
  }

  // Collecting: one entry per lower group touched, in pile order; other windows are ignored.
  Puz puz;
  Load(puz, 3, 2);
  for (SPuz& p : puz.Pieces()) p.SetPosition(0, 0);
  Join(puz, 0, kSideRight);
  puz.Piece(5).window = 0;
  puz.Board().client = R(0, 0, 400, 300);
  puz.CreateBoxes();
  puz.SetStackingOrder({3, 1, 4, 0, 5, 2});
  PieceList upper = puz.NewList();
  puz.GroupOf(puz.Piece(3), &upper);
  PieceList found = puz.NewList();
  EXPECT_EQ(puz.CoversOthers(upper, &found), 3);
  EXPECT_EQ(Numbers(found), std::vector<int>({1, 4, 2}));
}

TEST(Board, InvalidatePieceMarksOutlinePinAndFrame) {
  Puz puz;
  Load(puz, 2, 2);
  puz.Board().client = R(0, 0, 500, 400);
  for (SPuz& p : puz.Pieces()) p.SetPosition(100 + p.home_x, 50 + p.home_y);
  SPuz& p = puz.Piece(3);
  puz.InvalidatePiece(p);
  EXPECT_EQ(puz.Board().invalid, std::vector<Rect>({p.board_outline}));

  p.flags |= PF_PINNED | PF_PINHOLDER;
  puz.Board().ClearRecord();
  puz.InvalidatePiece(p);
  EXPECT_EQ(puz.Board().invalid, std::vector<Rect>({p.board_outline, Puz::PinRect(p)}));

  // Solved: pieces 0 and 1 bring the frame's four strips around the assembled picture.
  puz.ReplaceFlags(GS_SOLVED);
  puz.SetFrameWidth(5);
  for (int n : {1, 2}) {
    puz.Board().ClearRecord();
    puz.InvalidatePiece(puz.Piece(n));
    ASSERT_EQ(puz.Board().invalid.size(), n == 1 ? 5u : 1u) << n;
  }
  EXPECT_EQ(puz.Board().invalid[0], puz.Piece(2).board_outline);
  puz.Board().ClearRecord();
  puz.InvalidatePiece(puz.Piece(0));
  EXPECT_EQ(puz.Board().invalid[1], R(90, 40, 10, 100));   // left
  EXPECT_EQ(puz.Board().invalid[2], R(90, 40, 100, 10));   // top
  EXPECT_EQ(puz.Board().invalid[3], R(180, 40, 10, 100));  // right
  EXPECT_EQ(puz.Board().invalid[4], R(90, 130, 100, 10));  // bottom
  puz.Piece(0).rotation = 1;
  puz.Board().ClearRecord();
  puz.InvalidatePiece(puz.Piece(0));
  EXPECT_EQ(puz.Board().invalid.size(), 1u) << "a turned piece is not in the finished picture";

  puz.Board().repaint_suspended = true;
  puz.Board().ClearRecord();
  puz.InvalidatePiece(puz.Piece(0));
  EXPECT_TRUE(puz.Board().invalid.empty());
}

TEST(Board, MoveToWindowKeepsTheScreenPlaceAndTheCounts) {
  Puz puz;
  Load(puz, 2, 1);
  puz.Board().client = R(10, 20, 600, 400);
  puz.CreateBoxes();
  ASSERT_EQ(puz.Boxes().size(), 6u);
  Box& box = *puz.Boxes()[2];
  box.flags = 0;
  box.window.client = R(300, 200, 200, 150);
  SPuz& p = puz.Piece(0);
  p.SetPosition(350, 250);  // screen (360, 270)

  puz.MoveToWindow(p, 2, false);
  EXPECT_EQ(p.window, 2);
  EXPECT_EQ(p.board_cell.x, 60);
  EXPECT_EQ(p.board_cell.y, 70);
  EXPECT_EQ(box.piece_count, 1);
  EXPECT_EQ(puz.Board().invalid, std::vector<Rect>({R(350, 250, 40, 40)}));
  EXPECT_EQ(box.window.invalid, std::vector<Rect>({R(60, 70, 40, 40)}));
  puz.MoveToWindow(p, 2, false);  // already there
  EXPECT_EQ(box.piece_count, 1);

  // Back to the main board: a piece left outside the board's area comes back inside.
  box.window.client = R(580, 380, 200, 150);
  p.SetPosition(10, 10);  // screen (590, 390): 20 x 10 pixels of it on the board
  puz.MoveToWindow(p, kMainBoard, false);
  EXPECT_EQ(box.piece_count, 0);
  EXPECT_EQ(p.window, kMainBoard);
  EXPECT_EQ(p.board_cell, R(560, 360, 40, 40));

  // With a moving image only the window changes; counts move by the dragged group's size.
  SPuz& q = puz.Piece(1);
  Join(puz, 0, kSideRight);
  puz.SetHasDragImage(true);
  puz.SetDragGroup(std::make_unique<PieceList>(puz.NewList()));
  puz.GroupOf(p, puz.DragGroup());
  const Rect before = q.board_cell;
  puz.MoveToWindow(q, 4, false);
  EXPECT_EQ(q.window, 4);
  EXPECT_EQ(q.board_cell, before);
  EXPECT_EQ(puz.Boxes()[4]->piece_count, 2);
  // A collapsed box left empty stops repainting.
  ASSERT_TRUE(puz.Boxes()[4]->IsCollapsed());
  puz.MoveToWindow(q, kMainBoard, false);
  EXPECT_EQ(puz.Boxes()[4]->piece_count, 0);
  EXPECT_TRUE(puz.Boxes()[4]->window.repaint_suspended);
}

TEST(Board, SavedPileOutOfRangeFallsBackToNumberOrder) {
  Puz puz;
  Load(puz, 2, 2);
  struct Case {
    std::vector<int16_t> saved;
    std::vector<int16_t> expected;
  } cases[] = {
      {{3, 1, 0, 2}, {3, 1, 0, 2}}, {{3, 1, 4, 2}, {0, 1, 2, 3}}, {{3, -1, 0, 2}, {0, 1, 2, 3}},
      {{3, 3, 0, 2}, {0, 1, 2, 3}}, {{3, 1}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    puz.SetStackingOrder(c.saved);
    EXPECT_EQ(puz.Order(), c.expected);
    ExpectPileConsistent(puz);
  }
  puz.ReplaceFlags(GS_CHANGED | GS_SOLVED);
  puz.SetSolveTick(5);
  puz.SetMouseTravel(3);
  puz.Close();
  EXPECT_EQ(puz.Count(), 0);
  EXPECT_EQ(puz.Flags(), 0u);
  EXPECT_EQ(puz.SolveTick(), -1);
  EXPECT_EQ(puz.BorderTick(), -1);
  EXPECT_EQ(puz.MouseTravel(), 0);
}

TEST(Board, PiecesInTheSheetsAreHitOnTheirMask) {
  CutParams params;
  params.width = 240;
  params.height = 180;
  params.columns = 4;
  params.rows = 3;
  params.style = kCutClassic;
  params.seed = 12;
  CutResult cut;
  ASSERT_TRUE(CutPieces(params, &cut).Ok());
  PieceSheets sheets;
  ASSERT_TRUE(sheets.Build(cut, nullptr, false, kBevelNone, true).Ok());
  Puz puz;
  puz.Board().client = R(0, 0, 1000, 800);
  puz.LoadCut(cut, false);
  puz.PlaceInSheets(sheets);
  int turned = 0;
  for (SPuz& p : puz.Pieces()) {
    p.SetPosition(20 + 120 * (p.number % 4), 20 + 120 * (p.number / 4));
    turned += p.rotation != 0;
    EXPECT_EQ(p.outline_box, sheets.Piece(p.number).outline);
    EXPECT_EQ(p.board_cell.w, p.cell_box.w);
    EXPECT_EQ(p.board_outline.h, p.outline_box.h);
  }
  EXPECT_GT(turned, 0);
  for (const SPuz& p : puz.Pieces()) {
    int hits = 0;
    for (int y = p.board_outline.y; y < p.board_outline.Bottom(); y++) {
      for (int x = p.board_outline.x; x < p.board_outline.Right(); x++) {
        const int sx = x - p.board_outline.x + p.outline_box.x;
        const int sy = y - p.board_outline.y + p.outline_box.y;
        SPuz* hit = puz.HitTest(kMainBoard, x, y);
        const bool inside = sheets.MaskPixel(sx, sy) == kMaskInside;
        ASSERT_EQ(hit == &p, inside) << p.number << " at " << x << ", " << y;
        hits += inside;
      }
    }
    // The cell itself is hit except where blanks cut into it.
    EXPECT_GT(hits, p.cell_box.w * p.cell_box.h / 2) << p.number;
  }
}

}  // namespace
