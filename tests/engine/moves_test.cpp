/*
 * Plays the rules for picking, dragging, joining, turning and pinning pieces on a loaded puzzle
 * with no window behind it. Game::Open cuts the puzzle, builds its sheets and spreads the pieces
 * out unturned, and must come before anything else. A test then sets up a position with PutBeside
 * or Rotate and acts through Moves, either directly or with Drag, which runs a whole pick, grab,
 * move and drop. Results are read from the pieces, from the statistics and from the Recorder,
 * which stands in for the screen and the speaker.
 */
#include "engine/board/moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "engine/board/enginelock.h"
#include "support/testenv.h"

namespace {

// Rect has 16-bit fields, and brace initialisation does not compile with a narrowing int, so the
// casts are spelled out.
Rect R(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

// Records what the operations asked of the screen and the speaker.
class Recorder : public EngineSignals {
 public:
  void Sound(const char* name) override { sounds.push_back(name); }
  void Sparkle(int, Point) override { sparkles++; }
  void SetCursorPos(Point p) override { cursor.push_back(p); }
  void MoveAnimation(int piece, Point, Point to, int ms) override {
    animations.push_back({piece, to, ms});
  }
  void AutoSave(bool now) override { autosaves.push_back(now); }
  struct Animation {
    int piece;
    Point to;
    int ms;
  };
  std::vector<std::string> sounds;
  std::vector<Point> cursor;
  std::vector<Animation> animations;
  std::vector<bool> autosaves;
  int sparkles = 0;
};

// A classic cut of columns x rows cells of cw x ch on a main board of 1000 x 700 at screen
// (0, 0), drawn into real sheets; every piece turned back to rotation 0 and laid far apart.
struct Game {
  Puz puz;
  GameStats stats;
  Moves moves{puz, stats};
  PieceSheets sheets;
  Recorder rec;
  uint32_t now = 1000;

  // This returns void so that ASSERT checks can be used in it; a failed one leaves Open, not the
  // test that called it.
  void Open(int columns, int rows, int cw = 90, int ch = 60, bool rotate = true) {
    CutParams p;
    p.width = columns * cw;
    p.height = rows * ch;
    p.columns = columns;
    p.rows = rows;
    p.style = kCutClassic;
    p.seed = 4321;
    p.no_rotate = !rotate;
    CutResult cut;
    ASSERT_TRUE(CutPieces(p, &cut).Ok());
    puz.Board().client = R(0, 0, 1000, 700);
    puz.LoadCut(cut, !rotate);
    ASSERT_TRUE(sheets.Build(cut, nullptr, !rotate, kBevelNone, true).Ok());
    puz.PlaceInSheets(sheets);
    puz.CreateBoxes();
    moves.SetSheets(&sheets);
    moves.SetSignals(&rec);
    stats.SetTickSource([this] { return now; });
    GameShape shape;
    shape.pieces = puz.Count();
    shape.rows = rows;
    shape.columns = columns;
    stats.StartStats(shape);
    for (SPuz& piece : puz.Pieces()) {
      // Pieces lie 8 to a row, 110 x 100 apart. Piece 3 starts at x = 335 and its right neighbour
      // 4 at 445, which is 20 pixels more than the 90 of a fitting place, so the layout joins
      // nothing by chance.
      puz.MovePiece(piece, 5 + 110 * (piece.number % 8), 5 + 100 * (piece.number / 8), 0);
      // A piece at rotation 1 gets 3 more quarter turns, which brings it round to 0.
      if (piece.rotation != 0) moves.Rotate(piece, 4 - piece.rotation, nullptr, nullptr);
    }
    // Laying out may already have sent signals, so the record is emptied here; assigning in place
    // keeps the address given to SetSignals valid.
    rec = Recorder();
  }
  SPuz& P(int n) { return puz.Piece(n); }
  // Puts piece a exactly beside its neighbour b, then off by (dx, dy).
  void PutBeside(int a, int b, int dx = 0, int dy = 0) {
    // PlaceBeside gives the cell position at which a fits b. Moving there joins nothing by itself;
    // a test calls TryJoin for that.
    const Point at = moves.PlaceBeside(P(a), P(b));
    puz.MovePiece(P(a), at.x + dx, at.y + dy, 0);
  }
  void Drag(int piece, int dx, int dy) {
    SPuz& p = P(piece);
    const int x = p.board_cell.x + 3, y = p.board_cell.y + 3;
    // The window is noted first because the drag may carry the piece into a box, while the pointer
    // positions below stay in the coordinates of the window it started in.
    const int window = p.window;
    ASSERT_TRUE(moves.Pick(p));
    moves.Grab(window, x, y);
    moves.DragTo(window, x + dx / 2, y + dy / 2);
    moves.DragTo(window, x + dx, y + dy);
    moves.DropPicked(window, x + dx, y + dy);
  }
};

TEST(Moves, SnapRuleAtItsBoundaryInEveryRotation) {
  // Cells of 90 x 60: the tolerance is 90 / 30 + 5 = 8 pixels on both axes, whichever way the
  // pieces are turned.
  struct Case {
    int dx, dy;
    bool joins;
  } cases[] = {{8, 0, true},  {-8, 0, true}, {0, 8, true},   {0, -8, true}, {8, -8, true},
               {9, 0, false}, {0, 9, false}, {-9, 8, false}, {8, -9, false}};
  for (int rotation = 0; rotation < 4; rotation++) {
    // The two axes are held to the tolerance separately: (8, -8) joins although it is over 11
    // pixels off in a straight line, and (-9, 8) fails on x alone.
    for (const Case& c : cases) {
      Game g;
      g.Open(3, 3);
      // Piece 3 is the left neighbour of piece 4.
      if (rotation != 0) {
        g.moves.Rotate(g.P(3), rotation, nullptr, nullptr);
        g.moves.Rotate(g.P(4), rotation, nullptr, nullptr);
      }
      g.PutBeside(3, 4, c.dx, c.dy);
      SPuz* partner = g.moves.TryJoin(g.P(3), false);
      SCOPED_TRACE("rotation " + std::to_string(rotation) + " off " + std::to_string(c.dx) + "," +
                   std::to_string(c.dy));
      EXPECT_EQ(partner != nullptr, c.joins);
      EXPECT_EQ(g.P(3).IsJoined(kSideRight), c.joins);
      EXPECT_EQ(g.P(4).IsJoined(kSideLeft), c.joins);
      EXPECT_EQ(g.stats.join_points, c.joins ? 2u : 0u);
    }
  }
}

TEST(Moves, NoJoinAcrossWindowsOrRotationsOrWhileSuspended) {
  Game g;
  g.Open(3, 3);
  g.PutBeside(3, 4);
  g.moves.Rotate(g.P(3), 2, nullptr, nullptr);
  g.PutBeside(3, 4);
  EXPECT_EQ(g.moves.TryJoin(g.P(3), false), nullptr) << "different rotation";
  // Piece 3 goes away before it is turned back: Rotate joins a piece that comes to lie in place,
  // which would spoil the steps below.
  g.puz.MovePiece(g.P(3), 600, 600, 0);
  g.moves.Rotate(g.P(3), 2, nullptr, nullptr);
  // Box 0 lies exactly over the main board, so the coordinates stay the same in it.
  g.puz.Boxes()[0]->window.client = g.puz.Board().client;
  g.puz.MoveToWindow(g.P(3), 0, false);
  g.PutBeside(3, 4);
  EXPECT_EQ(g.moves.TryJoin(g.P(3), false), nullptr) << "different window";
  g.puz.MoveToWindow(g.P(3), kMainBoard, false);
  g.PutBeside(3, 4);
  g.puz.SetFlag(GS_NOJOIN);
  EXPECT_EQ(g.moves.TryJoin(g.P(3), false), nullptr) << "joining suspended";
  g.puz.ClearFlag(GS_NOJOIN);
  // With true, TryJoin names the partner but leaves the pieces loose, so the same join can be made
  // for real afterwards.
  EXPECT_EQ(g.moves.TryJoin(g.P(3), true), &g.P(4)) << "test only";
  EXPECT_EQ(g.P(3).joined, 0);
  EXPECT_EQ(g.moves.TryJoin(g.P(3), false), &g.P(4));
  EXPECT_EQ(g.stats.join_points, 2u);
}

TEST(Moves, DropJoinsBothSidesAndClosesTheRing) {
  // 2 x 2: 0 1 / 2 3. Group 0-1-3 lies ready; dropping 2 into the corner joins it to 0 and 3,
  // and the puzzle is solved with all 8 join points, each side pair counted once.
  Game g;
  g.Open(2, 2);
  g.PutBeside(1, 0);
  ASSERT_NE(g.moves.TryJoin(g.P(1), false), nullptr);
  g.PutBeside(3, 1);
  ASSERT_NE(g.moves.TryJoin(g.P(3), false), nullptr);
  EXPECT_EQ(g.stats.join_points, 4u);
  const Point target = g.moves.PlaceBeside(g.P(2), g.P(0));
  // The drop is 3 pixels right of the exact place and 2 above it, within the tolerance of 8, and
  // the piece must snap onto it.
  g.Drag(2, target.x - g.P(2).board_cell.x + 3, target.y - g.P(2).board_cell.y - 2);
  EXPECT_EQ(g.P(2).board_cell.x, target.x);
  EXPECT_EQ(g.P(2).board_cell.y, target.y);
  EXPECT_EQ(g.stats.join_points, 8u);
  EXPECT_EQ(g.stats.FinishedJoinPoints(), 8);
  EXPECT_TRUE(g.puz.HasFlag(GS_SOLVED));
  EXPECT_EQ(g.rec.sounds.back(), "success");
  EXPECT_FALSE(g.stats.Running());
  EXPECT_EQ(g.stats.moves, 1u);
  ASSERT_EQ(g.rec.autosaves.size(), 1u);
  EXPECT_TRUE(g.rec.autosaves[0]) << "joins made: saved at once";
}

TEST(Moves, GroupDragKeepsOffsetsAndCrossesIntoABox) {
  Game g;
  g.Open(3, 3);
  g.PutBeside(1, 0);
  ASSERT_NE(g.moves.TryJoin(g.P(1), false), nullptr);
  g.PutBeside(4, 1);
  ASSERT_NE(g.moves.TryJoin(g.P(4), false), nullptr);
  const int before_x = g.P(0).board_cell.x;
  g.Drag(1, 40, 120);
  EXPECT_EQ(g.P(0).board_cell.x, before_x + 40);
  for (int n : {0, 1, 4}) EXPECT_FALSE(g.P(n).Has(PF_INDRAG | PF_PICKED)) << n;
  // If the group kept its shape, the fitting place worked out from a neighbour is where the piece
  // already lies.
  EXPECT_EQ(g.moves.PlaceBeside(g.P(1), g.P(0)).x, g.P(1).board_cell.x);
  EXPECT_EQ(g.moves.PlaceBeside(g.P(4), g.P(1)).y, g.P(4).board_cell.y);
  EXPECT_EQ(g.rec.sounds.back(), "drop");
  EXPECT_TRUE(g.P(0).Has(PF_MOVED));

  // An open box at screen (600, 300); dragging the group's piece 0 there moves the group in.
  Box& box = *g.puz.Boxes()[2];
  box.flags = 0;
  box.window.client = R(600, 300, 380, 380);
  g.moves.front_box = 2;
  // The target is screen point (700, 400); less the box's corner at (600, 300), this gives (100,
  // 100) inside the box.
  const int dx = 700 - g.P(0).board_cell.x, dy = 400 - g.P(0).board_cell.y;
  g.Drag(0, dx, dy);
  for (int n : {0, 1, 4}) EXPECT_EQ(g.P(n).window, 2) << n;
  EXPECT_EQ(g.P(0).board_cell.x, 100);
  EXPECT_EQ(g.P(0).board_cell.y, 100);
  EXPECT_EQ(g.moves.PlaceBeside(g.P(1), g.P(0)).x, g.P(1).board_cell.x);
  EXPECT_EQ(box.piece_count, 3);
}

TEST(Moves, ClashSoundsOncePerContactAndAClickCountsNoMove) {
  Game g;
  g.Open(2, 2, 60, 60, false);
  SPuz& p = g.P(0);
  g.puz.MovePiece(p, 20, 200, 0);
  ASSERT_TRUE(g.moves.Pick(p));
  // The pointer holds the piece 10 pixels in from its corner at (20, 200), so pointer x = 0 asks
  // for a cell at -10, beyond the edge, and 40 for one at 30, clear of it again.
  g.moves.Grab(kMainBoard, 30, 210);
  g.moves.DragTo(kMainBoard, 30, 210);
  EXPECT_EQ(g.stats.moves, 0u) << "no movement yet";
  g.moves.DragTo(kMainBoard, 0, 210);    // the cell would start 1 pixel left of the board
  g.moves.DragTo(kMainBoard, -20, 210);  // still pushing
  EXPECT_EQ(p.board_cell.x, -1) << "held 1 pixel in: the clamp area is the cell less 1";
  g.moves.DragTo(kMainBoard, 40, 210);  // off the edge
  g.moves.DragTo(kMainBoard, -5, 210);  // and back against it
  g.moves.DropPicked(kMainBoard, -5, 210);
  std::vector<std::string> clashes;
  // Other sounds are recorded as well, so the clashes are picked out: one for the first contact
  // and one for the return.
  for (const std::string& s : g.rec.sounds) {
    if (s == "clash") clashes.push_back(s);
  }
  EXPECT_EQ(clashes.size(), 2u);
  EXPECT_EQ(g.stats.moves, 1u);
  EXPECT_FALSE(g.rec.cursor.empty());

  // Picking and dropping without moving counts nothing.
  ASSERT_TRUE(g.moves.Pick(g.P(1)));
  g.moves.Grab(kMainBoard, 500, 500);
  g.moves.DragTo(kMainBoard, 500, 500);
  g.moves.DropPicked(kMainBoard, 500, 500);
  EXPECT_EQ(g.stats.moves, 1u);
  EXPECT_FALSE(g.P(1).Has(PF_MOVED));
}

TEST(Moves, TurningFourTimesRestoresAndAPivotStaysPut) {
  Game g;
  g.Open(3, 3);
  SPuz& p = g.P(4);
  const SPuz before = p;
  std::vector<Rect> edges_before;
  for (int s = 0; s < 4; s++)
    edges_before.push_back(p.edge[s] >= 0 ? g.puz.Edges()[p.edge[s]] : Rect{});
  const Point pivot{20, 30};
  for (int turn = 0; turn < 4; turn++) {
    const Point at{static_cast<int16_t>(p.board_outline.x + pivot.x),
                   static_cast<int16_t>(p.board_outline.y + pivot.y)};
    // The pivot is given relative to the current outline, and that window point stays.
    g.moves.Rotate(p, 1, nullptr, &pivot);
    const Point turned_pivot{static_cast<int16_t>(at.x - p.board_outline.x),
                             static_cast<int16_t>(at.y - p.board_outline.y)};
    // The pivot takes a new place within the outline as the piece turns, so the check asks that
    // the fixed window point still lies inside the outline.
    EXPECT_TRUE(turned_pivot.x >= 0 && turned_pivot.x < p.board_outline.w) << turn;
    EXPECT_TRUE(turned_pivot.y >= 0 && turned_pivot.y < p.board_outline.h) << turn;
    // A quarter turn swaps the sides of the 90 x 60 cell: the width is 60 after turns 0 and 2, and
    // 90 after 1 and 3.
    EXPECT_EQ(p.board_cell.w, turn % 2 == 0 ? 60 : 90);
  }
  EXPECT_EQ(p.rotation, 0);
  EXPECT_EQ(p.cell_box, before.cell_box);
  EXPECT_EQ(p.outline_box, before.outline_box);
  for (int s = 0; s < 4; s++) {
    if (p.edge[s] >= 0) {
      EXPECT_EQ(g.puz.Edges()[p.edge[s]], edges_before[s]) << s;
    }
    EXPECT_EQ(p.edge_anchor[s], before.edge_anchor[s]) << s;
  }
  EXPECT_EQ(g.sheets.Piece(4).rotation, 0);
  EXPECT_EQ(g.moves.RotationDepth(), 0);
}

TEST(Moves, TurningAPieceIntoPlaceJoinsIt) {
  Game g;
  g.Open(3, 3);
  // Piece 3 lies where it belongs once piece 4 is turned a quarter; turning 4 joins them.
  g.moves.Rotate(g.P(3), 1, nullptr, nullptr);
  g.moves.Rotate(g.P(4), 1, nullptr, nullptr);
  g.PutBeside(3, 4);
  // Rotation 1 + 3 = 4 is 0 again, which no longer matches piece 3 at 1; one more quarter turn
  // makes them equal.
  g.moves.Rotate(g.P(4), 3, nullptr, nullptr);
  EXPECT_EQ(g.P(4).joined, 0);
  g.moves.Rotate(g.P(4), 1, nullptr, nullptr);
  EXPECT_TRUE(g.P(4).IsJoined(kSideLeft));
  EXPECT_EQ(g.moves.PlaceBeside(g.P(3), g.P(4)).y, g.P(3).board_cell.y);
  EXPECT_EQ(g.moves.PlaceBeside(g.P(3), g.P(4)).x, g.P(3).board_cell.x);
  EXPECT_EQ(g.rec.sounds.back(), "link");
  EXPECT_TRUE(g.puz.HasFlag(GS_CHANGED));
  // A held piece turned under GS_NOJOIN stays loose, though it lands in place.
  g.moves.Rotate(g.P(0), 3, nullptr, nullptr);
  g.PutBeside(0, 3);
  g.puz.SetFlag(GS_NOJOIN);
  // Rotation 3 + 2 = 5 comes round to 1, the rotation of piece 3, so the flag is what keeps the
  // two apart, as the test-only call below confirms.
  g.moves.Rotate(g.P(0), 2, nullptr, nullptr);
  EXPECT_EQ(g.P(0).joined, 0);
  g.puz.ClearFlag(GS_NOJOIN);
  EXPECT_EQ(g.moves.TryJoin(g.P(0), true), &g.P(3));
}

TEST(Moves, PinsSpreadThroughJoinsAndTheLockIsHeldWhilePicked) {
  Game g;
  g.Open(3, 3);
  g.moves.SetPinned(g.P(4), true, false);
  EXPECT_TRUE(g.P(4).Has(PF_PINHOLDER));
  g.PutBeside(3, 4);
  ASSERT_NE(g.moves.TryJoin(g.P(3), false), nullptr);
  EXPECT_TRUE(g.P(3).Has(PF_PINNED));
  EXPECT_FALSE(g.P(3).Has(PF_PINHOLDER));
  EXPECT_EQ(g.moves.PinHolderOf(g.P(3)), &g.P(4));
  g.moves.SetPinned(g.P(3), false, false);
  EXPECT_FALSE(g.P(4).Has(PF_PINNED | PF_PINHOLDER));

  EXPECT_EQ(EngineLock::Nesting(), 0);
  ASSERT_TRUE(g.moves.Pick(g.P(0)));
  // A picked piece holds one lock level; picking the next gives back the level of the first, so
  // the count stays at 1 instead of growing.
  EXPECT_EQ(EngineLock::Nesting(), 1);
  ASSERT_TRUE(g.moves.Pick(g.P(1))) << "picking another drops the first";
  EXPECT_EQ(EngineLock::Nesting(), 1);
  EXPECT_FALSE(g.P(0).Has(PF_PICKED));
  g.moves.DropPicked(kMainBoard, 0, 0);
  EXPECT_EQ(EngineLock::Nesting(), 0);
}

TEST(Moves, KeepInsideAndLiftHiddenAndAnimate) {
  Game g;
  g.Open(3, 3);
  g.puz.MovePiece(g.P(8), 1500, -300, 0);
  EXPECT_TRUE(g.moves.KeepInside(g.P(8), nullptr));
  // The cell is pushed back just as far as needed: its right edge ends on the board's at 1000, its
  // top at 0.
  EXPECT_EQ(g.P(8).board_cell.x, 1000 - 90);
  EXPECT_EQ(g.P(8).board_cell.y, 0);

  // Piece 2 lies over piece 5: lifting what piece 2 hides brings 5 above it.
  g.puz.MovePiece(g.P(5), g.P(2).board_cell.x + 10, g.P(2).board_cell.y + 5, 0);
  g.puz.SetLevel(g.P(2), 0, nullptr, false);
  EXPECT_TRUE(g.moves.LiftHidden(&g.P(2)));
  EXPECT_LT(g.P(5).level, g.P(2).level);

  // AnimateTo lands exactly and asks for one animation at the screen-width speed.
  g.moves.screen_width = 1000;
  g.puz.MovePiece(g.P(7), 0, 0, 0);
  g.moves.AnimateTo(g.P(7), 400, 300);
  EXPECT_EQ(g.P(7).board_cell.x, 400);
  EXPECT_EQ(g.P(7).board_cell.y, 300);
  ASSERT_EQ(g.rec.animations.size(), 1u);
  // The longer axis sets the time: 400 / 2 = 200 ms, whereas the straight distance of 500 would
  // give 250.
  EXPECT_EQ(g.rec.animations[0].ms, 200) << "400 pixels at 2 pixels per millisecond";
  EXPECT_EQ(g.puz.Picked(), nullptr);
}

}  // namespace
