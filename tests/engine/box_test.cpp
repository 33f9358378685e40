// The six piece boxes on the headless back end: pieces put in with the number keys and by
// dragging, boxes collapsed, opened, maximised and restored, a saved game that brings boxes and
// pieces back, and no joins between pieces of different windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aids_fixture.h"
#include "engine/board/multispuzs.h"
#include "engine/windows/boxes.h"
#include "engine/windows/preview.h"
#include "engine/windows/wbox.h"
#include "foundation/inifile.h"
#include "framework/commands.h"
#include "framework/popmenu.h"

namespace {

class BoxTest : public AidsTest {
 protected:
  ~BoxTest() override {
    boxes.reset();
    preview.reset();
  }

  // The sample in a folder of its own (a saved game lies beside its puzzle), on the board,
  // with the boxes' windows made and the game object's box keys wired to them.
  void OpenWithBoxes() {
    OpenBoard();
    if (HasFatalFailure()) return;
    preview = std::make_unique<Preview>(game);
    boxes = std::make_unique<Boxes>(game, nullptr);
    boxes->preview = preview.get();
    boxes->options = Boxes::kNoBoxAnimationBit;
    boxes->main_board = board;
    boxes->CreateWindows();
    PuzHooks& h = game.puz.hooks;
    h.put_picked_in_box = [this](int box) { boxes->PutPickedInBox(box); };
    h.toggle_box = [this](int box) { boxes->ToggleBox(box); };
    h.choose_box = [this](int step) { boxes->ChooseBox(step); };
    h.front_box_key = [this](KeyEvent& k) { return boxes->FrontBoxKey(k); };
    ClearLeft();
    ASSERT_GE(game.puz.Count(), 18);
  }

  // Holds a piece with the left button (the press picks it).
  void Hold(SPuz& p) {
    const Point at = Middle(p);
    hb->MouseMove(at.x, at.y);
    hb->ButtonDown(at.x, at.y, wm::kButtonLeft);
    Settle();
    ASSERT_EQ(game.puz.Picked(), &p);
  }
  void Release() {
    const gfx::Pt at = app->Wm().CursorPos();
    hb->ButtonUp(at.x, at.y, wm::kButtonLeft);
    Settle();
    hb->Advance(600);
  }
  // Where a piece lies on the screen.
  Point Screen(const SPuz& p) {
    return game.puz.WindowOf(p).ToScreen(p.board_cell.x, p.board_cell.y);
  }
  int Count(int window) {
    int n = 0;
    for (const SPuz& p : game.puz.Pieces()) n += p.window == window;
    return n;
  }

  std::unique_ptr<Preview> preview;
  std::unique_ptr<Boxes> boxes;
};

TEST_F(BoxTest, NumberKeysPutTheHeldPieceIntoEachBoxAndQBringsItBack) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  for (int b = 0; b < kBoxCount; b++) {
    SPuz& p = puz.Piece(b);
    Place(p, 100, 100);
    Hold(p);
    sounds.clear();
    Key('1' + b);
    Release();
    EXPECT_EQ(p.window, b) << "box " << b;
    EXPECT_EQ(puz.Boxes()[b]->piece_count, 1) << "box " << b;
    EXPECT_EQ(puz.Picked(), nullptr);
    EXPECT_EQ(sounds, std::vector<std::string>{"drop"});
    // Placed inside the box as it is when open.
    const Rect c = boxes->OpenClient(b);
    EXPECT_GE(p.board_cell.x, 0);
    EXPECT_LE(p.board_cell.Right(), c.w);
    EXPECT_GE(p.board_cell.y, 0);
    EXPECT_LE(p.board_cell.Bottom(), c.h);
    EXPECT_TRUE(puz.Boxes()[b]->IsCollapsed());
  }
  EXPECT_EQ(Count(kMainBoard), puz.Count() - kBoxCount);

  // Opened with its key, the box shows the piece; held again, Q puts it on the board.
  Key('4');
  ASSERT_FALSE(puz.Boxes()[3]->IsCollapsed());
  SPuz& p = puz.Piece(3);
  ASSERT_EQ(puz.HitTest(3, Middle(p).x, Middle(p).y), &p);
  const Point on_screen = Screen(p);
  hb->MouseMove(on_screen.x + p.board_cell.w / 2, on_screen.y + p.board_cell.h / 2);
  hb->ButtonDown(on_screen.x + p.board_cell.w / 2, on_screen.y + p.board_cell.h / 2,
                 wm::kButtonLeft);
  Settle();
  ASSERT_EQ(puz.Picked(), &p);
  Key('Q');
  Release();
  EXPECT_EQ(p.window, kMainBoard);
  EXPECT_EQ(puz.Boxes()[3]->piece_count, 0);
  EXPECT_EQ(testenv::ErrorBoxes(), std::vector<std::string>{});
}

TEST_F(BoxTest, DraggingAPieceOverAnOpenBoxDropsItThere) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  Key('3');
  ASSERT_FALSE(puz.Boxes()[2]->IsCollapsed());
  EXPECT_EQ(boxes->FrontBox(), 2);
  EXPECT_EQ(game.moves.front_box, 2);
  const Rect c = puz.Boxes()[2]->window.client;
  SPuz& p = puz.Piece(10);
  Place(p, 500, 420);
  Hold(p);
  const Point from = Middle(p);
  const int tx = c.x + c.w / 2, ty = c.y + c.h / 2;
  for (int k = 1; k <= 8; k++) {
    hb->MouseMove(from.x + (tx - from.x) * k / 8, from.y + (ty - from.y) * k / 8);
    Settle();
  }
  Release();
  EXPECT_EQ(p.window, 2);
  EXPECT_EQ(puz.Boxes()[2]->piece_count, 1);
  EXPECT_TRUE(c.Contains(Screen(p).x + p.board_cell.w / 2, Screen(p).y + p.board_cell.h / 2));
}

// A rubber-band selection dragged over an open box goes into it, as one piece does: every
// piece keeps its place on the screen, the box grows to hold them and the selection ends.
TEST_F(BoxTest, ASelectionDroppedOverABoxGoesIntoIt) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  Key('3');
  ASSERT_FALSE(puz.Boxes()[2]->IsCollapsed());
  std::vector<Rect> grown;
  board->Signals().grow_box = [&](int box, const Rect& cells) {
    EXPECT_EQ(box, 2);
    grown.push_back(cells);
  };
  SPuz* chosen[] = {&puz.Piece(0), &puz.Piece(7), &puz.Piece(14)};
  const int w = chosen[0]->board_cell.w, h = chosen[0]->board_cell.h;
  for (int i = 0; i < 3; i++) Place(*chosen[i], 440 + (w / 2 + 4) * i, 330 + (h / 3) * i);
  // The band around them, from empty board.
  const int ex = chosen[2]->board_cell.Right() + 8, ey = chosen[2]->board_cell.Bottom() + 8;
  hb->MouseMove(432, 322);
  hb->ButtonDown(432, 322, wm::kButtonLeft);
  for (int k = 1; k <= 4; k++) {
    hb->MouseMove(432 + (ex - 432) * k / 4, 322 + (ey - 322) * k / 4);
    Settle();
  }
  Release();
  ASSERT_NE(puz.Selection(), nullptr);
  ASSERT_EQ(puz.Selection()->Count(), 3);
  // Dragged by its middle piece to the box's middle.
  const Rect c = puz.Boxes()[2]->window.client;
  const Point from = Middle(*chosen[1]);
  std::vector<Point> before;
  for (SPuz* p : chosen) before.push_back(Screen(*p));
  hb->MouseMove(from.x, from.y);
  hb->ButtonDown(from.x, from.y, wm::kButtonLeft);
  Settle();
  ASSERT_TRUE(puz.Selection()->Dragging());
  const int tx = c.x + c.w / 2, ty = c.y + c.h / 2;
  for (int k = 1; k <= 8; k++) {
    hb->MouseMove(from.x + (tx - from.x) * k / 8, from.y + (ty - from.y) * k / 8);
    Settle();
  }
  Release();
  EXPECT_EQ(puz.Selection(), nullptr);
  EXPECT_EQ(puz.Boxes()[2]->piece_count, 3);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chosen[i]->window, 2);
    EXPECT_FALSE(chosen[i]->Has(PF_SELECTED | PF_INDRAG));
    // Moved by the drag's offset, on the screen.
    EXPECT_EQ(Screen(*chosen[i]).x - before[i].x, tx - from.x);
    EXPECT_EQ(Screen(*chosen[i]).y - before[i].y, ty - from.y);
  }
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_EQ(grown[0].w, chosen[2]->board_cell.Right() - chosen[0]->board_cell.x);
  EXPECT_EQ(sounds.back(), "drop");
}

TEST_F(BoxTest, CollapseReopenMaximiseAndRestoreKeepThePieces) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  for (int i = 0; i < 3; i++) {
    SPuz& p = puz.Piece(6 + i);
    Place(p, 100 + 60 * i, 100);
    Hold(p);
    Key('2');
    Release();
  }
  std::vector<Rect> cells;
  for (int i = 0; i < 3; i++) cells.push_back(puz.Piece(6 + i).board_cell);
  const auto same_cells = [&](const char* when) {
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(puz.Piece(6 + i).window, 1) << when;
      EXPECT_EQ(puz.Piece(6 + i).board_cell, cells[static_cast<size_t>(i)]) << when;
    }
    EXPECT_EQ(puz.Boxes()[1]->piece_count, 3) << when;
  };
  boxes->options = 0;
  boxes->animation_ms = 0;
  Key('2');
  Box& box = *puz.Boxes()[1];
  ASSERT_FALSE(box.IsCollapsed());
  EXPECT_EQ(boxes->animations, 1);
  EXPECT_EQ(box.window.client, boxes->OpenClient(1));
  same_cells("opened");
  // Tab and Esc on the main board go to the front-most open box.
  Key(wm::kKeyTab);
  EXPECT_TRUE(box.flags & kBoxMaximised);
  EXPECT_EQ(app->Wm().WindowRectOnScreen(boxes->BoxWindow(1)->Handle()), ToBox(puz.Board().client));
  same_cells("maximised");
  Key(wm::kKeyTab);
  EXPECT_FALSE(box.flags & kBoxMaximised);
  EXPECT_EQ(box.window.client, boxes->OpenClient(1));
  same_cells("restored");
  ASSERT_TRUE(boxes->BoxCommand(1, cmd::kMaximiseBox));
  ASSERT_TRUE(boxes->BoxCommand(1, cmd::kRestore));
  EXPECT_EQ(box.window.client, boxes->OpenClient(1));
  Key(wm::kKeyEscape);
  EXPECT_TRUE(box.IsCollapsed());
  EXPECT_EQ(boxes->animations, 2);
  EXPECT_EQ(box.window.client.w, WBox::kTabWidth);
  EXPECT_EQ(app->Wm().Focus(), board->Handle());
  EXPECT_EQ(boxes->FrontBox(), -1);
  same_cells("collapsed");
  // A press on the tab opens the box again.
  const Rect tab = box.window.client;
  Click(MakePoint(tab.x + 5, tab.y + 5));
  EXPECT_FALSE(box.IsCollapsed());
  same_cells("reopened");
  // Hidden collapsed boxes stay hidden when a box collapses; showing them brings them back.
  boxes->HideCollapsed(true);
  EXPECT_FALSE(app->Wm().IsVisible(boxes->BoxWindow(0)->Handle()));
  boxes->CollapseBox(1);
  EXPECT_FALSE(app->Wm().IsVisible(boxes->BoxWindow(1)->Handle()));
  boxes->HideCollapsed(false);
  EXPECT_TRUE(app->Wm().IsVisible(boxes->BoxWindow(1)->Handle()));
}

TEST_F(BoxTest, SavedGameBringsBackTheBoxesAndTheirPiecesExactly) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  // Pieces in boxes 0, 2 and 5; box 2 open, box 5 open and maximised, a box moved.
  const int into[] = {0, 0, 2, 5, 5, 5};
  for (int i = 0; i < 6; i++) {
    SPuz& p = puz.Piece(9 + i);
    Place(p, 100 + 50 * i, 150);
    Hold(p);
    Key('1' + into[i]);
    Release();
  }
  boxes->OpenBox(2);
  boxes->OpenBox(5);
  boxes->Maximise(5);
  puz.Boxes()[0]->open_rect = MakeRect(300, 200, 260, 180);
  struct Snapshot {
    std::vector<int> windows;
    std::vector<Rect> cells;
    std::vector<Rect> open;
    std::vector<Point> tabs;
    std::vector<int> flags, counts;
  };
  const auto take = [&] {
    Snapshot s;
    for (const SPuz& p : puz.Pieces()) {
      s.windows.push_back(p.window);
      s.cells.push_back(p.board_cell);
    }
    for (const auto& b : puz.Boxes()) {
      s.open.push_back(b->open_rect);
      s.tabs.push_back(b->collapsed_at);
      s.flags.push_back(b->flags);
      s.counts.push_back(b->piece_count);
    }
    return s;
  };
  const Snapshot before = take();
  const std::string save = puzzle.substr(0, puzzle.rfind('/')) + "/boxes.QvdlSave";
  ASSERT_TRUE(game.SaveGame(save.c_str()).Ok());

  boxes->DestroyWindows();
  game.CloseGame();
  ASSERT_TRUE(game.LoadGame(save.c_str()).Ok());
  boxes->CreateWindows();
  Settle();
  const Snapshot after = take();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.open, before.open);
  EXPECT_EQ(after.tabs, before.tabs);
  EXPECT_EQ(after.flags, before.flags);
  EXPECT_EQ(after.counts, before.counts);
  EXPECT_EQ(app->Wm().WindowRectOnScreen(boxes->BoxWindow(5)->Handle()), ToBox(puz.Board().client));
  EXPECT_EQ(puz.Boxes()[2]->window.client, boxes->OpenClient(2));
  EXPECT_TRUE(boxes->BoxWindow(0)->Collapsed());
}

TEST_F(BoxTest, PiecesInDifferentWindowsNeverJoin) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  // Two neighbours: a at the right edge of open box 0, b on the board just right of it, where
  // it would join a if both lay in one window.
  SPuz& a = puz.Piece(0);
  ASSERT_GE(a.neighbour[kSideRight], 0);
  SPuz& b = puz.Piece(a.neighbour[kSideRight]);
  Place(a, 100, 100);
  Hold(a);
  Key('1');
  Release();
  boxes->OpenBox(0);
  const Rect c = puz.Boxes()[0]->window.client;
  puz.MovePiece(a, c.w - a.board_cell.w, 20, Puz::kMoveMark);
  const Point beside = game.moves.PlaceBeside(b, a);
  const Point screen = puz.Boxes()[0]->window.ToScreen(beside.x, beside.y);
  const Point on_board = puz.Board().ToClient(screen.x, screen.y);
  puz.MovePiece(b, on_board.x, on_board.y, Puz::kMoveMark);
  ASSERT_EQ(b.window, kMainBoard);
  EXPECT_EQ(game.moves.TryJoin(b, false), nullptr);
  EXPECT_EQ(game.moves.TryJoin(a, false), nullptr);
  EXPECT_EQ(a.joined | b.joined, 0);
  // The same two pieces on one window, at the same screen places, do join.
  puz.MoveToWindow(a, kMainBoard, false);
  EXPECT_EQ(game.moves.TryJoin(b, false), &a);
}

TEST_F(BoxTest, EmptyingLeavesPinnedGroupsAndCollapsesAnEmptiedBox) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  for (int i = 0; i < 3; i++) {
    SPuz& p = puz.Piece(15 + i);
    Place(p, 100 + 60 * i, 100);
    Hold(p);
    Key('5');
    Release();
  }
  boxes->OpenBox(4);
  game.moves.SetPinned(puz.Piece(16), true, false);
  const Point kept = Screen(puz.Piece(15));
  ASSERT_TRUE(boxes->BoxCommand(4, cmd::kEmptyBox));
  EXPECT_EQ(puz.Piece(15).window, kMainBoard);
  EXPECT_EQ(puz.Piece(17).window, kMainBoard);
  EXPECT_EQ(Screen(puz.Piece(15)), kept);
  EXPECT_EQ(puz.Piece(16).window, 4);
  EXPECT_EQ(puz.Boxes()[4]->piece_count, 1);
  EXPECT_FALSE(puz.Boxes()[4]->IsCollapsed());
  game.moves.SetPinned(puz.Piece(16), false, false);
  boxes->EmptyBox(4);
  EXPECT_EQ(puz.Boxes()[4]->piece_count, 0);
  EXPECT_TRUE(puz.Boxes()[4]->IsCollapsed());
}

TEST_F(BoxTest, GrowingToFitKeepsPiecesInTheirScreenPlace) {
  OpenWithBoxes();
  Puz& puz = game.puz;
  SPuz& p = puz.Piece(5);
  Place(p, 100, 100);
  Hold(p);
  Key('1');
  Release();
  boxes->OpenBox(0);
  struct Case {
    const char* name;
    int dx, dy;  // how far the cells reach past the client's left/top (negative) or right/bottom
  };
  const Case cases[] = {{"right", 40, 0}, {"below", 0, 30}, {"left", -25, 0}, {"above", 0, -15}};
  for (const Case& k : cases) {
    Box& box = *puz.Boxes()[0];
    const Rect before = box.open_rect;
    const Rect client = boxes->OpenClient(0);
    const Point kept = Screen(p);
    Rect cells = MakeRect(0, 0, 20, 20);
    if (k.dx > 0) cells.x = static_cast<int16_t>(client.w - 20 + k.dx);
    if (k.dx < 0) cells.x = static_cast<int16_t>(k.dx);
    if (k.dy > 0) cells.y = static_cast<int16_t>(client.h - 20 + k.dy);
    if (k.dy < 0) cells.y = static_cast<int16_t>(k.dy);
    boxes->GrowToFit(0, cells);
    EXPECT_EQ(box.open_rect.w, before.w + std::abs(k.dx)) << k.name;
    EXPECT_EQ(box.open_rect.h, before.h + std::abs(k.dy)) << k.name;
    EXPECT_EQ(box.open_rect.x, before.x + std::min(0, k.dx)) << k.name;
    EXPECT_EQ(box.open_rect.y, before.y + std::min(0, k.dy)) << k.name;
    EXPECT_EQ(Screen(p), kept) << k.name;
  }
  // A maximised box does not grow.
  boxes->Maximise(0);
  const Rect open = puz.Boxes()[0]->open_rect;
  boxes->GrowToFit(0, MakeRect(2000, 0, 10, 10));
  EXPECT_EQ(puz.Boxes()[0]->open_rect, open);
}

TEST_F(BoxTest, FrontBoxIsTheTopmostOpenOne) {
  OpenWithBoxes();
  EXPECT_EQ(boxes->FrontBox(), -1);
  boxes->OpenBox(1);
  boxes->OpenBox(3);
  EXPECT_EQ(boxes->FrontBox(), 3);
  app->Wm().BringToTop(boxes->BoxWindow(1)->Handle());
  EXPECT_EQ(boxes->FrontBox(), 1);
  // The keyboard choice walks the board and the open boxes.
  boxes->ChooseBox(1);
  EXPECT_EQ(app->Wm().Focus(), boxes->BoxWindow(1)->Handle());
  boxes->ChooseBox(1);
  EXPECT_EQ(app->Wm().Focus(), boxes->BoxWindow(3)->Handle());
  boxes->ChooseBox(1);
  EXPECT_EQ(app->Wm().Focus(), board->Handle());
  boxes->CollapseBox(1);
  boxes->CollapseBox(3);
  EXPECT_EQ(boxes->FrontBox(), -1);
}

TEST_F(BoxTest, MenuOffersWhatTheBoxCanDoNow) {
  OpenWithBoxes();
  const auto items = [&](int box) {
    XPopMenu menu(nullptr);
    boxes->BoxWindow(box)->FillPopMenu(menu);
    std::vector<int> ids;
    for (const auto& item : menu.Items()) ids.push_back(item->id);
    return ids;
  };
  const auto hint = [&](int box, int id) {
    XPopMenu menu(nullptr);
    boxes->BoxWindow(box)->FillPopMenu(menu);
    for (const auto& item : menu.Items()) {
      if (item->id == id) return std::string(item->hint.c_str());
    }
    return std::string("(none)");
  };
  EXPECT_EQ(items(2), (std::vector<int>{1121, 0, 1114, 1006, 1116, 6018}));
  EXPECT_EQ(hint(2, 1121), "3");
  boxes->OpenBox(2);
  EXPECT_EQ(items(2), (std::vector<int>{1120, 1122, 1103, 0, 1114, 1006, 1116, 6018}));
  SPuz& p = game.puz.Piece(4);
  Place(p, 100, 420);
  Hold(p);
  Key('3');
  Release();
  boxes->Maximise(2);
  EXPECT_EQ(items(2), (std::vector<int>{1120, 12, 1103, 1119, 0, 1114, 1006, 1116, 6018}));
  // The menu's commands come back to the box.
  CommandEvent empty(cmd::kEmptyBox, 0);
  app->Send(empty, boxes->BoxWindow(2));
  EXPECT_EQ(p.window, kMainBoard);
  EXPECT_TRUE(game.puz.Boxes()[2]->IsCollapsed());
}

}  // namespace

namespace {

TEST(BoxLists, EntriesOfTheGamesCommaLists) {
  const struct Case {
    const char* list;
    int index;
    const char* entry;   // the entry there now
    const char* put;     // written there
    const char* result;  // the list afterwards
  } cases[] = {
      {"", 0, "", "0x10", "0x10"},
      {"", 2, "", "0x10", ",,0x10"},
      {"0x1,0x2,0x3", 1, "0x2", "", "0x1,,0x3"},
      {"0x1,0x2", 1, "0x2", "", "0x1"},  // empty entries at the end go
      {"0x1", 0, "0x1", "", ""},
      {",tex_2.jpg", 1, "tex_2.jpg", "tex_3.jpg", ",tex_3.jpg"},
      {"0x1,0x2", 5, "", "", "0x1,0x2"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Boxes::ListEntry(VString(c.list), c.index), c.entry) << c.list << " " << c.index;
    EXPECT_STREQ(Boxes::WithListEntry(VString(c.list), c.index, VString(c.put)), c.result)
        << c.list << " " << c.index;
  }
}

TEST_F(BoxTest, TheGamesOwnBoxBackgroundIsSavedWithItAndWinsOverTheSettings) {
  OpenWithBoxes();
  if (HasFatalFailure()) return;
  const gfx::Colour first_box = boxes->BackgroundOf(0).Colour();
  // Box 2 (index 1) keeps a recoloured texture of its own, box 4 (index 3) a solid colour.
  game.box_colours = VString(",0x102030;0x405060,,0xA0B0C0");
  game.box_textures = VString(",tex_3.jpg");
  const std::string save = puzzle.substr(0, puzzle.rfind('/')) + "/own_boxes.QvdlSave";
  ASSERT_TRUE(game.SaveGame(save.c_str()).Ok());
  boxes->DestroyWindows();
  game.CloseGame();
  EXPECT_TRUE(game.box_colours.IsEmpty());
  // The program-wide background of the boxes changes meanwhile.
  Settings().Set("Bkg", "box1", "0xFF0000,0xFFFFFFFF,tex_1.jpg");
  Settings().Set("Bkg", "box3", "0xFF0000,0xFFFFFFFF,tex_1.jpg");
  ASSERT_TRUE(game.LoadGame(save.c_str()).Ok());
  EXPECT_STREQ(game.box_colours, ",0x102030;0x405060,,0xA0B0C0");
  EXPECT_STREQ(game.box_textures, ",tex_3.jpg");
  boxes->CreateWindows();
  const Background& own = boxes->BackgroundOf(1);
  EXPECT_EQ(own.Colour(), 0x102030u);
  EXPECT_EQ(own.Tint(), 0x405060u);
  EXPECT_STREQ(own.TextureName(), "tex_3.jpg");
  const Background& solid = boxes->BackgroundOf(3);
  EXPECT_EQ(solid.Colour(), 0xA0B0C0u);
  EXPECT_EQ(solid.Flags() & kBkTexture, 0u);
  // A box the game keeps nothing for shows the program-wide one.
  EXPECT_EQ(boxes->BackgroundOf(0).Colour(), first_box);
}

}  // namespace
