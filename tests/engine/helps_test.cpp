/*
 * Checks the join help and the show-partner help on a six-piece cut, without opening a window. The
 * Board fixture cuts the puzzle, lays the pieces apart and wires the puzzle, statistics, moves and
 * helps together, with a recorder standing in for the screen. The tests call the helps directly
 * and read the outcome from the piece positions, the statistics and the recorded calls.
 */
#include "engine/board/helps.h"

#include <gtest/gtest.h>

#include <vector>

#include "cutting/cut.h"

namespace {

Rect R(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

class Recorder : public EngineSignals {
 public:
  void ShowPartnerAnimation(const Rect& from, const Rect& to, uint32_t colour) override {
    shown.push_back(to);
    (void)from;
    last_colour = colour;
  }
  void CollapseBox(int box) override { collapsed.push_back(box); }
  void OpenBox(int box) override { opened.push_back(box); }
  std::vector<Rect> shown;
  std::vector<int> collapsed, opened;
  uint32_t last_colour = 0;
};

// A classic 3 x 2 cut of 80 x 80 cells (no rotation), pieces apart on a 1000 x 700 board with
// the assembly area at (300, 200).
struct Board {
  Puz puz;
  GameStats stats;
  Moves moves{puz, stats};
  Helps helps{puz, stats, moves};
  Recorder rec;
  uint32_t now = 0;

  Board() {
    CutParams p;
    p.width = 240;
    p.height = 160;
    p.columns = 3;
    p.rows = 2;
    p.seed = 17;
    p.no_rotate = true;
    CutResult cut;
    // EXPECT rather than ASSERT: a fatal check returns from its function in a way a constructor
    // does not allow.
    EXPECT_TRUE(CutPieces(p, &cut).Ok());
    puz.Board().client = R(0, 0, 1000, 700);
    puz.LoadCut(cut, true);
    puz.CreateBoxes();
    puz.SetAssemblyArea(R(300, 200, 244, 164));
    moves.SetSignals(&rec);
    // The lambda captures this, so a Board must stay where it was built. The tests leave now at 0,
    // so no time passes in the statistics.
    stats.SetTickSource([this] { return now; });
    GameShape shape;
    shape.pieces = 6;
    shape.columns = 3;
    shape.rows = 2;
    stats.StartStats(shape);
    // Cells start at x = 20, 170, 320 and so on up to 770, which leaves 70 pixels between one
    // 80-pixel cell and the next.
    for (SPuz& piece : puz.Pieces()) puz.MovePiece(piece, 20 + 150 * piece.number, 500, 0);
  }
};

TEST(Helps, FirstHelpPlacesPieceZeroThenEachHelpJoinsAPair) {
  Board b;
  const int start = b.stats.score;
  ASSERT_TRUE(b.helps.HelpJoin());
  // The area is 4 pixels larger than the 240 x 160 picture both ways, so the first cell starts 2
  // pixels in: 300 + 2 and 200 + 2.
  EXPECT_EQ(b.puz.Piece(0).board_cell.x, 302);
  EXPECT_EQ(b.puz.Piece(0).board_cell.y, 202);
  EXPECT_EQ(b.stats.helps, 1);
  EXPECT_EQ(b.stats.help_join_points, 0);
  EXPECT_EQ(b.stats.score, start + b.stats.per_help);
  EXPECT_FALSE(b.puz.HasFlag(GS_HELPING));

  // Every further help joins one pair: 7 side pairs make the puzzle; a help's join earns
  // nothing and costs 2 J.
  int helps = 1;
  // The limit of 20 ends the loop should a help report success without bringing the puzzle nearer
  // to solved.
  while (!b.puz.HasFlag(GS_SOLVED) && helps < 20) {
    const uint32_t before = b.stats.join_points;
    ASSERT_TRUE(b.helps.HelpJoin()) << "help " << helps;
    EXPECT_GT(b.stats.join_points, before) << "help " << helps;
    helps++;
  }
  EXPECT_TRUE(b.puz.HasFlag(GS_SOLVED));
  // Two rows with 2 side joins and 3 joins between the rows make 7 pairs, at 2 points each.
  EXPECT_EQ(b.stats.join_points, 14u);
  EXPECT_EQ(b.stats.help_join_points, 14);
  EXPECT_EQ(b.stats.score, start + helps * b.stats.per_help);
  EXPECT_FALSE(b.helps.HelpJoin()) << "nothing left to join";
}

TEST(Helps, ShowPartnerPicksTheSideTowardsThePoint) {
  Board b;
  SPuz& p = b.puz.Piece(1);  // top middle: neighbours left 0, right 2, below 4, none above
  const int cx = p.board_cell.x + 40, cy = p.board_cell.y + 40;
  struct Case {
    int dx, dy;
    bool has_partner;
    int partner;
  } cases[] = {{-30, 5, true, 0}, {30, -5, true, 2}, {3, 30, true, 4}, {-3, -30, false, -1}};
  // The longer axis picks the side: (-30, 5) is mostly left, (3, 30) mostly down.
  for (const Case& c : cases) {
    b.rec.shown.clear();
    const Point at{static_cast<int16_t>(cx + c.dx), static_cast<int16_t>(cy + c.dy)};
    EXPECT_EQ(b.helps.ShowPartner(p, at, true), c.has_partner) << c.dx << "," << c.dy;
    // The call with true just tests: after both calls one animation is recorded, and the 4 cases
    // together count 3 helps, not 6.
    EXPECT_EQ(b.helps.ShowPartner(p, at, false), c.has_partner) << c.dx << "," << c.dy;
    if (!c.has_partner) continue;
    ASSERT_EQ(b.rec.shown.size(), 1u);
    EXPECT_EQ(b.rec.shown[0], b.puz.Piece(c.partner).board_cell);
    EXPECT_EQ(b.puz.Piece(c.partner).level, 0) << "the partner comes to the top";
  }
  EXPECT_EQ(b.stats.helps, 3);
  EXPECT_EQ(b.rec.last_colour, 0xFFFFFFu) << "white on a dark background";

  // A partner lying in a collapsed box opens it; an open box over the partner is collapsed and
  // opened again afterwards.
  b.puz.Boxes()[3]->window.client = R(0, 0, 1000, 700);
  b.puz.MoveToWindow(b.puz.Piece(0), 3, false);
  b.puz.Boxes()[1]->flags = 0;
  b.puz.Boxes()[1]->window.client = R(0, 0, 1000, 700);
  ASSERT_TRUE(b.helps.ShowPartner(p, Point{static_cast<int16_t>(cx - 30), static_cast<int16_t>(cy)},
                                  false));
  EXPECT_EQ(b.rec.opened, (std::vector<int>{3, 1}));
  EXPECT_EQ(b.rec.collapsed, (std::vector<int>{1}));
  b.helps.no_help = true;
  EXPECT_FALSE(b.helps.ShowPartner(p, Point{0, 0}, true));
}

}  // namespace
