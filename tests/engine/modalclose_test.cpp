// The desktop closes the main window while a question of the game is up: the question is closed
// first, as its close box would, and the main window only once the code that asked (and the
// game it works on, owned by the main window) is done with it. Played on the headless back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "engine/board/gamesession.h"
#include "engine/dialogs/wpassw.h"
#include "engine/dialogs/wsaveas.h"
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
    holder_ref = WindowRef(holder);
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
    for (int i = 0; i < 1000 && app->IsAlive(holder_ref); i++) {
      wm::Msg m;
      if (app->Wm().PeekMessage(&m)) {
        if (m.kind == wm::MsgKind::kQuit) break;
        app->ProcessMessage(m);
      } else {
        app->IdlePass();
      }
    }
    const bool closed = !app->IsAlive(holder_ref);
    // The quit the main window's end posted is not for the next case.
    for (wm::Msg m; app->Wm().PeekMessage(&m);) {
    }
    return closed;
  }

  std::string dir, puzzle;
  GameHolder* holder = nullptr;
  WindowRef holder_ref;  // asked after each close, which may have destroyed the holder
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
    const char* name;
    int closes;  // close requests while the question is up
  } cases[] = {{"closed", 1}, {"closed twice", 2}};
  for (const Case& c : cases) {
    if (!app->IsAlive(holder_ref)) {
      holder = new GameHolder;
      holder_ref = WindowRef(holder);
      ASSERT_TRUE(holder->Open("Game"));
    }
    int questions = 0;
    OnBox([&](MUBox&) {
      questions++;
      for (int k = 0; k < c.closes; k++) hb->CloseRequest();
    });
    Status st = LoadSavedGame(holder, holder->game, saved.c_str());
    // The question returned to a live window and game.
    ASSERT_TRUE(app->IsAlive(holder_ref)) << c.name;
    EXPECT_EQ(questions, 1) << c.name;
    EXPECT_EQ(st.Take(), 1) << c.name;  // the question closed is "cancel"
    EXPECT_FALSE(holder->game.HasGame()) << c.name;
    // Then the close the desktop asked for is done.
    app->SetIdleRoutine(nullptr);
    EXPECT_TRUE(MainWindowCloses()) << c.name;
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
  });
  // The question goes as "no", then the save dialog as cancelled: nothing is saved.
  Status st = SaveGameWithDialog(holder, holder->game, 0);
  ASSERT_TRUE(app->IsAlive(holder_ref));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(st.Take(), 1);
  EXPECT_EQ(holder->game.saved_path.Length(), 0);
  std::vector<uint8_t> after;
  ASSERT_TRUE(ReadWholeFile(first.c_str(), after).Ok());
  EXPECT_EQ(after, before);
  GameDialog::SetShowHook(nullptr);
  app->SetIdleRoutine(nullptr);
  EXPECT_TRUE(MainWindowCloses());
}

}  // namespace
