// The shelf window's life in the real game window on the headless back end: it opens beside
// the board at a blank start, stays through Escape and Cancel, comes to the front instead of
// opening twice, gives way to a game opened from it or by another way, comes back when the
// load dialog is cancelled, and its close box ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gamewindow.h"
#include "app/startup.h"
#include "engine/board/puzhooks.h"
#include "engine/dialog_fixture.h"
#include "engine/render/background.h"
#include "foundation/file.h"
#include "framework/commands.h"
#include "options/programoptions.h"
#include "shelf/wdir.h"

namespace {

class ShelfFlow : public DialogTest {
 protected:
  void SetUp() override {
    root = UniqueDir("shelfflow");
    Settings().Set("Main", "DirPuzzles", root.c_str());
    // No effects: the window's flights would only slow the test.
    Settings().SetBits("Main", "Options4", kOptNoCloseEffect);
    TheOptions().Load(Settings());
    g_gameOptions = TheOptions().word;
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
    puzzle = root + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(
        ReadWholeFile((std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str(), bytes)
            .Ok());
    ASSERT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
    // The load dialog is answered as load_answer says; the shelf is played by the test.
    OnDialog([this](GameDialog& d) {
      if (!d.IsA("WDir")) hb->KeyDown(load_answer);
    });
    window = new GameMainWindow("");
    window_ref = WindowRefOf<GameMainWindow>(window);
    ASSERT_TRUE(window->Open("Quorvandil"));
    ASSERT_TRUE(Until([this] { return window->ShelfWindow() != nullptr; }));
  }
  void TearDown() override {
    if (GameMainWindow* w = window_ref.Get()) w->Destroy(0);
    Background::SetTextureFolder("");
    g_gameOptions = 0;
    TheOptions() = ProgramOptions();
  }

  // Handles messages and idle passes until done() holds (true) or nothing more happens.
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 400; i++) {
      if (done()) return true;
      wm::Msg m;
      if (app->Wm().PeekMessage(&m)) {
        if (m.kind == wm::MsgKind::kQuit) return done();
        app->ProcessMessage(m);
      } else {
        app->IdlePass();
      }
    }
    return done();
  }
  int ShelfWindows() const {
    int n = 0;
    for (Window* w : app->Windows()) n += w->IsA("WDir") ? 1 : 0;
    return n;
  }
  void Command(int id) {
    CommandEvent c(id, 0);
    window->Game().puz.HandleEvent(c);
  }

  std::string root, puzzle;
  int load_answer = wm::kKeyEnter;
  GameMainWindow* window = nullptr;
  WindowRefOf<GameMainWindow> window_ref;
};

TEST_F(ShelfFlow, OpensBesideTheBoardAndStaysThroughEscapeAndCancel) {
  WDir* shelf = window->ShelfWindow();
  // No loop of its own: the board and its menus stay usable.
  EXPECT_TRUE(app->ModalStack().empty());
  EXPECT_TRUE(app->Wm().IsEnabled(window->Handle()));
  EXPECT_TRUE(app->Wm().IsVisible(shelf->Handle()));
  EXPECT_EQ(shelf->Visible(shelf->Selected()).path.c_str(), puzzle);
  // Escape and Cancel leave it where it is; the shelf command brings the same window forward.
  hb->KeyDown(wm::kKeyEscape);
  app->SendCommand(shelf, 2);
  Command(cmd::kShelf);
  Until([] { return false; });  // everything handled
  EXPECT_EQ(window->ShelfWindow(), shelf);
  EXPECT_EQ(ShelfWindows(), 1);
  EXPECT_EQ(app->Wm().Active(), shelf->Handle());
  EXPECT_TRUE(app->IsAlive(window_ref));
}

TEST_F(ShelfFlow, AGameOpenedFromItOrElsewhereTakesItsPlace) {
  // Enter opens the selected puzzle: the shelf goes, the load dialog plays it.
  hb->KeyDown(wm::kKeyEnter);
  ASSERT_TRUE(Until([this] { return window->Game().HasGame(); }));
  EXPECT_EQ(window->ShelfWindow(), nullptr);
  EXPECT_EQ(ShelfWindows(), 0);
  // The shelf command closes the (unchanged) game and shows the shelf again.
  Command(cmd::kShelf);
  ASSERT_TRUE(Until([this] { return window->ShelfWindow() != nullptr; }));
  EXPECT_FALSE(window->Game().HasGame());
  // A game that comes by another way (a file dropped on the board) closes the shelf.
  ASSERT_TRUE(window->OpenFile(puzzle.c_str()));
  EXPECT_EQ(window->ShelfWindow(), nullptr);
  EXPECT_EQ(ShelfWindows(), 0);
}

TEST_F(ShelfFlow, ACancelledLoadDialogComesBackToTheShelf) {
  load_answer = wm::kKeyEscape;
  const WindowRef first(window->ShelfWindow());
  hb->KeyDown(wm::kKeyEnter);
  // The shelf goes, the load dialog is cancelled, a shelf is back on the same file.
  ASSERT_TRUE(Until([&] { return !app->IsAlive(first) && window->ShelfWindow() != nullptr; }));
  EXPECT_FALSE(window->Game().HasGame());
  WDir* shelf = window->ShelfWindow();
  ASSERT_GE(shelf->Selected(), 0);
  EXPECT_EQ(shelf->Visible(shelf->Selected()).path.c_str(), puzzle);
}

TEST_F(ShelfFlow, ItsCloseBoxEndsTheProgram) {
  app->SendCommand(window->ShelfWindow(), 13);
  EXPECT_TRUE(Until([this] { return !app->IsAlive(window_ref); }));
}

}  // namespace
