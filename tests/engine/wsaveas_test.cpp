// The save and password dialogs on a game of the sample puzzle, played on the headless back
// end: the file a game is saved to, its password, replacing and refusing other saved games,
// cancelling, and opening a saved game with the right and a wrong password.
#include "engine/dialogs/wsaveas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "engine/board/gamesession.h"
#include "engine/dialogs/wpassw.h"
#include "foundation/file.h"
#include "framework/help.h"
#include "framework/whelp.h"
#include "puzzle/savedgame.h"
#include "support/golden.h"

namespace {

class SaveDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    dir = UniqueDir("saves");
    puzzle = dir + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(
        ReadWholeFile((std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str(), bytes)
            .Ok());
    ASSERT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
    Open(game);
  }

  void Open(GameSession& g) {
    g.client_width = 1000;
    g.client_height = 700;
    OpenRequest r;
    r.path = puzzle.c_str();
    r.level = 0;
    ASSERT_TRUE(g.OpenPuzzle(r).Ok());
  }

  // Replaces the text of the focused field.
  void Retype(const char* text) {
    hb->KeyDown(wm::kKeyCtrl);
    hb->KeyDown('A');
    hb->KeyUp(wm::kKeyCtrl);
    if (*text) {
      hb->Text(text);
    } else {
      Key(wm::kKeyDelete);
    }
  }

  // Fills the save dialog's fields (focus on the name) and presses button.
  void FillSave(const char* name, const char* player, const char* password, int button) {
    OnDialog([=, this](GameDialog& d) {
      if (d.IsA("WPassw")) return Answer(d);
      ASSERT_TRUE(d.IsA("WSaveAs"));
      Retype(name);
      Key(wm::kKeyTab);
      Retype(player);
      Key(wm::kKeyTab);
      hb->Text(password);
      if (button == 1) {
        Key(wm::kKeyEnter);
      } else {
        ClickControl(d, button);
      }
    });
  }

  // The password dialogs take the next of passwords.
  void Answer(GameDialog& d) {
    ASSERT_LT(next_password, passwords.size());
    hb->Text(passwords[next_password++]);
    Key(wm::kKeyEnter);
    (void)d;
  }

  std::string File(const char* name) const { return dir + "/" + name; }
  static bool Exists(const std::string& path) { return FileExists(path.c_str()); }

  std::string dir, puzzle;
  GameSession game;
  std::vector<const char*> passwords;
  size_t next_password = 0;
};

TEST_F(SaveDialogTest, SavesWithNameRulesAndPasswordThenOpensOnlyWithIt) {
  // The name offered for a new game.
  OnDialog([&](GameDialog& d) {
    EXPECT_STREQ(d.TextOf(WSaveAs::kIdName), DefaultGameName(game));
    EXPECT_NE(d.ControlById(1), nullptr);
    EXPECT_EQ(d.ControlById(WSaveAs::kIdSaveAs), nullptr);
    Key(wm::kKeyEscape);
  });
  Status cancelled = SaveGameWithDialog(nullptr, game, 0);
  EXPECT_EQ(cancelled.Take(), 1);
  EXPECT_EQ(game.saved_path.Length(), 0);

  passwords = {"Secret"};  // typed again, in another case
  FillSave("  a/b ", "X", "secret", 1);
  ASSERT_TRUE(SaveGameWithDialog(nullptr, game, 0).Ok());
  const std::string saved = File("a_b by X.QvdlSave");
  EXPECT_STREQ(game.saved_path, saved.c_str());
  EXPECT_TRUE(Exists(saved));
  EXPECT_STREQ(game.game_name, "a/b");
  EXPECT_EQ(game.password.Length(), 54);
  EXPECT_STREQ(Settings().Get("Main", "Player"), "X");
  EXPECT_EQ(next_password, 1u);

  std::vector<uint8_t> before;
  ASSERT_TRUE(ReadWholeFile(saved.c_str(), before).Ok());
  struct Case {
    const char* typed;
    bool opens;
  } cases[] = {{"wrong", false}, {"", false}, {"SECRET", true}};
  for (const Case& c : cases) {
    passwords = {c.typed};
    next_password = 0;
    int boxes = 0;
    OnBox([&](MUBox&) {
      boxes++;
      Key(wm::kKeyEnter);
    });
    OnDialog([&](GameDialog& d) { Answer(d); });
    GameSession back;
    back.client_width = 1000;
    back.client_height = 700;
    Status st = LoadSavedGame(nullptr, back, saved.c_str());
    EXPECT_EQ(st.Take() == 0, c.opens) << c.typed;
    EXPECT_EQ(back.HasGame(), c.opens) << c.typed;
    EXPECT_EQ(boxes, c.opens ? 0 : 1) << c.typed;  // a wrong password is told
    if (c.opens) {
      EXPECT_STREQ(back.game_name, "a/b");
      EXPECT_STREQ(back.player, "X");
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(ReadWholeFile(saved.c_str(), after).Ok());
    EXPECT_EQ(after, before) << c.typed;
  }
}

TEST_F(SaveDialogTest, ConfirmationMismatchKeepsTheDialog) {
  passwords = {"other", "secret"};
  int shown = 0;
  OnDialog([&](GameDialog& d) {
    if (d.IsA("WPassw")) return Answer(d);
    if (shown++ == 0) {
      Retype("g");
      Key(wm::kKeyTab);
      Retype("P");
      Key(wm::kKeyTab);
      hb->Text("secret");
      Key(wm::kKeyEnter);
    }
  });
  // The first confirmation fails and the save dialog stays; OK again asks again.
  app->SetIdleRoutine([&, done = false]() mutable {
    if (done || next_password != 1) return;
    for (Window* w : app->Windows()) {
      if (w->IsA("WPassw")) return;
    }
    done = true;
    Key(wm::kKeyEnter);
  });
  ASSERT_TRUE(SaveGameWithDialog(nullptr, game, 0).Ok());
  EXPECT_EQ(next_password, 2u);
  EXPECT_TRUE(PasswordMatches(game.password, "SECRET"));
}

// Another saved game of the same name and player: replaced after its password with OK,
// refused with "save as another game".
TEST_F(SaveDialogTest, ExistingSavedGameReplacedOrRefused) {
  passwords = {"pw"};
  FillSave("first", "Ann", "pw", 1);
  ASSERT_TRUE(SaveGameWithDialog(nullptr, game, 0).Ok());
  const std::string first = File("first by Ann.QvdlSave");
  ASSERT_TRUE(Exists(first));

  // A second game saved under the same name and player: the question, then the password.
  GameSession second;
  Open(second);
  passwords = {"pw"};
  next_password = 0;
  int questions = 0;
  OnBox([&](MUBox&) {
    questions++;
    Key(wm::kKeyEnter);  // yes, replace it
  });
  FillSave("FIRST", "ann", "", 1);
  ASSERT_TRUE(SaveGameWithDialog(nullptr, second, 0).Ok());
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(next_password, 1u);
  EXPECT_STREQ(second.saved_path, first.c_str());

  // The first game, now saved, renamed to a third name with 104, then to the first name again
  // with 104: refused (text 550), and Cancel.
  passwords = {};
  next_password = 0;
  OnDialog([&](GameDialog& d) {
    EXPECT_FALSE(app->Wm().IsEnabled(d.ControlById(WSaveAs::kIdSaveAs)->Handle()));
    Retype("third");
    ClickControl(d, WSaveAs::kIdSaveAs);
  });
  ASSERT_TRUE(RunSaveDialog(nullptr, game).Ok());
  EXPECT_STREQ(game.saved_path, File("third by Ann.QvdlSave").c_str());

  box_texts.clear();
  OnBox([&](MUBox&) { Key(wm::kKeyEnter); }, [&] { Key(wm::kKeyEscape); });
  OnDialog([&](GameDialog& d) {
    Retype("first");
    ClickControl(d, WSaveAs::kIdSaveAs);
  });
  Status st = RunSaveDialog(nullptr, game);
  EXPECT_EQ(st.Take(), 1);
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("Another saved game already has this name"), std::string::npos);
  EXPECT_STREQ(game.saved_path, File("third by Ann.QvdlSave").c_str());
}

// Cancelling the dialog of a game that was to save itself switches that off and says so; the
// question before closing a changed game gives its three answers.
TEST_F(SaveDialogTest, APlayerNameThatRankingsCannotCarryIsRefused) {
  box_texts.clear();
  // The refusal is answered, then the dialog (still open) is cancelled.
  OnBox([&](MUBox&) { Key(wm::kKeyEnter); }, [&] { Key(wm::kKeyEscape); });
  FillSave("game", "Ann;Bob", "", 1);
  Status st = SaveGameWithDialog(nullptr, game, 0);
  EXPECT_EQ(st.Take(), 1);
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("cannot hold"), std::string::npos) << box_texts[0];
  EXPECT_EQ(game.saved_path.Length(), 0);
}

TEST_F(SaveDialogTest, CancelAndTheClosingQuestion) {
  game.game_options |= kGameAutoSave;
  box_texts.clear();
  OnBox([&](MUBox&) { Key(wm::kKeyEnter); });
  OnDialog([&](GameDialog&) { Key(wm::kKeyEscape); });
  Status st = SaveNewGameIfAsked(nullptr, game);
  EXPECT_EQ(st.Take(), 1);
  EXPECT_EQ(game.game_options & kGameAutoSave, 0u);
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("Auto-save has been switched off"), std::string::npos);

  game.puz.SetFlag(GS_CHANGED);
  struct Case {
    int key;  // 0: the No button
    bool goes;
  } cases[] = {{0, true}, {wm::kKeyEscape, false}, {wm::kKeyEnter, false}};
  for (const Case& c : cases) {
    OnBox([&](MUBox& box) {
      if (c.key) {
        Key(c.key);
      } else {
        ClickBoxControl(box, 4);
      }
    });
    // Yes opens the save dialog, which is cancelled.
    OnDialog([&](GameDialog&) { Key(wm::kKeyEscape); });
    const bool goes = game.CheckSave([] { return AskSaveChanged(nullptr); },
                                     [&] { return SaveGameWithDialog(nullptr, game, 0); });
    EXPECT_EQ(goes, c.goes) << c.key;
  }
}

// A game saved in a window larger than this screen allows asks first (message 1001); going
// on brings every piece back onto the smaller board.
TEST_F(SaveDialogTest, GameFromALargerWindow) {
  const std::string saved = File("big.QvdlSave");
  // A piece at the far corner of the large board.
  game.puz.MovePiece(game.puz.Piece(0), 900, 620, 0);
  ASSERT_TRUE(game.SaveGame(saved.c_str()).Ok());
  int outside = 0;
  for (const SPuz& p : game.puz.Pieces()) outside += p.board_cell.x >= 780 || p.board_cell.y >= 540;
  ASSERT_GT(outside, 0);
  for (bool go_on : {false, true}) {
    box_texts.clear();
    OnBox([&](MUBox&) { Key(go_on ? wm::kKeyEnter : wm::kKeyEscape); });
    GameSession back;
    back.screen_width = 800;
    back.screen_height = 600;
    back.client_width = 780;
    back.client_height = 540;
    Status st = LoadSavedGame(nullptr, back, saved.c_str());
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_NE(box_texts[0].find("1000 x 700"), std::string::npos) << box_texts[0];
    EXPECT_EQ(st.Take(), go_on ? 0 : 1);
    EXPECT_EQ(back.HasGame(), go_on);
    for (const SPuz& p : back.puz.Pieces()) {
      const Rect& c = p.board_cell;
      ASSERT_TRUE(c.x < 780 && c.y < 540 && c.x + c.w > 0 && c.y + c.h > 0) << p.number;
    }
  }
}

TEST_F(SaveDialogTest, HelpButtonAndF1OpenTheDialogsPage) {
  help::SetFolder(QV_BIN_DIR);
  help::SetLanguage("eng");
  struct Case {
    const char* name;
    bool f1;
  } cases[] = {{"the Help button", false}, {"F1 in the password field", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int topic = -1;
    bool usable = false;
    OnDialog([&](GameDialog& d) {
      if (c.f1) {
        Key(wm::kKeyF1);
      } else {
        const Rect r = d.ControlRectOnScreen(119);
        hb->Click(r.x + r.w / 2, r.y + r.h / 2);
      }
      app->SetIdleRoutine([&] {
        WHelp* w = help::OpenWindow();
        if (w == nullptr || topic >= 0) return;
        topic = w->CurrentTopic();
        usable = app->Wm().IsEnabled(w->Handle());
        w->Destroy(0);
        Key(wm::kKeyEscape);
      });
    });
    BYTES check;
    ASSERT_TRUE(MakePasswordCheck("pw", check).Ok());
    EXPECT_FALSE(RunPasswordDialog(nullptr, "Ladybird at dawn", check));
    app->SetIdleRoutine(nullptr);
    EXPECT_EQ(topic, 132);
    EXPECT_TRUE(usable) << "the help of a modal dialog takes input";
  }

  // The help still open when its dialog ends goes with the dialog.
  bool opened = false;
  OnDialog([&](GameDialog& d) {
    const Rect r = d.ControlRectOnScreen(119);
    hb->Click(r.x + r.w / 2, r.y + r.h / 2);
    app->SetIdleRoutine([&] {
      if (opened || help::OpenWindow() == nullptr) return;
      opened = true;
      app->SendCommand(&d, 2);
    });
  });
  BYTES check;
  ASSERT_TRUE(MakePasswordCheck("pw", check).Ok());
  EXPECT_FALSE(RunPasswordDialog(nullptr, "Ladybird at dawn", check));
  app->SetIdleRoutine(nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(help::OpenWindow(), nullptr);
  help::Show(1);  // and a new one opens on its own
  ASSERT_NE(help::OpenWindow(), nullptr);
  EXPECT_EQ(help::OpenWindow()->CurrentTopic(), 1);
  help::OpenWindow()->Destroy(0);
  help::SetFolder("");
  help::SetLanguage("");
}

TEST_F(SaveDialogTest, Pictures) {
  struct Case {
    const char* name;
    bool password;
  } cases[] = {{"wsaveas", false}, {"wpassw", true}};
  for (const Case& c : cases) {
    std::unique_ptr<gfx::Surface> shot;
    OnDialog([&](GameDialog& d) {
      app->Wm().UpdateAll();
      shot = app->Wm().GrabWindow(d.Handle());
      Key(wm::kKeyEscape);
    });
    if (c.password) {
      BYTES check;
      ASSERT_TRUE(MakePasswordCheck("pw", check).Ok());
      EXPECT_FALSE(RunPasswordDialog(nullptr, "Ladybird at dawn", check));
    } else {
      Status st = RunSaveDialog(nullptr, game);
      EXPECT_EQ(st.Take(), 1);
    }
    ASSERT_TRUE(shot) << c.name;
    EXPECT_TRUE(testgolden::MatchesGolden(*shot, "engine", c.name));
  }
}

}  // namespace
