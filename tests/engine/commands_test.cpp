// The game object's command and key table, driven by keys on the main board.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "cutting/random.h"
#include "engine/board/multispuzs.h"
#include "framework/mainwindow.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "puzzle/savedgame.h"
#include "wpuz_fixture.h"

namespace {

using CommandsTest = BoardInputTest;

// Function keys are reached by offset from F1, so kF1 + n is the key F(n + 1): kF1 + 3 is F4 and
// kF1 + 7 is F8.
constexpr int kF1 = wm::kKeyF1;

TEST_F(CommandsTest, KeysSendTheirCommands) {
  Open();
  // 3020 is recorded from the start although the first F4 press must not send it; otherwise an
  // empty call list would prove nothing about that key.
  RecordCommands({102, 103, 1008, 1009, 1104, 1106, 1112, 1132, 1300, 1303, 3020, 6018});
  const struct Case {
    int key;
    unsigned mods;
    const char* call;  // nullptr: no command
  } cases[] = {
      {'A', wm::kModCtrl, "103:0"},
      {'B', wm::kModCtrl, "6018:1"},
      {'C', wm::kModCtrl, "1300:0"},
      {'I', wm::kModCtrl, "1303:0"},
      {'O', wm::kModCtrl, "1132:1"},
      {'P', wm::kModCtrl, "1009:0"},
      {'S', wm::kModCtrl, "102:0"},
      {wm::kKeyF12, wm::kModCtrl, "1112:0"},
      {kF1 + 1, 0, "1106:0"},
      {kF1 + 2, 0, "1008:0"},
      {wm::kKeySpace, 0, "1104:0"},
      {wm::kKeyPad0, 0, "1104:0"},
      {kF1 + 3, 0, nullptr},          // the ranking needs competition mode
      {'S', 0, nullptr},              // letters need Ctrl
      {'S', wm::kModShift, nullptr},  // and nothing else
  };
  for (const Case& c : cases) {
    calls.clear();
    Key(c.key, c.mods);
    // Comparing the whole list, not just its last entry, also fails a key that sends its command
    // twice or sends a second recorded one with it.
    if (c.call != nullptr) {
      EXPECT_EQ(calls, std::vector<std::string>{c.call}) << "key " << c.key << " mods " << c.mods;
    } else {
      EXPECT_TRUE(calls.empty()) << "key " << c.key << " mods " << c.mods;
    }
  }
  // The same F4 press that sent nothing in the table must send 3020 once this option bit is set,
  // so the option alone makes the difference.
  game.game_options |= kGameCompetition;
  calls.clear();
  Key(kF1 + 3);
  EXPECT_EQ(calls, std::vector<std::string>{"3020:0"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(CommandsTest, BoardCommandsAreRefusedWhileAPieceIsHeld) {
  Open();
  RecordCommands({102, 103, 1008, 1106, 1132, 1104});
  SPuz& p = game.puz.AtLevel(0);
  const Point at = Middle(p);
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y);
  Settle();
  // Everything up to the release depends on this piece being held, so the test stops here if the
  // press picked up nothing.
  ASSERT_EQ(game.puz.Picked(), &p);
  const int keys[][2] = {{'S', wm::kModCtrl}, {'A', wm::kModCtrl}, {kF1 + 2, 0},
                         {kF1 + 1, 0},        {'O', wm::kModCtrl}, {wm::kKeySpace, 0}};
  // Each of these six keys sends one of the six recorded commands when no piece is held, so an
  // empty list means that all of them were refused.
  for (const auto& k : keys) Key(k[0], static_cast<unsigned>(k[1]));
  EXPECT_TRUE(calls.empty());
  // Up arrow lifts nothing while a piece is held.
  const std::vector<int16_t> order = game.puz.Order();
  Key(wm::kKeyUp);
  EXPECT_EQ(game.puz.Order(), order);
  hb->ButtonUp(at.x, at.y);
  Settle();
  ASSERT_EQ(game.puz.Picked(), nullptr);
  // The same keys again with the piece put down: six presses now give six calls, which ties the
  // earlier refusal to the held piece.
  for (const auto& k : keys) Key(k[0], static_cast<unsigned>(k[1]));
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(CommandsTest, EdgesOnlyFollowsCtrlEUnlessHelpsAreForbidden) {
  Open();
  Key('E', wm::kModCtrl);
  EXPECT_TRUE(game.puz.HasFlag(GS_EDGESONLY));
  EXPECT_EQ(game.stats.edges_mode_used, 1);
  Key('E', wm::kModCtrl);
  EXPECT_FALSE(game.puz.HasFlag(GS_EDGESONLY));
  EXPECT_EQ(game.stats.edges_mode_used, 1) << "the mark stays once the mode was used";
  // The mode is off at this point, so a third press would switch it on again if the ban were
  // ignored.
  game.items.no_help = true;
  Key('E', wm::kModCtrl);
  EXPECT_FALSE(game.puz.HasFlag(GS_EDGESONLY));
}

TEST_F(CommandsTest, F5JoinsAPairOnReleaseAndF8SendsTheLastCommandAgain) {
  Open();
  const uint16_t helps0 = game.stats.helps;
  // Press and release are sent separately so that the help counter can be read between them; only
  // the release may raise it.
  hb->KeyDown(kF1 + 4);
  Settle();
  EXPECT_EQ(game.stats.helps, helps0) << "nothing on key down";
  hb->KeyUp(kF1 + 4);
  Settle();
  EXPECT_EQ(game.stats.helps, helps0 + 1);
  Key(kF1 + 7);
  EXPECT_EQ(game.stats.helps, helps0 + 2) << "F8 repeats the help";
  game.items.no_help = true;
  Key(kF1 + 4);
  EXPECT_EQ(game.stats.helps, helps0 + 2);
}

TEST_F(CommandsTest, CtrlRSpreadsAHeapOverTheBoard) {
  Open();
  // On a board this small the draws of seeds 56 and 260 run out of room in both arrangements; the
  // pieces that find none must still leave the heap.
  for (const unsigned seed : {7u, 56u, 260u}) {
    SCOPED_TRACE(seed);
    // All pieces go to one spot, so every seed starts from a full heap and not from the spread the
    // previous seed left.
    for (SPuz& p : game.puz.Pieces()) game.puz.MovePiece(p, 300, 200, Puz::kMoveMark);
    Settle();
    // Seeding comes right before the key, so the arrangement draws the same numbers on every run.
    RandSeed(seed);
    Key('R', wm::kModCtrl);
    const Puz& puz = game.puz;
    std::set<std::pair<int, int>> places;
    for (const SPuz& p : puz.Pieces()) {
      places.insert({p.board_cell.x, p.board_cell.y});
      EXPECT_TRUE(p.board_cell.x >= 0 && p.board_cell.Right() <= kW && p.board_cell.y >= 0 &&
                  p.board_cell.Bottom() <= kH)
          << "piece " << p.number;
    }
    // The set holds the top left corner of each cell, so its size equals the piece count only when
    // no corner is shared. Pieces may still overlap partly.
    EXPECT_EQ(static_cast<int>(places.size()), puz.Count()) << "no two pieces left on one place";
  }
}

TEST_F(CommandsTest, HelpOpensAtTheTopicOfWhatIsAsked) {
  Open();
  std::vector<int> topics;
  // The hook collects topics in a list, so the comparison below catches a help call that is
  // missing, repeated or sent to the wrong topic.
  game.puz.hooks.help = [&](int topic) { topics.push_back(topic); };
  const Point piece = Middle(game.puz.AtLevel(0));
  struct Case {
    const char* name;
    std::function<void()> ask;
    int topic;
  } cases[] = {
      {"F1 over empty board",
       [&] {
         // F1 takes its topic from what lies under the pointer, so the pointer is moved first:
         // near the bottom right corner it gives 1, over a piece 112.
         hb->MouseMove(kW - 2, kH - 2);
         Settle();
         Key(kF1);
       },
       1},
      {"F1 over a piece",
       [&] {
         hb->MouseMove(piece.x, piece.y);
         Settle();
         Key(kF1);
       },
       112},
      {"the Help command", [&] { app->SendCommand(&game.puz, 119); }, 1},
      {"How to play", [&] { app->SendCommand(&game.puz, 1301); }, 151},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    topics.clear();
    c.ask();
    EXPECT_EQ(topics, std::vector<int>{c.topic});
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CommandsTest, CommandsWithoutTheirWindowSayTheFeatureIsNotAvailable) {
  Open();
  // The expected message is English text, so the dictionary has to be loaded before the key is
  // pressed; it is taken out again at the end.
  ASSERT_TRUE(StartTranslator("eng", "eng", "QV40", QV_BIN_DIR).Ok());
  Key(kF1 + 1);  // the options window
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "\"Options...\" is not available in this version yet.");
  // The action bar goes only after the player says yes.
  answer = kIdNo;
  app->SendCommand(&game.puz, 2530);
  EXPECT_FALSE(game.puz.hooks.options & kOptNoActionBar);
  answer = kIdYes;
  app->SendCommand(&game.puz, 2530);
  EXPECT_TRUE(game.puz.hooks.options & kOptNoActionBar);
  InstallTraductor(nullptr);
}

TEST_F(CommandsTest, ClosingAsksTheSaveCheckFirst) {
  OpenRequest r;
  r.path = (std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str();
  r.options = OpenOptions(kCutClassic, true);
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  auto* main = new MainWindow();
  // The window may be gone after a command, so its life is checked through this reference and
  // never through the raw pointer.
  const WindowRef main_ref = main->Ref();
  ASSERT_TRUE(main->Open("Quorvandil"));
  ASSERT_NE(ShowBoard(main, game), nullptr);
  bool may_end = false;
  int asked = 0;
  // The hook stands in for the save question: its return value decides whether closing goes on,
  // and the counter shows that both commands, 111 and 13, ask exactly once.
  game.puz.hooks.check_save = [&] {
    asked++;
    return may_end;
  };
  app->SendCommand(&game.puz, 111);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(app->IsAlive(main_ref)) << "a refusal keeps the game";
  may_end = true;
  app->SendCommand(&game.puz, 13);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(app->IsAlive(main_ref));
}

TEST_F(CommandsTest, CtrlArrowsZoomThePiecesAndKeepTheGame) {
  Open();
  const std::vector<int16_t> order = game.puz.Order();
  Key(wm::kKeyLeft, wm::kModCtrl);
  EXPECT_DOUBLE_EQ(game.resize_factor, 0.9);
  EXPECT_EQ(sounds.back(), "zoom");
  EXPECT_EQ(game.puz.Order(), order) << "the same game, its pieces smaller";
}

TEST_F(CommandsTest, EdgesOnlySelectionAndEscapeEndingIt) {
  Open();
  Puz& puz = game.puz;
  // In edges-only mode the band takes edge pieces only.
  Key('E', wm::kModCtrl);
  puz.SetSelection(std::make_unique<MultiSPuzs>(puz, kMainBoard, MakePoint(0, 0)));
  // The band runs from corner to corner over the whole board, so only the edges-only mode can keep
  // a piece out of it.
  puz.Selection()->Track(MakePoint(kW, kH));
  // An empty selection would let the loop below pass without checking a single piece.
  ASSERT_GT(puz.Selection()->Count(), 0);
  for (int n : puz.Selection()->Members()) EXPECT_TRUE(puz.Piece(n).IsEdgePiece()) << n;
  EXPECT_LT(puz.Selection()->Count(), puz.Count());
  Key(wm::kKeyEscape);
  EXPECT_EQ(puz.Selection(), nullptr);
  // Ending the selection has two parts: the selection object goes, and the mark on each piece must
  // be cleared too.
  for (const SPuz& p : puz.Pieces()) ASSERT_FALSE(p.Has(PF_SELECTED)) << p.number;
}

}  // namespace
