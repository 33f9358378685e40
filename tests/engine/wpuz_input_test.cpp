// The board window's input beyond picking and dropping: the rubber-band selection, pins by
// Alt-click, the pop-up menus of pieces, board and selection, the cursor and the keys that act
// on the piece under the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/board/multispuzs.h"
#include "framework/commands.h"
#include "framework/popmenu.h"
#include "support/english.h"
#include "support/golden.h"
#include "wpuz_fixture.h"

namespace {

using BoardInput = BoardInputTest;

// Presses Down n times and Enter: the n-th item of the menu that opens.
void ChooseItem(wm::HeadlessBackend* hb, int n) {
  for (int i = 0; i < n; i++) hb->KeyDown(wm::kKeyDown);
  hb->KeyDown(wm::kKeyEnter);
}

TEST_F(BoardInput, WithTheEnterOptionTheBandNeedsEnterHeld) {
  Open();
  ClearLeft();
  Puz& puz = game.puz;
  puz.hooks.options |= kOptRubberBandWithEnter;
  auto drag = [&] {
    hb->MouseMove(20, 20);
    hb->ButtonDown(20, 20);
    hb->MouseMove(120, 120);
    Settle();
    const bool band = puz.Selection() != nullptr;
    hb->ButtonUp(120, 120);
    Settle();
    hb->KeyDown(wm::kKeyEscape);
    Settle();
    hb->Advance(600);
    return band;
  };
  EXPECT_FALSE(drag()) << "a plain drag draws no band";
  hb->KeyDown(wm::kKeyEnter);
  Settle();
  EXPECT_TRUE(drag()) << "with Enter held it does";
  hb->KeyUp(wm::kKeyEnter);
  Settle();
  puz.hooks.options &= ~static_cast<uint32_t>(kOptRubberBandWithEnter);
  EXPECT_TRUE(drag()) << "without the option a plain drag does";
}

// The band's frame tells the click-or-release mode: thin in the automatic mode, dotted when a
// click picks and the next click drops, two pixels thick when the release drops.
TEST_F(BoardInput, BandFrameFollowsTheClickMode) {
  Open();
  ClearLeft();
  struct Case {
    int mode;
    int top_row, second_row;  // white pixels of 40 on the frame's top line and the one below
  };
  const Case cases[] = {{0, 40, 0}, {1, 20, 0}, {2, 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    WSPuz::click_release_mode = c.mode;
    hb->MouseMove(20, 20);
    hb->ButtonDown(20, 20);
    hb->MouseMove(120, 90);
    hb->MouseMove(220, 160);
    Settle();
    ASSERT_NE(game.puz.Selection(), nullptr);
    const auto white = [&](int y) {
      auto row = app->Wm().Grab(gfx::Box::Xywh(60, y, 40, 1));
      int n = 0;
      for (int x = 0; x < 40; x++) n += (row->Get(x, 0) & 0xFFFFFF) == WSPuz::kBandColour;
      return n;
    };
    EXPECT_EQ(white(20), c.top_row);
    EXPECT_EQ(white(21), c.second_row);
    hb->ButtonUp(220, 160);
    Settle();
    Key(wm::kKeyEscape);
    hb->Advance(600);
  }
}

TEST_F(BoardInput, RubberBandSelectsExactlyThePiecesInside) {
  Open();
  ClearLeft();
  Puz& puz = game.puz;
  SPuz& a = puz.Piece(0);
  SPuz& b = puz.Piece(1);  // a's right neighbour
  SPuz& c = puz.Piece(2);
  SPuz& d = puz.Piece(puz.Columns());  // below a: joined to e, which stays outside
  SPuz& e = puz.Piece(puz.Columns() + 1);
  const int cw = a.board_cell.w, ch = a.board_cell.h;
  Place(a, 40, 40);
  Place(b, 40 + 2 * cw, 40);
  Place(c, 40 + 4 * cw, 40);  // reaches past the band's right edge
  Place(d, 40, 40 + 2 * ch);
  Place(e, game.moves.PlaceBeside(e, d).x, game.moves.PlaceBeside(e, d).y);
  game.moves.JoinSides(d, kSideRight);
  ASSERT_TRUE(e.IsJoined(kSideLeft));
  // A drag of less than 17 pixels (width plus height) on empty board draws no band.
  hb->MouseMove(20, 20);
  hb->ButtonDown(20, 20);
  hb->MouseMove(28, 28);
  Settle();
  EXPECT_EQ(puz.Selection(), nullptr);
  const int right = 40 + 4 * cw + cw / 2, bottom = 40 + 3 * ch + 10;
  hb->MouseMove(right, bottom);
  hb->ButtonUp(right, bottom);
  Settle();
  ASSERT_NE(puz.Selection(), nullptr);
  std::vector<int> selected;
  for (const SPuz& p : puz.Pieces()) {
    if (p.Has(PF_SELECTED)) selected.push_back(p.number);
  }
  const std::vector<int> want = {a.number, b.number, d.number, e.number};
  EXPECT_EQ(selected, want) << "e comes with d; c sticks out of the band";
  EXPECT_EQ(puz.Selection()->Count(), 4);

  // Dragging the band moves its pieces by the drag's offset; a pinned one stays.
  game.moves.SetPinned(b, true, false);
  const Rect a0 = a.board_cell, b0 = b.board_cell, d0 = d.board_cell, e0 = e.board_cell;
  hb->Advance(600);
  hb->MouseMove(30, 30);
  hb->ButtonDown(30, 30);
  Settle();
  EXPECT_EQ(sounds.back(), "pick");
  for (int i = 1; i <= 10; i++) hb->MouseMove(30 + 10 * i, 30 + 5 * i);
  hb->ButtonUp(130, 80);
  Settle();
  EXPECT_EQ(sounds.back(), "drop");
  EXPECT_EQ(a.board_cell.x - a0.x, 100);
  EXPECT_EQ(a.board_cell.y - a0.y, 50);
  EXPECT_EQ(d.board_cell.x - d0.x, 100);
  EXPECT_EQ(e.board_cell.x - e0.x, 100);
  EXPECT_TRUE(d.IsJoined(kSideRight));
  EXPECT_EQ(b.board_cell, b0);
  EXPECT_TRUE(puz.HasFlag(GS_CHANGED));
  EXPECT_LT(a.level, c.level) << "moved pieces lie on top";

  // Escape ends the selection and clears every mark.
  Key(wm::kKeyEscape);
  EXPECT_EQ(puz.Selection(), nullptr);
  for (const SPuz& p : puz.Pieces()) EXPECT_FALSE(p.Has(PF_SELECTED)) << p.number;
}

TEST_F(BoardInput, AltClickPinsAndUnpinsAGroup) {
  Open();
  ClearLeft();
  Puz& puz = game.puz;
  SPuz& a = puz.Piece(0);
  SPuz& b = puz.Piece(1);
  Place(a, 100, 100);
  const Point beside = game.moves.PlaceBeside(b, a);
  Place(b, beside.x, beside.y);
  game.moves.JoinSides(a, kSideRight);
  ClickWith(Middle(a), wm::kButtonLeft, wm::kKeyAlt);
  EXPECT_TRUE(a.Has(PF_PINNED) && b.Has(PF_PINNED));
  EXPECT_TRUE(a.Has(PF_PINHOLDER));
  EXPECT_EQ(puz.Picked(), nullptr);
  // Alt-clicking the other member moves the pin there.
  ClickWith(Middle(b), wm::kButtonLeft, wm::kKeyAlt);
  EXPECT_TRUE(b.Has(PF_PINHOLDER));
  EXPECT_FALSE(a.Has(PF_PINHOLDER));
  // A turning click on a pinned piece does nothing.
  const int r = a.rotation;
  ClickWith(Middle(a), wm::kButtonLeft, wm::kKeyCtrl);
  EXPECT_EQ(a.rotation, r);
  ClickWith(Middle(a), wm::kButtonRight, wm::kKeyAlt);
  EXPECT_FALSE(a.Has(PF_PINNED) || b.Has(PF_PINNED));
  // A plain left click on a pinned group takes the pin out instead of picking it up.
  ClickWith(Middle(a), wm::kButtonLeft, wm::kKeyAlt);
  ASSERT_TRUE(a.Has(PF_PINNED));
  ClickWith(Middle(a), wm::kButtonLeft);
  EXPECT_FALSE(a.Has(PF_PINNED));
  EXPECT_EQ(puz.Picked(), nullptr);
}

TEST_F(BoardInput, PieceMenuItemsDoWhatTheySay) {
  Open();
  ClearLeft();
  Puz& puz = game.puz;
  SPuz& p = puz.Piece(0);
  Place(p, 200, 200);
  const Point at = Middle(p);
  // Items: turn right, turn left, pin, show the partner, help.
  const int r = p.rotation;
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y, wm::kButtonRight);
  ChooseItem(hb, 1);
  Settle();
  EXPECT_EQ(p.rotation, (r + 1) & 3) << "turn right";
  EXPECT_EQ(sounds.back(), "turn");
  hb->Advance(600);
  const Point at2 = Middle(p);
  hb->ButtonDown(at2.x, at2.y, wm::kButtonRight);
  ChooseItem(hb, 3);
  Settle();
  EXPECT_TRUE(p.Has(PF_PINNED)) << "pin";
  hb->Advance(600);
  hb->ButtonDown(at2.x, at2.y, wm::kButtonRight);
  ChooseItem(hb, 1);  // a pinned piece offers no turning: unpin comes first
  Settle();
  EXPECT_FALSE(p.Has(PF_PINNED)) << "unpin";
  EXPECT_TRUE(messages.empty());
}

TEST_F(BoardInput, BoardAndSelectionMenusSendTheirCommands) {
  Open();
  ClearLeft();
  Puz& puz = game.puz;
  // The board's menu: join, arrange, preview, edges only, ...
  hb->MouseMove(50, 50);
  hb->ButtonDown(50, 50, wm::kButtonRight);
  ChooseItem(hb, 4);
  Settle();
  EXPECT_TRUE(puz.HasFlag(GS_EDGESONLY)) << "the item switches the mode on";
  hb->Advance(600);
  hb->ButtonDown(50, 50, wm::kButtonRight);
  ChooseItem(hb, 4);
  Settle();
  EXPECT_FALSE(puz.HasFlag(GS_EDGESONLY)) << "and off again";

  // The selection's menu: arrange around it, pin the selection, ...
  SPuz& a = puz.Piece(0);
  SPuz& b = puz.Piece(2);
  Place(a, 40, 40);
  Place(b, 40 + 2 * a.board_cell.w, 40);
  puz.SetSelection(std::make_unique<MultiSPuzs>(puz, kMainBoard, MakePoint(20, 20)));
  puz.Selection()->Track(MakePoint(60 + 4 * a.board_cell.w, 60 + a.board_cell.h));
  ASSERT_EQ(puz.Selection()->Count(), 2);
  hb->Advance(600);
  hb->ButtonDown(25, 25, wm::kButtonRight);
  ChooseItem(hb, 2);
  Settle();
  EXPECT_TRUE(a.Has(PF_PINNED) && b.Has(PF_PINNED));
  EXPECT_EQ(puz.Selection()->PinnedCount(), 2);
}

TEST_F(BoardInput, DoubleClickOnEmptyBoardTogglesThePreview) {
  Open();
  ClearLeft();
  RecordCommands({1104});
  hb->MouseMove(50, 50);
  hb->Click(50, 50);
  hb->Click(50, 50);
  Settle();
  EXPECT_EQ(calls, std::vector<std::string>{"1104:0"});
}

TEST_F(BoardInput, CursorShowsTheGrabAndThePin) {
  Open();
  ClearLeft();
  SPuz& p = game.puz.Piece(0);
  Place(p, 200, 200);
  const Point at = Middle(p);
  hb->MouseMove(at.x, at.y);
  Settle();
  EXPECT_EQ(app->Wm().CursorShown(), wm::kCursorArrow);
  hb->ButtonDown(at.x, at.y);
  hb->MouseMove(at.x + 1, at.y);
  Settle();
  EXPECT_EQ(app->Wm().CursorShown(), app->AppCursor(App::kCursorGrab));
  hb->ButtonUp(at.x + 1, at.y);
  Settle();
  game.moves.SetPinned(p, true, false);
  hb->MouseMove(at.x, at.y);
  Settle();
  EXPECT_EQ(app->Wm().CursorShown(), app->AppCursor(App::kCursorPin));
}

TEST_F(BoardInput, ArrowKeysTurnTheHeldPieceAndUpLiftsHiddenPieces) {
  Open();
  ClearLeft();
  Puz& puz = game.puz;
  SPuz& p = puz.Piece(0);
  Place(p, 200, 200);
  const Point at = Middle(p);
  const int r = p.rotation;
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y);
  Settle();
  ASSERT_EQ(puz.Picked(), &p);
  Key(wm::kKeyRight);
  EXPECT_EQ(p.rotation, (r + 1) & 3);
  EXPECT_EQ(puz.Picked(), &p) << "still held";
  Key(wm::kKeyLeft);
  EXPECT_EQ(p.rotation, r);
  hb->ButtonUp(at.x, at.y);
  Settle();
  // A piece lying exactly over another: Up lifts the hidden one above it.
  SPuz& q = puz.Piece(2);
  Place(q, p.board_cell.x, p.board_cell.y);
  Place(p, p.board_cell.x, p.board_cell.y);
  ASSERT_LT(p.level, q.level);
  hb->MouseMove(at.x, at.y);
  Key(wm::kKeyUp);
  EXPECT_LT(q.level, p.level);
}

TEST_F(BoardInput, LeavingTheProgramDropsTheHeldPiece) {
  Open();
  SPuz& p = game.puz.AtLevel(0);
  const Point at = Middle(p);
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y);
  Settle();
  ASSERT_EQ(game.puz.Picked(), &p);
  hb->AppActive(false);
  Settle();
  EXPECT_EQ(game.puz.Picked(), nullptr);
}

TEST_F(BoardInput, TurningClicksFollowTheButtonOption) {
  Open();
  ClearLeft();
  SPuz& p = game.puz.Piece(0);
  Place(p, 200, 200);
  const struct Case {
    bool turn_buttons;
    int button;
    int modifier_key;
    int quarters;  // clockwise quarter turns made
    bool menu;     // the piece's menu opened (its pin item is chosen)
  } cases[] = {
      {false, wm::kButtonRight, 0, 0, true},
      {false, wm::kButtonRight, wm::kKeyCtrl, 1, false},
      {false, wm::kButtonMiddle, wm::kKeyCtrl, 3, false},
      {true, wm::kButtonRight, 0, 1, false},
      {true, wm::kButtonMiddle, 0, 3, false},
      {true, wm::kButtonRight, wm::kKeyCtrl, 0, true},
  };
  for (const Case& c : cases) {
    game.puz.hooks.options = c.turn_buttons ? uint32_t{kOptTurnWithButtons} : 0u;
    const int r = p.rotation;
    const Point at = Middle(p);
    if (c.modifier_key) hb->KeyDown(c.modifier_key);
    hb->MouseMove(at.x, at.y);
    hb->ButtonDown(at.x, at.y, c.button);
    if (c.modifier_key) hb->KeyUp(c.modifier_key);
    // In the menu, the third item pins the piece.
    ChooseItem(hb, 3);
    hb->ButtonUp(at.x, at.y, c.button);
    Settle();
    hb->Advance(600);
    const std::string name = std::string(c.turn_buttons ? "option " : "") + "button " +
                             std::to_string(c.button) + " key " + std::to_string(c.modifier_key);
    EXPECT_EQ(p.rotation, (r + c.quarters) & 3) << name;
    EXPECT_EQ(p.Has(PF_PINNED), c.menu) << name;
    game.moves.SetPinned(p, false, false);
  }
}

}  // namespace

namespace {

// On a desktop that swaps the buttons the physical right button picks, the physical left one
// opens menus, each hand's button still turns its own way, and the piece menu's turning texts
// name the buttons as the player presses them.
TEST_F(BoardInput, SwappedButtonsKeepEachHandsTurnAndItsText) {
  StartEnglish("swapped");
  Open();
  ClearLeft();
  SPuz& p = game.puz.Piece(0);
  Place(p, 200, 200);
  const auto hints = [&] {
    XPopMenu menu(nullptr);
    board->FillPieceMenu(menu, p, Middle(p));
    std::vector<std::string> out;
    for (const auto& item : menu.Items()) {
      if (item->id == cmd::kTurnRight || item->id == cmd::kTurnLeft) {
        out.push_back(std::to_string(item->id) + " " + item->hint.c_str());
      }
    }
    return out;
  };
  EXPECT_EQ(hints(), (std::vector<std::string>{"2001 Ctrl+Right click", "2000 Ctrl+Click"}));
  hb->SetButtonsSwapped(true);
  EXPECT_EQ(hints(), (std::vector<std::string>{"2001 Ctrl+Click", "2000 Ctrl+Right click"}));

  // Ctrl with the hand's left button turns left (three clockwise quarters), with its right
  // button right.
  const struct {
    int button;
    int quarters;
  } turns[] = {{wm::kButtonLeft, 3}, {wm::kButtonRight, 1}};
  for (const auto& t : turns) {
    const int r = p.rotation;
    ClickWith(Middle(p), t.button, wm::kKeyCtrl);
    EXPECT_EQ(p.rotation, (r + t.quarters) & 3) << t.button;
  }
  // The hand's right button is the one that picks.
  const Point at = Middle(p);
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y, wm::kButtonRight);
  Settle();
  EXPECT_EQ(game.puz.Picked(), &p);
  hb->ButtonUp(at.x, at.y, wm::kButtonRight);
  Settle();
  EXPECT_EQ(game.puz.Picked(), nullptr);
}

}  // namespace

namespace {

// Under a solved puzzle with its sender's closing message the board shows its button area: it
// lights up under the mouse with the hand cursor, looks pressed while held, and shows the
// message when the press is released over it (a release elsewhere does nothing).
TEST_F(BoardInput, ButtonAreaUnderASolvedPuzzleShowsTheMessageAgain) {
  StartEnglish("buttonarea");
  Open();
  Puz& puz = game.puz;
  bool has_message = false;
  int shown = 0;
  puz.hooks.has_message = [&] { return has_message; };
  puz.hooks.show_message = [&] { shown++; };
  EXPECT_TRUE(puz.ButtonArea().IsEmpty()) << "not solved";
  puz.SetFlag(GS_SOLVED);
  EXPECT_TRUE(puz.ButtonArea().IsEmpty()) << "no message";
  has_message = true;
  const Rect area = puz.ButtonArea();
  ASSERT_FALSE(area.IsEmpty());
  EXPECT_LE(area.Bottom(), kH);
  // Nothing lies on it, so that the presses reach it.
  for (SPuz& p : puz.Pieces()) {
    if (p.board_cell.Intersects(area)) Place(p, kW - p.board_cell.w - 2, 0);
  }
  app->Wm().Invalidate(board->Handle());
  Settle();
  const Point in = MakePoint(area.x + area.w / 2, area.y + area.h / 2);
  hb->MouseMove(in.x, in.y);
  Settle();
  EXPECT_TRUE(puz.ButtonAreaHot());
  EXPECT_EQ(app->Wm().CursorShown(), wm::kCursorHand);
  auto lit = app->Wm().Grab(gfx::Box::Xywh(area.x, area.y, area.w, area.h));
  EXPECT_TRUE(testgolden::MatchesGolden(*lit, "engine", "button_area_hot"));
  // Pressed and let go elsewhere: nothing.
  hb->ButtonDown(in.x, in.y);
  Settle();
  EXPECT_TRUE(puz.ButtonAreaDown());
  hb->MouseMove(in.x, area.y - 40);
  hb->ButtonUp(in.x, area.y - 40);
  Settle();
  EXPECT_FALSE(puz.ButtonAreaDown());
  EXPECT_FALSE(puz.ButtonAreaHot());
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(puz.Selection(), nullptr);
  hb->Advance(600);
  // Pressed and let go over it: the message.
  hb->MouseMove(in.x, in.y);
  hb->ButtonDown(in.x, in.y);
  hb->ButtonUp(in.x, in.y);
  Settle();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(puz.Picked(), nullptr);
}

}  // namespace
