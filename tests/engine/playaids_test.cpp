// The aids wired to the game object's hooks: the game's keys, commands and board mouse reach the
// preview, the loupe, the boxes and the action bar.
#include "engine/windows/playaids.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"
#include "engine/dialogs/gamedialog.h"
#include "framework/commands.h"
#include "support/golden.h"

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
  EXPECT_TRUE(puz.HasActionBar());
  for (int i = 0; i < kBoxCount; i++) {
    ASSERT_NE(aids->boxes.BoxWindow(i), nullptr);
    EXPECT_EQ(puz.Boxes()[i]->collapsed_at.y, kH - 28 - AcBar::kHeight) << i;
    EXPECT_EQ(puz.Boxes()[i]->collapsed_at.x, kW + 30 * i - 30 * kBoxCount + 2) << i;
  }
  EXPECT_TRUE(puz.Board().preview_shown);
  // The bar's remove button takes it away (after the question) and the tabs go down.
  puz.hooks.message_box = [](const char*, unsigned) { return 6; };
  Command(cmd::kRemoveActionBar);
  EXPECT_TRUE(aids->bar.Empty());
  EXPECT_FALSE(puz.HasActionBar());
  EXPECT_EQ(puz.Boxes()[0]->collapsed_at.y, kH - 28);
  // Panel and guide picture commands.
  Command(1125, 1);
  EXPECT_FALSE(puz.Board().preview_shown);
  Command(1125, 0);
  EXPECT_TRUE(puz.Board().preview_shown);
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
  EXPECT_FALSE(game.puz.Boxes()[1]->IsCollapsed());
  Key('2');
  EXPECT_TRUE(game.puz.Boxes()[1]->IsCollapsed());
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
  Rect& panel = game.puz.Board().preview_panel;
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
  EXPECT_EQ(game.puz.Picked(), nullptr);
}

TEST_F(PlayAidsTest, PinTakenFromItsRestPinsTheGroupItIsPutDownOn) {
  OpenWithAids();
  Puz& puz = game.puz;
  const Rect rest = aids->pin.RestArea(kMainBoard);
  EXPECT_EQ(rest.x, PinRest::kMargin);
  EXPECT_EQ(rest.Bottom(), puz.ActionBar().y - PinRest::kMargin);
  EXPECT_EQ(aids->pin.LoupeIcon(kMainBoard).x, rest.Right() + PinRest::kGap);
  // The pin shows in its rest (its red head), and is gone from there while held.
  const auto red_head = [&] {
    const gfx::Pixel p = app->Wm().Grab(gfx::Box::Xywh(rest.x + 20, rest.y + 11, 1, 1))->Get(0, 0);
    return gfx::RedOf(p) - gfx::GreenOf(p) > 60;
  };
  EXPECT_TRUE(red_head());
  Click(MakePoint(rest.x + 10, rest.y + 10));
  ASSERT_TRUE(aids->pin.Held());
  // It leaves its rest for the cursor.
  Settle();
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
  EXPECT_EQ(puz.Picked(), nullptr);
  // Taken up and put back in its rest, it pins nothing.
  Click(MakePoint(rest.x + 10, rest.y + 10));
  Click(MakePoint(rest.x + 12, rest.y + 12));
  EXPECT_FALSE(aids->pin.Held());
  Settle();
  EXPECT_TRUE(red_head());
  // The icon beside the rest shows the loupe.
  const Rect icon = aids->pin.LoupeIcon(kMainBoard);
  Click(MakePoint(icon.x + 10, icon.y + 10));
  EXPECT_TRUE(aids->loupe.Shown());
}

// The pin flies between its rest area and the pieces it pins, on the clock: half-way after half
// its time (a little further, as it slows down towards the end), landed after all of it.
TEST_F(PlayAidsTest, PinFliesBetweenItsRestAndThePiecesItPins) {
  OpenWithAids();
  Puz& puz = game.puz;
  const Rect rest = aids->pin.RestArea(kMainBoard);
  const gfx::Pt rest_at{rest.x, rest.y};
  SPuz& p = puz.Piece(3);
  Place(p, 400, 150);
  const Rect pin_rect = Puz::PinRect(p);
  const gfx::Pt on_piece{pin_rect.x, pin_rect.y};
  const auto press = [&](Point at, int button, int key) {
    if (key) hb->KeyDown(key);
    hb->MouseMove(at.x, at.y);
    hb->ButtonDown(at.x, at.y, button);
    hb->ButtonUp(at.x, at.y, button);
    if (key) hb->KeyUp(key);
    Settle();
  };
  const auto sprites = [&] { return app->Wm().Sprites().size(); };
  const auto between = [](gfx::Pt a, gfx::Pt b, gfx::Pt at) {
    return at.x > std::min(a.x, b.x) && at.x < std::max(a.x, b.x) && at.y > std::min(a.y, b.y) &&
           at.y < std::max(a.y, b.y);
  };

  struct Trip {
    const char* what;
    int button;
    gfx::Pt from, to;
    bool pinned_after;
  };
  const Trip trips[] = {
      {"Alt+click pins", wm::kButtonLeft, rest_at, on_piece, true},
      {"Alt+right click unpins", wm::kButtonRight, on_piece, rest_at, false},
  };
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.what);
    press(Middle(p), t.button, wm::kKeyAlt);
    // The model changes at once; the pin is on its way, drawn by its flight only.
    EXPECT_EQ(p.Has(PF_PINNED), t.pinned_after);
    ASSERT_TRUE(aids->pin.Flying());
    EXPECT_EQ(aids->pin.Position(), t.from);
    EXPECT_EQ(puz.PinLanding(), t.pinned_after ? &p : nullptr);
    EXPECT_EQ(sprites(), 1u);
    hb->Advance(PinRest::kFlightMs / 2);
    Settle();
    EXPECT_TRUE(between(t.from, t.to, aids->pin.Position()))
        << aids->pin.Position().x << "," << aids->pin.Position().y;
    hb->Advance(PinRest::kFlightMs / 2);
    Settle();
    EXPECT_FALSE(aids->pin.Flying());
    EXPECT_EQ(sprites(), 0u);
    EXPECT_EQ(puz.PinLanding(), nullptr);
    hb->Advance(600);
  }

  // A plain press on a pinned piece takes the pin out of it: it flies from the piece to the
  // cursor in 100 ms and then keeps following it, catching up 100 ms after each move.
  press(Middle(p), wm::kButtonLeft, wm::kKeyAlt);
  hb->Advance(600);
  Settle();
  ASSERT_TRUE(p.Has(PF_PINHOLDER));
  const Point grip = Middle(p);
  press(grip, wm::kButtonLeft, 0);
  EXPECT_FALSE(p.Has(PF_PINNED));
  ASSERT_TRUE(aids->pin.Held());
  EXPECT_EQ(aids->pin.Position(), on_piece);
  hb->Advance(PinRest::kFollowMs);
  Settle();
  EXPECT_EQ(aids->pin.Position(), (gfx::Pt{grip.x, grip.y - PinRest::kSide}));
  hb->MouseMove(150, 400);
  Settle();
  hb->Advance(PinRest::kFollowMs / 2);
  Settle();
  EXPECT_TRUE(between({grip.x, grip.y - PinRest::kSide}, {150, 400 - PinRest::kSide},
                      aids->pin.Position()));
  hb->Advance(PinRest::kFollowMs / 2);
  Settle();
  EXPECT_EQ(aids->pin.Position(), (gfx::Pt{150, 400 - PinRest::kSide}));
  // Put back in its rest, nothing is pinned and no picture is left flying.
  hb->Advance(600);
  press(MakePoint(rest.x + 5, rest.y + 5), wm::kButtonLeft, 0);
  EXPECT_FALSE(aids->pin.Held());
  EXPECT_EQ(sprites(), 0u);
  EXPECT_FALSE(p.Has(PF_PINNED));
}

// A pin in the air over empty board, a little after it left its rest for a piece.
TEST_F(PlayAidsTest, PinInFlightLooksRight) {
  OpenWithAids();
  SPuz& p = game.puz.Piece(3);
  Place(p, 420, 120);
  hb->KeyDown(wm::kKeyAlt);
  const Point at = Middle(p);
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y, wm::kButtonLeft);
  hb->ButtonUp(at.x, at.y, wm::kButtonLeft);
  hb->KeyUp(wm::kKeyAlt);
  Settle();
  hb->Advance(PinRest::kFlightMs / 5);
  Settle();
  ASSERT_TRUE(aids->pin.Flying());
  const Rect rest = aids->pin.RestArea(kMainBoard);
  // The action bar below is left out: its labels depend on the dictionary loaded.
  auto shot = app->Wm().Grab(gfx::Box::Xywh(0, rest.y - 200, 240, 200 + PinRest::kSide));
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "engine", "pin_in_flight"));
}

}  // namespace
