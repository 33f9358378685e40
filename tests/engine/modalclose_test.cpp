// The desktop closes the main window while a question of the game is up: the close waits until
// the question is answered, so the code that asked (and the game it works on, owned by the main
// window) is still there when the question returns. Played on the headless back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "engine/gamesession.h"
#include "engine/wpassw.h"
#include "engine/wsaveas.h"
#include "foundation/file.h"
#include "framework/mainwindow.h"

namespace {

// A main window that owns its game, as the program's own does.
class GameHolder : public MainWindow {
 public:
  GameSession game;
};

class ModalCloseTest : public DialogTest {
 protected:
  void SetUp() override {
    dir = UniqueDir("modalclose");
    puzzle = dir + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(
        ReadWholeFile((std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str(), bytes)
            .Ok());
    ASSERT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
    holder = new GameHolder;
    ASSERT_TRUE(holder->Open("Game"));
  }

  void OpenGame(GameSession& g) {
    OpenRequest r;
    r.path = puzzle.c_str();
    r.level = 0;
    ASSERT_TRUE(g.OpenPuzzle(r).Ok());
  }

  // Handles messages until the main window has gone or nothing is left to handle.
  bool MainWindowCloses() {
    for (int i = 0; i < 1000 && app->IsAlive(holder); i++) {
      wm::Msg m;
      if (app->Wm().PeekMessage(&m)) {
        if (m.kind == wm::MsgKind::kQuit) break;
        app->ProcessMessage(m);
      } else {
        app->IdlePass();
      }
    }
    const bool closed = !app->IsAlive(holder);
    // The quit the main window's end posted is not for the next case.
    for (wm::Msg m; app->Wm().PeekMessage(&m);) {
    }
    return closed;
  }

  std::string dir, puzzle;
  GameHolder* holder = nullptr;
};

TEST_F(ModalCloseTest, CloseDuringLargerWindowQuestionWaitsForTheAnswer) {
  // A game saved from a window wider than this screen.
  const std::string saved = dir + "/wide.QvdlSave";
  {
    GameSession wide;
    wide.client_width = 1600;
    wide.client_height = 1000;
    OpenGame(wide);
    ASSERT_TRUE(wide.SaveGame(saved.c_str()).Ok());
  }
  struct Case {
    int answer;
    bool loads;
  } cases[] = {{wm::kKeyEnter, true}, {wm::kKeyEscape, false}};
  for (const Case& c : cases) {
    if (!app->IsAlive(holder)) {
      holder = new GameHolder;
      ASSERT_TRUE(holder->Open("Game"));
    }
    int questions = 0;
    OnBox([&](MUBox&) {
      questions++;
      hb->CloseRequest();
      Key(c.answer);
    });
    Status st = LoadSavedGame(holder, holder->game, saved.c_str());
    // The question returned to a live window and game.
    ASSERT_TRUE(app->IsAlive(holder)) << c.answer;
    EXPECT_EQ(questions, 1) << c.answer;
    EXPECT_EQ(st.Take() == 0, c.loads) << c.answer;
    EXPECT_EQ(holder->game.HasGame(), c.loads) << c.answer;
    // Then the close the desktop asked for is done.
    app->SetIdleRoutine(nullptr);
    EXPECT_TRUE(MainWindowCloses()) << c.answer;
  }
}

TEST_F(ModalCloseTest, CloseDuringReplaceQuestionWaitsForTheAnswer) {
  const std::string first = dir + "/first by Ann.QvdlSave";
  {
    GameSession other;
    OpenGame(other);
    other.game_name = "first";
    other.player = "Ann";
    ASSERT_TRUE(other.SaveGame(first.c_str()).Ok());
  }
  std::vector<uint8_t> before;
  ASSERT_TRUE(ReadWholeFile(first.c_str(), before).Ok());

  OpenGame(holder->game);
  OnDialog([&](GameDialog& d) {
    ASSERT_TRUE(d.IsA("WSaveAs"));
    hb->KeyDown(wm::kKeyCtrl);
    hb->KeyDown('A');
    hb->KeyUp(wm::kKeyCtrl);
    hb->Text("first");
    Key(wm::kKeyTab);
    hb->KeyDown(wm::kKeyCtrl);
    hb->KeyDown('A');
    hb->KeyUp(wm::kKeyCtrl);
    hb->Text("Ann");
    Key(wm::kKeyEnter);
  });
  int questions = 0;
  OnBox([&](MUBox&) {
    questions++;
    hb->CloseRequest();
    Key(wm::kKeyEnter);  // yes, replace it
  });
  Status st = SaveGameWithDialog(holder, holder->game, 0);
  ASSERT_TRUE(app->IsAlive(holder));
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(st.Ok()) << st.Text().c_str();
  st.Take();
  EXPECT_STREQ(holder->game.saved_path, first.c_str());
  std::vector<uint8_t> after;
  ASSERT_TRUE(ReadWholeFile(first.c_str(), after).Ok());
  EXPECT_NE(after, before);  // replaced by the holder's game
  GameDialog::SetShowHook(nullptr);
  app->SetIdleRoutine(nullptr);
  EXPECT_TRUE(MainWindowCloses());
}

}  // namespace
