// A gift puzzle played in the real game window on the headless back end: its first message
// shows as the recipient sees it when a new game starts, with the sender's link unless it is
// kept for the end; the second when it is solved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/gamewindow.h"
#include "app/startup.h"
#include "engine/dialog_fixture.h"
#include "engine/making/wdedpuz.h"
#include "engine/making/wedpuz.h"
#include "engine/render/background.h"
#include "framework/commands.h"
#include "gifts/giftlink.h"
#include "gifts/giftpuzzle.h"
#include "gifts/wbbgmsg.h"
#include "gifts/wgift.h"
#include "graphics/rectgeom.h"
#include "options/programoptions.h"
#include "puzzle/makepuzzle.h"
#include "shelf/shelves.h"

namespace {

constexpr int kIdPictureFile = 6012;

class GiftGame : public DialogTest {
 protected:
  void SetUp() override {
    root = UniqueDir("giftgame");
    Settings().Set("Main", "DirPuzzles", root.c_str());
    Settings().SetBits("Main", "Options4", kOptNoCloseEffect);
    TheOptions().Load(Settings());
    g_gameOptions = TheOptions().word;
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
    // The load dialog takes its choice; every message of the sender is recorded and closed.
    OnDialog([this](GameDialog& d) {
      if (d.IsA("WBBGMsg")) {
        auto& m = static_cast<gifts::WBBGMsg&>(d);
        // The recipient's first sight of the gift, for people to look at.
        if (const char* dir = std::getenv("QV_SHOT_DIR"); dir != nullptr && !shot_taken) {
          shot_taken = true;
          app->Wm().UpdateAll();
          app->Wm().Flush();
          (void)hb->SaveScreen(std::string(dir) + "/gift_in_game.png");
        }
        messages.push_back(m.Text());
        links.push_back(m.Link());
        app->SendCommand(&d, 1);
      } else if (d.IsA("WMakePuzzke")) {
        // The picture is chosen with the window's file button.
        hb->QueueDialogAnswer(std::string(QV_SOURCE_DIR) + "/data/textures/tex_0.jpg");
        ClickControl(d, kIdPictureFile);
      } else if (!d.IsA("WDir")) {
        hb->KeyDown(wm::kKeyEnter);
      }
    });
  }
  void TearDown() override {
    if (GameMainWindow* w = window_ref.Get()) w->Destroy(0);
    Background::SetTextureFolder("");
    g_gameOptions = 0;
    TheOptions() = ProgramOptions();
  }

  std::string MakeGift(bool link_at_end) {
    std::unique_ptr<BmpMem> picture;
    const std::string source = std::string(QV_SOURCE_DIR) + "/data/textures/tex_0.jpg";
    EXPECT_TRUE(LoadMakePicture(source.c_str(), &picture).Ok());
    gifts::GiftPuzzleRequest r;
    r.title = "For Ana";
    r.puzzle_root = root.c_str();
    r.level = {2, 3};
    r.messages = {"Hello Ana", "Well done"};
    r.link = gifts::CheckGiftLink("example.org").link;
    r.link_box = MakeRect(10, 10, 280, 30);
    r.link_at_end = link_at_end;
    r.source = MakeRect(0, 0, picture->Width(), picture->Height());
    r.out_w = picture->Width();
    r.out_h = picture->Height();
    VString path;
    EXPECT_TRUE(gifts::WriteGiftPuzzle(r, *picture, &path).Ok());
    return path.c_str();
  }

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

  std::string root;
  bool shot_taken = false;
  std::vector<std::string> messages, links;
  GameMainWindow* window = nullptr;
  WindowRefOf<GameMainWindow> window_ref;
};

TEST_F(GiftGame, TheFirstMessageGreetsANewGameAndTheSecondTheSolvedPuzzle) {
  struct Case {
    bool link_at_end;
    const char* link_first;
    const char* link_second;
  } cases[] = {{false, "http://example.org", "http://example.org"},
               {true, "", "http://example.org"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link_at_end);
    messages.clear();
    links.clear();
    const std::string gift = MakeGift(c.link_at_end);
    window = new GameMainWindow(gift.c_str());
    window_ref = WindowRefOf<GameMainWindow>(window);
    ASSERT_TRUE(window->Open("Quorvandil"));
    ASSERT_TRUE(Until([this] { return window->Game().HasGame() && !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Hello Ana");
    EXPECT_EQ(links[0], c.link_first);
    EXPECT_EQ(window->Game().puz.Count(), 6);

    // Solved a second ago: the closing message follows once the board is quiet.
    Puz& puz = window->Game().puz;
    puz.SetSolveTick(static_cast<int32_t>(window->Game().stats.Now()) - 1000);
    ASSERT_TRUE(Until([this] { return messages.size() == 2; }));
    EXPECT_EQ(messages[1], "Well done");
    EXPECT_EQ(links[1], c.link_second);
    window->Destroy(0);
    Until([] { return false; });
  }
}

// The gift command chooses a picture as making a puzzle does and opens the editor on its gift
// panel, the making panel hidden.
TEST_F(GiftGame, TheGiftCommandOpensTheEditorOnTheGiftPanel) {
  window = new GameMainWindow("");
  window_ref = WindowRefOf<GameMainWindow>(window);
  ASSERT_TRUE(window->Open("Quorvandil"));
  Until([] { return false; });
  CommandEvent gift(cmd::kGift, 0);
  window->Game().puz.HandleEvent(gift);
  WEdPuz* editor = nullptr;
  ASSERT_TRUE(Until([&] {
    for (Window* w : app->Windows())
      if (w->IsA("WEdPuz", true)) editor = static_cast<WEdPuz*>(w);
    return editor != nullptr && editor->GiftPanel() != nullptr;
  }));
  EXPECT_TRUE(app->Wm().IsVisible(editor->GiftPanel()->Handle()));
  EXPECT_FALSE(app->Wm().IsVisible(editor->Panel()->Handle()));
  EXPECT_STREQ(editor->Hooks().puzzle_root, RootFolder());
  auto* panel = static_cast<gifts::WGift*>(editor->GiftPanel());
  EXPECT_STREQ(panel->Item(gifts::kIdGiftLevel)->GetText(), gifts::kDefaultGiftLevel);
  editor->Destroy(0);
  Until([] { return false; });
}

}  // namespace
