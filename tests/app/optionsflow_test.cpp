// The options windows opened from the game window on the headless back end: what the player
// stores there takes effect in the running program at once, and new games take their own
// options from the word.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/gamewindow.h"
#include "app/startup.h"
#include "engine/dialogs/gamedialog.h"
#include "engine/render/background.h"
#include "engine/windows/wpuz.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/tip.h"
#include "framework/wbaseinfo.h"
#include "graphics/screenformat.h"
#include "options/programoptions.h"
#include "platform/backend/headless/headlessbackend.h"
#include "puzzle/savedgame.h"
#include "support/english.h"
#include "support/testenv.h"

namespace {

class OptionsFlow : public ::testing::Test {
 protected:
  OptionsFlow() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(1024, 768);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    StartEnglish("flow_dix");
    const std::string home = testenv::NewDir("flow_home");
    Settings().Open((home + "/Qvdl").c_str(), true);
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
    puzzle = home + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(
        ReadWholeFile((std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str(), bytes)
            .Ok());
    EXPECT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
    // The load dialog takes its defaults.
    GameDialog::SetShowHook([this](GameDialog&) { hb->KeyDown(wm::kKeyEnter); });
  }
  ~OptionsFlow() override {
    GameDialog::SetShowHook(nullptr);
    WBaseInfo::SetShowHook(nullptr);
    if (GameMainWindow* w = window_ref.Get()) w->Destroy(0);
    cBocadillo::SetTipsAtOnce(false);
    SetDirectPixels(true);
    Background::SetTextureFolder("");
    InstallTraductor(nullptr);
    app.reset();
    g_gameOptions = 0;
    TheOptions() = ProgramOptions();
    EXPECT_TRUE(testenv::ErrorBoxes().empty()) << testenv::ErrorBoxes().front();
  }

  // The game window over the stored word, with the sample opened in it.
  void OpenGame(uint32_t word) {
    Settings().SetBits("Main", "Options4", word);
    TheOptions().Load(Settings());
    g_gameOptions = TheOptions().word;
    // Given a file, the window opens it itself (a blank one would bring the shelf window).
    window = new GameMainWindow(puzzle.c_str());
    window_ref = WindowRefOf<GameMainWindow>(window);
    ASSERT_TRUE(window->Open("Quorvandil"));
    ASSERT_TRUE(window->Game().HasGame());
  }
  // Sends a command to the game as its menu or key does, clicking the given controls of the
  // options window that opens, then OK.
  void Command(int id, std::vector<int> clicks) {
    WBaseInfo::SetShowHook([this, clicks](WBaseInfo& w) {
      for (int c : clicks) {
        const Rect r = w.ControlRectOnScreen(c);
        hb->Click(r.x + r.w / 2, r.y + r.h / 2);
      }
      const Rect ok = w.ControlRectOnScreen(1);
      hb->Click(ok.x + ok.w / 2, ok.y + ok.h / 2);
    });
    CommandEvent c(id, 0);
    window->Game().puz.HandleEvent(c);
  }
  bool ActionBarShown() const {
    for (Window* w : app->Windows()) {
      if (w->IsA("QVAcBar") && app->Wm().IsVisible(w->Handle())) return true;
    }
    return false;
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  std::string puzzle;
  GameMainWindow* window = nullptr;
  WindowRefOf<GameMainWindow> window_ref;
};

TEST_F(OptionsFlow, NewGamesTakeTheirOwnOptionsFromTheWord) {
  const struct Case {
    uint32_t word;
    uint32_t game;
  } cases[] = {
      {0, 0},
      {0x80, kGameBoxesHidden},
      {0x100, kGameScoreHidden},
      {0x20, kGameCompetition},
      {0x40, kGameAutoSave},
      {0x20 | 0x40 | 0x80 | 0x100,
       kGameCompetition | kGameAutoSave | kGameBoxesHidden | kGameScoreHidden},
      {0xFFFFFE1F & ~0x1E0u, 0},  // other bits give a new game nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameMainWindow::NewGameOptions(c.word), c.game) << std::hex << c.word;
  }
  // Opened for real: hidden boxes and hidden score come with the new game, and the preview
  // is not on the board.
  OpenGame(0x80 | 0x100 | 0x200);
  if (HasFatalFailure()) return;
  EXPECT_EQ(window->Game().game_options, kGameBoxesHidden | kGameScoreHidden);
  EXPECT_FALSE(window->Game().puz.Board().preview_shown);
}

TEST_F(OptionsFlow, ANewGameShowsThePreviewWithoutTheBit) {
  OpenGame(0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(window->Game().puz.Board().preview_shown);
  EXPECT_EQ(window->Game().game_options, 0u);
}

TEST_F(OptionsFlow, OkInTheOptionsWindowActsOnTheRunningGame) {
  OpenGame(0);
  if (HasFatalFailure()) return;
  GameSession& game = window->Game();
  EXPECT_TRUE(ActionBarShown());
  EXPECT_TRUE(game.picture_cache);
  // Hide the action bar, tips at once, no decoded pictures kept, and the click-and-click mode.
  Command(1106, {2531, 2511, 2513, 2522});
  EXPECT_EQ(Settings().GetBits("Main", "Options4"), 0x80000u | 0x10u | 0x400u);
  EXPECT_EQ(game.puz.hooks.options & (0x80000u | 0x10u | 0x400u), 0x80000u | 0x10u | 0x400u);
  EXPECT_FALSE(ActionBarShown());
  EXPECT_FALSE(game.picture_cache);
  EXPECT_EQ(WSPuz::click_release_mode, 1);
  EXPECT_STREQ(Settings().Get("Main", "ClickRele"), "1");

  // And back: the bar comes again.
  Command(1106, {2531});
  EXPECT_TRUE(ActionBarShown());
  WSPuz::click_release_mode = 0;
}

TEST_F(OptionsFlow, SpecialOptionsSwitchBitmapsAndRebuildThePieces) {
  OpenGame(0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Screen().mode, ScreenFormat::kDirectPixels);
  const int pieces = window->Game().puz.Count();
  Command(1112, {2516});  // ticked while direct pixels are used: cleared means "no"
  EXPECT_EQ(Settings().GetBits("Main", "Options4"), 0x2000u);
  EXPECT_EQ(Screen().mode, ScreenFormat::kDeviceOnly);
  EXPECT_EQ(window->Game().puz.Count(), pieces);
  EXPECT_NE(window->Game().sheets, nullptr);
}

TEST_F(OptionsFlow, GameOptionsHideTheBoxesAndMarkTheGameChanged) {
  OpenGame(0);
  if (HasFatalFailure()) return;
  GameSession& game = window->Game();
  game.puz.ClearFlag(GS_CHANGED);
  Command(1008, {12323});
  EXPECT_EQ(game.game_options, kGameBoxesHidden);
  EXPECT_TRUE(game.puz.HasFlag(GS_CHANGED));
  // The program's word is no business of this window.
  EXPECT_STREQ(Settings().Get("Main", "Options4"), "0");
}

}  // namespace
