#include <gtest/gtest.h>

#include "wpuz_fixture.h"

namespace {

class ScreenTraceTest : public BoardInputTest {
 protected:
  // Pixels of the screen that differ from a fresh paint of the whole board.
  int StaleOnScreen(std::string* first) {
    wm::WindowSystem& ws = app->Wm();
    Settle();
    auto shown = ws.Screen().Clone();
    ws.Invalidate(board->Handle());
    Settle();
    int differ = 0;
    for (int y = 0; y < kH; y++) {
      for (int x = 0; x < kW; x++) {
        if (shown->Get(x, y) == ws.Screen().Get(x, y)) continue;
        if (differ++ == 0) *first = std::to_string(x) + "," + std::to_string(y);
      }
    }
    return differ;
  }
};

// The join help moves pieces and groups as moving images: once it has solved the puzzle, the
// screen must show exactly what a fresh paint of the board shows, with no trace of a piece
// where it lay before.
TEST_F(ScreenTraceTest, SolvingWithTheJoinHelpLeavesNoTraceOnTheScreen) {
  Open(true);
  for (int i = 0; i < 40 && !game.puz.HasFlag(GS_SOLVED); i++) Key(wm::kKeyF1 + 4);
  ASSERT_TRUE(game.puz.HasFlag(GS_SOLVED));
  std::string first;
  EXPECT_EQ(StaleOnScreen(&first), 0) << "first at " << first;
}

// A piece dragged with the mouse leaves nothing where it lay, during the drag and after it.
TEST_F(ScreenTraceTest, ADraggedPieceLeavesNoTrace) {
  Open(true);
  ClearLeft();
  SPuz& p = game.puz.Piece(5);
  Place(p, 100, 100);
  const Point from = Middle(p);
  hb->MouseMove(from.x, from.y);
  hb->ButtonDown(from.x, from.y, 1);
  for (int i = 1; i <= 20; i++) hb->MouseMove(from.x + 10 * i, from.y + 5 * i);
  Settle();
  std::string first;
  EXPECT_EQ(StaleOnScreen(&first), 0) << "while held, first at " << first;
  hb->ButtonUp(from.x + 200, from.y + 100, 1);
  EXPECT_EQ(StaleOnScreen(&first), 0) << "after the drop, first at " << first;
  EXPECT_EQ(p.board_cell.x, 300);
}

}  // namespace
