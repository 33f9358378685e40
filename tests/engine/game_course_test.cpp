// What a player meets over a whole game, with the aids wired as the program wires them: every
// change of the board is progress to be saved, the finish is heard and celebrated and its result
// shown, an empty board offers its ways on, a fresh game lies spread over the free board, a
// pinned piece gives its pin to the mouse, and the menu's switches go both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "aids_fixture.h"
#include "engine/board/scatter.h"
#include "engine/render/sparkles.h"
#include "engine/windows/playaids.h"
#include "engine/windows/wbox.h"
#include "framework/commands.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "support/english.h"

namespace {

class GameCourseTest : public AidsTest {
 protected:
  GameCourseTest() { StartEnglish("course_dix"); }
  ~GameCourseTest() override {
    aids.reset();
    InstallTraductor(nullptr);
  }
  void OpenWithAids() {
    OpenBoard();
    if (HasFatalFailure()) return;
    aids = std::make_unique<PlayAids>(game, board);
    board->Painter().SetBackground(aids->WrapBackground(PaintFlatBackground));
    aids->Install();
    aids->GameOpened();
    Settle();
  }
  void KeyUp(int vkey) {
    hb->KeyUp(vkey);
    Settle();
  }
  // Presses Down n times and Enter in the board's menu opened at (x, y): its n-th item.
  void BoardMenuItem(int x, int y, int n) {
    hb->Advance(600);
    hb->MouseMove(x, y);
    hb->ButtonDown(x, y, wm::kButtonRight);
    for (int i = 0; i < n; i++) hb->KeyDown(wm::kKeyDown);
    hb->KeyDown(wm::kKeyEnter);
    Settle();
  }
  void Command(int id, intptr_t arg = 0) {
    CommandEvent ev(id, arg);
    app->Send(ev, &game.puz);
    Settle();
  }
  // A press of F5 (the join help acts on the key's release).
  void Help() {
    hb->KeyDown(wm::kKeyF1 + 4);
    hb->KeyUp(wm::kKeyF1 + 4);
    Settle();
  }
  // Two loose pieces far from each other and from the board's edges.
  void Apart(SPuz& a, SPuz& b) {
    Place(a, 120, 120);
    Place(b, 420, 300);
  }

  std::unique_ptr<PlayAids> aids;
};

TEST_F(GameCourseTest, EveryChangeOfTheBoardMarksTheGameChanged) {
  OpenWithAids();
  Puz& puz = game.puz;
  SPuz& a = puz.Piece(0);
  SPuz& b = puz.Piece(1);
  struct Case {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"first help (F5)", [&] { Help(); }},
      {"help joining two pieces (F5)", [&] { Help(); }},
      {"partner shown (Ctrl+Alt+click)",
       [&] {
         // The press in a piece's middle asks for the partner below it.
         SPuz* below = nullptr;
         for (SPuz& q : puz.Pieces()) {
           if (!q.IsJoined(kSideBottom) && puz.Neighbour(q, kSideBottom) != nullptr) below = &q;
         }
         ASSERT_NE(below, nullptr);
         SPuz& p = *below;
         Place(p, 300, 200);
         hb->KeyDown(wm::kKeyCtrl);
         ClickWith(Middle(p), wm::kButtonLeft, wm::kKeyAlt);
         hb->KeyUp(wm::kKeyCtrl);
       }},
      {"arranged (Ctrl+R)", [&] { Key('R', wm::kModCtrl); }},
      {"edges only (Ctrl+E)", [&] { Key('E', wm::kModCtrl); }},
      {"hidden piece lifted (Up)",
       [&] {
         Key('E', wm::kModCtrl);  // every piece again
         Apart(a, b);
         Place(puz.Piece(puz.Count() - 2), 420, 300);
         hb->MouseMove(Middle(b).x, Middle(b).y);
         puz.ClearFlag(GS_CHANGED);
         Key(wm::kKeyUp);
       }},
      {"unpinned from the piece's menu",
       [&] {
         SPuz& p = puz.Piece(puz.Count() - 1);
         game.moves.SetPinned(p, true, false);
         puz.ClearFlag(GS_CHANGED);
         board->PieceCommand(1127, p, Middle(p));
       }},
      {"zoomed (Ctrl+Right)", [&] { Key(wm::kKeyRight, wm::kModCtrl); }},
  };
  for (const Case& c : cases) {
    puz.ClearFlag(GS_CHANGED);
    c.act();
    EXPECT_TRUE(puz.HasFlag(GS_CHANGED)) << c.name;
  }
}

TEST_F(GameCourseTest, TheFinishIsHeardCelebratedAndItsResultShown) {
  OpenWithAids();
  Puz& puz = game.puz;
  board->Signals().no_sparkle = false;
  board->Signals().no_threads = true;
  const VString before = aids->bar.Get()->Text();
  // The join help alone solves it.
  for (int i = 0; i < 2 * puz.Count() && !puz.HasFlag(GS_SOLVED); i++) Help();
  ASSERT_TRUE(puz.HasFlag(GS_SOLVED));
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "success"), 1);
  EXPECT_GT(std::count(sounds.begin(), sounds.end(), "link"), puz.Count() / 2)
      << "the joins before the last are heard";
  EXPECT_EQ(sounds.back(), "success");
  ASSERT_NE(Celebration::Current(), nullptr) << "the success sparkles start";
  // Idle passes show its sparkles, one each, until it ends by itself.
  const int started = Sparkles::Started();
  for (int i = 0; i < 40 && Celebration::Current() != nullptr; i++) {
    hb->Advance(120);
    app->IdlePass();
    aids->Idle();
  }
  EXPECT_EQ(Celebration::Current(), nullptr);
  (void)started;
  // The bar tells the time and the final score.
  const std::string text = aids->bar.Get()->Text().c_str();
  EXPECT_NE(text, before.c_str());
  EXPECT_EQ(text.rfind("Solved in 0:00:", 0), 0u) << text;
  EXPECT_NE(text.find(std::to_string(std::abs(game.stats.score) % 1000)), std::string::npos)
      << text;
  EXPECT_FALSE(aids->ShowResult()) << "once per game";
  // And the board shows it beside the pin and loupe buttons, whether the bar has room or not.
  const Rect result = aids->ResultArea();
  ASSERT_FALSE(result.IsEmpty());
  EXPECT_TRUE(result.x > puz.PinButtons(kMainBoard).Right());
  Settle();
  const gfx::Pixel edge =
      app->Wm().Grab(gfx::Box::Xywh(result.x, result.y + result.h / 2, 1, 1))->Get(0, 0);
  EXPECT_EQ(gfx::GreenOf(edge), 96);
  EXPECT_EQ(gfx::RedOf(edge), 0);
}

// Sparkles on their own threads draw on the window system: when the board goes (the program
// ends) none is left running, even in the middle of the celebration.
TEST_F(GameCourseTest, NoSparkleOutlivesTheBoard) {
  OpenWithAids();
  Puz& puz = game.puz;
  board->Signals().no_sparkle = false;
  board->Signals().no_threads = false;
  for (int i = 0; i < 2 * puz.Count() && !puz.HasFlag(GS_SOLVED); i++) Help();
  ASSERT_NE(Celebration::Current(), nullptr);
  const int started = Sparkles::Started();
  for (int i = 0; i < 20 && Sparkles::Started() == started; i++) {
    hb->Advance(120);
    app->IdlePass();
  }
  ASSERT_GT(Sparkles::Started(), started) << "a sparkle runs on its thread";
  aids.reset();
  board->Destroy(0);
  board = nullptr;
  EXPECT_EQ(Celebration::Current(), nullptr);
  EXPECT_TRUE(Sparkles::WaitIdle(0)) << "a sparkle still draws after the board went";
}

TEST_F(GameCourseTest, AnEmptyBoardOffersItsWaysOn) {
  RecordCommands({cmd::kShelf, cmd::kMakePuzzle});
  board = new WPuz(nullptr, game);
  ASSERT_TRUE(board->Open(MakeRect(0, 0, kW, kH)));
  app->Wm().Activate(board->Handle());
  Settle();
  const auto choices = BoardPaint::EmptyChoices(MakeRect(0, 0, kW, kH));
  ASSERT_EQ(choices.size(), 2u);
  for (const auto& c : choices) {
    // Drawn as a button inside the board.
    ASSERT_TRUE(MakeRect(0, 0, kW, kH).Contains(c.rect.Right() - 1, c.rect.Bottom() - 1));
    const gfx::Pixel face =
        app->Wm().Grab(gfx::Box::Xywh(c.rect.x + 4, c.rect.y + 3, 1, 1))->Get(0, 0);
    EXPECT_EQ(gfx::RedOf(face), 212) << c.command;
    ClickWith(MakePoint(c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2), wm::kButtonLeft);
    app->IdlePass();
  }
  const std::vector<std::string> want = {"1132:0", "1300:0"};
  EXPECT_EQ(calls, want);
  // A press beside them does nothing.
  calls.clear();
  ClickWith(MakePoint(10, 10), wm::kButtonLeft);
  app->IdlePass();
  EXPECT_TRUE(calls.empty());
}

// Pieces of a fresh game: beside a small assembly area they lie apart around it; where the area
// leaves too little room (the sample fills the board at 100 %), they are spread over the whole
// board instead of being piled beside it. They never cover the pin's rest, the loupe icon or the
// action bar.
TEST_F(GameCourseTest, AFreshGameLiesSpreadOverTheFreeBoard) {
  struct Case {
    const char* custom;
    double zoom;
    bool apart;  // room enough for every piece to lie clear of the others
  } cases[] = {{"24", 0.5, true}, {"54", 1.0, false}, {"1000", 1.0, false}};
  for (const Case& c : cases) {
    OpenRequest r;
    const std::string path = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";
    r.path = path.c_str();
    r.level = -1;
    r.custom = c.custom;
    r.zoom = c.zoom;
    r.options = OpenOptions(kCutClassic, true);
    ASSERT_TRUE(game.OpenPuzzle(r).Ok()) << c.custom;
    Puz& puz = game.puz;
    const Rect keep = puz.PinButtons(kMainBoard);
    const Rect bar = puz.ActionBarPlace();
    ASSERT_FALSE(bar.IsEmpty());
    int overlaps = 0, middle = 0, left = 0, right = 0, in_area = 0;
    for (const SPuz& p : puz.Pieces()) {
      in_area += p.board_outline.Intersects(puz.AssemblyArea());
      EXPECT_FALSE(p.board_outline.Intersects(keep)) << c.custom << " piece " << p.number;
      EXPECT_FALSE(p.board_outline.Intersects(bar)) << c.custom << " piece " << p.number;
      const int cx = p.board_cell.x + p.board_cell.w / 2;
      middle += cx > kW / 3 && cx < 2 * kW / 3;
      left += cx <= kW / 3;
      right += cx >= 2 * kW / 3;
      for (const SPuz& q : puz.Pieces()) {
        overlaps += q.number > p.number && p.board_cell.Intersects(q.board_cell);
      }
    }
    if (c.apart) {
      EXPECT_EQ(overlaps, 0) << c.custom;
      EXPECT_EQ(in_area, 0) << c.custom;
    } else {
      // Too many to lie apart: they cover the board evenly, the middle as much as the sides.
      EXPECT_GT(middle, puz.Count() / 5) << c.custom;
      EXPECT_GT(left, puz.Count() / 5) << c.custom;
      EXPECT_GT(right, puz.Count() / 5) << c.custom;
    }
  }
}

// The preview panel is shown after the pieces are spread; they keep clear of where it comes.
TEST_F(GameCourseTest, AFreshGameKeepsClearOfThePreviewPanel) {
  OpenWithAids();
  aids->GameClosing();
  // As at the program's first game: no panel shown yet.
  game.puz.Board().preview_shown = false;
  game.puz.Board().preview_panel = Rect{};
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = 1;
  r.options = OpenOptions(kCutClassic, true);
  r.zoom = 0.6;
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  aids->GameOpened();
  Settle();
  ASSERT_TRUE(game.puz.Board().preview_shown);
  const Rect panel = game.puz.Board().preview_panel;
  int under = 0;
  for (const SPuz& p : game.puz.Pieces()) under += p.board_outline.Intersects(panel);
  EXPECT_EQ(under, 0);
}

TEST_F(GameCourseTest, APressOnAPinnedPieceGivesThePinToTheMouse) {
  OpenWithAids();
  Puz& puz = game.puz;
  SPuz& a = puz.Piece(0);
  SPuz& b = puz.Piece(puz.Count() - 1);
  Apart(a, b);
  ClickWith(Middle(a), wm::kButtonLeft, wm::kKeyAlt);
  ASSERT_TRUE(a.Has(PF_PINNED));
  const Rect at = a.board_cell;
  // Pressed and dragged: the group stays, the pin leaves it and follows the mouse.
  hb->MouseMove(Middle(a).x, Middle(a).y);
  hb->ButtonDown(Middle(a).x, Middle(a).y);
  hb->MouseMove(Middle(a).x + 40, Middle(a).y + 30);
  hb->ButtonUp(Middle(a).x + 40, Middle(a).y + 30);
  Settle();
  EXPECT_FALSE(a.Has(PF_PINNED));
  EXPECT_EQ(a.board_cell.x, at.x);
  EXPECT_EQ(a.board_cell.y, at.y);
  EXPECT_EQ(puz.Picked(), nullptr);
  ASSERT_TRUE(aids->pin.Held());
  // Put down on another piece, it pins that one.
  hb->Advance(600);
  ClickWith(Middle(b), wm::kButtonLeft);
  EXPECT_FALSE(aids->pin.Held());
  EXPECT_TRUE(b.Has(PF_PINNED) && b.Has(PF_PINHOLDER));
}

TEST_F(GameCourseTest, TheMenusSwitchesGoBothWaysAndShowTheirMark) {
  OpenWithAids();
  Puz& puz = game.puz;
  ClearLeft();
  struct Case {
    const char* name;
    int item;  // its place in the board's menu
    std::function<bool()> on;
  } cases[] = {
      {"preview on the board", 5, [&] { return puz.Board().preview_shown; }},
      {"guide picture", 6, [&] { return aids->preview.GuideShown() && game.stats.guide_shown; }},
      {"collapsed boxes hidden", 7,
       [&] {
         return puz.CollapsedBoxesHidden() &&
                !app->Wm().IsVisible(aids->boxes.BoxWindow(0)->Handle());
       }},
  };
  for (const Case& c : cases) {
    const bool was = c.on();
    BoardMenuItem(60, 60, c.item);
    EXPECT_NE(c.on(), was) << c.name;
    // The menu marks what is on.
    XPopMenu menu(&puz);
    puz.FillPopMenu(menu, Puz::kMenuBoard);
    const XPopMenu::Item& item = *menu.Items()[static_cast<size_t>(c.item - 1)];
    EXPECT_EQ(item.text.c_str()[0] == '\x95', c.on()) << c.name;
    BoardMenuItem(60, 60, c.item);
    EXPECT_EQ(c.on(), was) << c.name << ": back again";
  }
}

TEST_F(GameCourseTest, MakingAPuzzleAsksAboutTheChangedGameOnce) {
  OpenWithAids();
  Puz& puz = game.puz;
  int asked = 0;
  auto check = [&] {
    return game.CheckSave(
        [&] {
          asked++;
          return GameSession::kAnswerNo;
        },
        [] { return Status(); });
  };
  puz.hooks.check_save = check;
  // The making closes the game after its own check, as the program's does.
  puz.hooks.commands[1300] = [&](intptr_t) { check(); };
  puz.SetFlag(GS_CHANGED);
  Key('C', wm::kModCtrl);
  EXPECT_EQ(asked, 1);
}

// A group dropped partly off the board comes back inside it, whole.
TEST_F(GameCourseTest, NoDropLeavesPiecesOffTheBoard) {
  OpenWithAids();
  Puz& puz = game.puz;
  SPuz& top = puz.Piece(0);
  SPuz& below = puz.Piece(puz.Columns());
  Place(top, 300, 200);
  const Point beside = game.moves.PlaceBeside(below, top);
  Place(below, beside.x, beside.y);
  game.moves.JoinSides(top, kSideBottom);
  ASSERT_TRUE(below.IsJoined(kSideTop));
  struct Case {
    const char* name;
    int dx, dy;  // the drag, from the lower piece's middle
  } cases[] = {{"off the top", 0, -260}, {"off the left", -330, 0}, {"off the right", 560, 0}};
  for (const Case& c : cases) {
    const Point from = Middle(below);
    hb->MouseMove(from.x, from.y);
    hb->ButtonDown(from.x, from.y);
    for (int i = 1; i <= 8; i++) hb->MouseMove(from.x + c.dx * i / 8, from.y + c.dy * i / 8);
    hb->ButtonUp(from.x + c.dx, from.y + c.dy);
    Settle();
    hb->Advance(600);
    for (const SPuz* p : {&top, &below}) {
      EXPECT_GE(p->board_cell.x, 0) << c.name;
      EXPECT_GE(p->board_cell.y, 0) << c.name;
      EXPECT_LE(p->board_cell.Right(), kW) << c.name;
      EXPECT_LE(p->board_cell.Bottom(), kH) << c.name;
    }
    EXPECT_TRUE(below.IsJoined(kSideTop)) << c.name;
    Place(top, 300, 200);
    game.moves.AlignGroup(top, nullptr, false);
    Settle();
  }
}

// The floating preview window opens where the player last had it, also after the game was saved
// and resumed.
TEST_F(GameCourseTest, ThePreviewWindowKeepsItsPlaceThroughASavedGame) {
  OpenWithAids();
  Command(1104);
  ASSERT_TRUE(aids->preview.PreviewWindowShown());
  wm::WindowSystem& ws = app->Wm();
  const wm::WinId w = aids->preview.PreviewWindow()->Handle();
  const gfx::Box r = ws.WindowRectOnScreen(w);
  ws.SetRect(w, gfx::Box::Xywh(60, 70, r.Width(), r.Height()));
  Settle();
  const std::string saved = puzzle.substr(0, puzzle.rfind('/')) + "/kept.QvdlSave";
  ASSERT_TRUE(game.SaveGame(saved.c_str()).Ok());
  aids->GameClosing();
  ASSERT_TRUE(game.LoadGame(saved.c_str()).Ok());
  aids->GameOpened();
  Command(1104);
  ASSERT_TRUE(aids->preview.PreviewWindowShown());
  const gfx::Box back = ws.WindowRectOnScreen(aids->preview.PreviewWindow()->Handle());
  EXPECT_EQ(back.l, 60);
  EXPECT_EQ(back.t, 70);
}

// A save is told in the action bar for a few seconds; then the bar's own text comes back.
TEST_F(GameCourseTest, ASaveIsToldInTheStatusLine) {
  OpenWithAids();
  const VString own = aids->bar.Get()->Text();
  aids->ShowStatus(tr::Format(txt::kGameSaved, "Garden"));
  EXPECT_STREQ(aids->bar.Get()->Text().c_str(), "Game saved: \"Garden\"");
  hb->Advance(PlayAids::kStatusMs - 100);
  aids->Idle();
  EXPECT_STREQ(aids->bar.Get()->Text().c_str(), "Game saved: \"Garden\"");
  hb->Advance(200);
  aids->Idle();
  EXPECT_STREQ(aids->bar.Get()->Text().c_str(), own.c_str());
}

}  // namespace
