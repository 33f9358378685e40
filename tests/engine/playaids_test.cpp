// The aids wired to the game object's hooks: the game's keys, commands and board mouse reach the
// preview, the loupe, the boxes and the action bar.
#include "engine/playaids.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"
#include "engine/gamedialog.h"

namespace {

class PlayAidsTest : public AidsTest {
 protected:
  ~PlayAidsTest() override { aids.reset(); }
  void OpenWithAids() {
    OpenBoard();
    if (HasFatalFailure()) return;
    game.puz.hooks.loupe_key = 'L';
    aids = std::make_unique<PlayAids>(game, board);
    board->Painter().SetBackground(aids->WrapBackground(PaintFlatBackground));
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
  ASSERT_NE(aids->bar.Get(), nullptr);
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
  EXPECT_TRUE(aids->bar.Empty());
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
  // Opened with Alt held on the board, it closes in the idle routine once Alt is let go.
  hb->KeyDown(wm::kKeyAlt);
  hb->MouseMove(300, 200);
  hb->ButtonDown(300, 200, wm::kButtonLeft);
  hb->ButtonUp(300, 200, wm::kButtonLeft);
  Settle();
  ASSERT_TRUE(aids->loupe.Shown());
  aids->Idle();
  EXPECT_TRUE(aids->loupe.Shown());
  hb->KeyUp(wm::kKeyAlt);
  Settle();
  aids->Idle();
  EXPECT_FALSE(aids->loupe.Shown());
  Key('2');
  EXPECT_FALSE(game.puz.boxes[1]->IsCollapsed());
  Key('2');
  EXPECT_TRUE(game.puz.boxes[1]->IsCollapsed());
}

TEST_F(PlayAidsTest, TheLoupeStepsAsideWhileADialogRuns) {
  OpenWithAids();
  hb->MouseMove(300, 200);
  Key('L');
  ASSERT_TRUE(aids->loupe.Shown());
  // The idle routine runs inside the dialog's loop: it looks, then closes the dialog.
  bool shown_during = true;
  GameDialog* running = nullptr;
  GameDialog::SetShowHook([&](GameDialog& d) { running = &d; });
  app->SetIdleRoutine([&] {
    if (running == nullptr) return;
    shown_during = aids->loupe.Shown();
    app->PostCommand(running, 2, 0);
    running = nullptr;
  });
  (new GameDialog(board, 200, 100, "Dialog"))->Run();
  GameDialog::SetShowHook(nullptr);
  app->SetIdleRoutine(nullptr);
  EXPECT_FALSE(shown_during);
  EXPECT_TRUE(aids->loupe.Shown());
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

TEST_F(PlayAidsTest, PinTakenFromItsRestPinsTheGroupItIsPutDownOn) {
  OpenWithAids();
  Puz& puz = game.puz;
  const Rect rest = aids->pin.RestArea(kMainBoard);
  EXPECT_EQ(rest.x, PinRest::kMargin);
  EXPECT_EQ(rest.Bottom(), puz.action_bar.y - PinRest::kMargin);
  EXPECT_EQ(aids->pin.LoupeIcon(kMainBoard).x, rest.Right() + PinRest::kGap);
  // The pin shows in its rest (its red head), and is gone from there while held.
  const auto red_head = [&] {
    const gfx::Pixel p = app->Wm().Grab(gfx::Box::Xywh(rest.x + 20, rest.y + 11, 1, 1))->Get(0, 0);
    return gfx::RedOf(p) - gfx::GreenOf(p) > 60;
  };
  EXPECT_TRUE(red_head());
  Click(MakePoint(rest.x + 10, rest.y + 10));
  ASSERT_TRUE(aids->pin.Held());
  EXPECT_FALSE(red_head());
  // A press on empty board keeps it in the hand; a press on a piece pins that piece.
  Click(MakePoint(300, 300));
  EXPECT_TRUE(aids->pin.Held());
  SPuz& p = puz.Piece(3);
  Place(p, 200, 150);
  Click(Middle(p));
  EXPECT_FALSE(aids->pin.Held());
  EXPECT_TRUE(p.Has(PF_PINNED));
  EXPECT_TRUE(p.Has(PF_PINHOLDER));
  EXPECT_EQ(aids->pin.Holder(), &p);
  EXPECT_EQ(puz.picked, nullptr);
  // Taken up and put back in its rest, it pins nothing.
  Click(MakePoint(rest.x + 10, rest.y + 10));
  Click(MakePoint(rest.x + 12, rest.y + 12));
  EXPECT_FALSE(aids->pin.Held());
  EXPECT_TRUE(red_head());
  // The icon beside the rest shows the loupe.
  const Rect icon = aids->pin.LoupeIcon(kMainBoard);
  Click(MakePoint(icon.x + 10, icon.y + 10));
  EXPECT_TRUE(aids->loupe.Shown());
}

}  // namespace
