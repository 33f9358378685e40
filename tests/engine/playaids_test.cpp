// The aids wired to the game object's hooks: the game's keys, commands and board mouse reach the
// preview, the loupe, the boxes and the action bar.
#include "engine/playaids.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"

namespace {

class PlayAidsTest : public AidsTest {
 protected:
  ~PlayAidsTest() override { aids.reset(); }
  void OpenWithAids() {
    OpenBoard();
    if (HasFatalFailure()) return;
    game.puz.hooks.loupe_key = 'L';
    aids = std::make_unique<PlayAids>(game, board);
    board->Painter().SetBackground(aids->preview.Wrap(PaintFlatBackground));
    aids->Install();
    aids->GameOpened();
    ClearLeft();
  }
  void Command(int id, intptr_t arg = 0) {
    CommandEvent ev(id, arg);
    app->Send(ev, &game.puz);
    Settle();
  }

  std::unique_ptr<PlayAids> aids;
};

TEST_F(PlayAidsTest, OpenedGameGetsTheBarTabsAboveItAndThePanel) {
  OpenWithAids();
  Puz& puz = game.puz;
  ASSERT_NE(aids->bar, nullptr);
  EXPECT_TRUE(puz.has_action_bar);
  for (int i = 0; i < kBoxCount; i++) {
    ASSERT_NE(aids->boxes.BoxWindow(i), nullptr);
    EXPECT_EQ(puz.boxes[i]->collapsed_at.y, kH - 28 - AcBar::kHeight) << i;
    EXPECT_EQ(puz.boxes[i]->collapsed_at.x, kW + 30 * i - 30 * kBoxCount + 2) << i;
  }
  EXPECT_TRUE(puz.board.preview_shown);
  // The bar's remove button takes it away (after the question) and the tabs go down.
  puz.hooks.message_box = [](const char*, unsigned) { return 6; };
  Command(QVAcBar::kCmdRemoveBar);
  EXPECT_EQ(aids->bar, nullptr);
  EXPECT_FALSE(puz.has_action_bar);
  EXPECT_EQ(puz.boxes[0]->collapsed_at.y, kH - 28);
  // Panel and guide picture commands.
  Command(1125, 1);
  EXPECT_FALSE(puz.board.preview_shown);
  Command(1125, 0);
  EXPECT_TRUE(puz.board.preview_shown);
  Command(1128, 1);
  EXPECT_TRUE(aids->preview.GuideShown());
  Command(1130);
  EXPECT_FALSE(aids->preview.GuideShown());
}

TEST_F(PlayAidsTest, KeysAndCommandsReachTheLoupePreviewWindowAndBoxes) {
  OpenWithAids();
  Command(1104);
  EXPECT_TRUE(aids->preview.PreviewWindowShown());
  Key('A');
  EXPECT_FALSE(aids->preview.PreviewWindowShown());
  hb->MouseMove(300, 200);
  Key('L');
  ASSERT_TRUE(aids->loupe.Shown());
  const int size = aids->loupe.Size();
  KeyEvent right;
  right.kind = KEY_DOWN;
  right.vkey = wm::kKeyRight;
  EXPECT_TRUE(aids->LoupeKey(right));
  EXPECT_EQ(aids->loupe.Size(), std::min(Loupe::kMaxSize, size + Loupe::kSizeStep));
  // The loupe follows the mouse over the board.
  hb->MouseMove(320, 260);
  Settle();
  EXPECT_EQ(aids->loupe.Origin().x, 320 - (aids->loupe.Size() + Loupe::kMargin) / 2);
  Key('L');
  EXPECT_FALSE(aids->loupe.Shown());
  Key('2');
  EXPECT_FALSE(game.puz.boxes[1]->IsCollapsed());
  Key('2');
  EXPECT_TRUE(game.puz.boxes[1]->IsCollapsed());
}

TEST_F(PlayAidsTest, PanelIsDraggedWithTheMouseOnTheBoard) {
  OpenWithAids();
  Rect& panel = game.puz.board.preview_panel;
  panel.x = 20;
  panel.y = 30;
  Settle();
  hb->MouseMove(30, 40);
  hb->ButtonDown(30, 40, wm::kButtonLeft);
  Settle();
  ASSERT_TRUE(aids->preview.DraggingPanel());
  hb->MouseMove(90, 80);
  hb->MouseMove(130, 140);
  hb->ButtonUp(130, 140, wm::kButtonLeft);
  Settle();
  EXPECT_FALSE(aids->preview.DraggingPanel());
  EXPECT_EQ(panel.x, 120);
  EXPECT_EQ(panel.y, 130);
  EXPECT_EQ(game.puz.picked, nullptr);
}

}  // namespace
