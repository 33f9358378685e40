// The box options window over a game on the headless back end: ticking "keep" stores the box's
// background in the game's own lists (and marks the game changed), clearing it takes it out,
// and Cancel keeps the lists as they were.
#include "options/wboxoptions.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/aids_fixture.h"
#include "engine/windows/boxes.h"
#include "engine/windows/preview.h"
#include "support/english.h"
#include "support/golden.h"

namespace {

class BoxOptionsTest : public AidsTest {
 protected:
  BoxOptionsTest() { StartEnglish("boxoptions_dix"); }
  ~BoxOptionsTest() override {
    WBaseInfo::SetShowHook(nullptr);
    boxes.reset();
    preview.reset();
    InstallTraductor(nullptr);
  }
  void OpenWithBoxes() {
    OpenBoard();
    if (HasFatalFailure()) return;
    preview = std::make_unique<Preview>(game);
    boxes = std::make_unique<Boxes>(game, nullptr);
    boxes->preview = preview.get();
    boxes->options = Boxes::kNoBoxAnimationBit;
    boxes->main_board = board;
    boxes->CreateWindows();
    Settle();
  }
  // Runs the window for box, clicking the given controls in turn.
  bool RunClicking(int box, std::vector<int> ids) {
    WBaseInfo::SetShowHook([this, ids](WBaseInfo& w) {
      for (int id : ids) {
        const Rect r = w.ControlRectOnScreen(id);
        hb->Click(r.x + r.w / 2, r.y + r.h / 2);
      }
    });
    return RunBoxOptionsWindow(nullptr, game, *boxes, box);
  }

  std::unique_ptr<Preview> preview;
  std::unique_ptr<Boxes> boxes;
};

TEST_F(BoxOptionsTest, KeepStoresTheBoxBackgroundInTheGame) {
  OpenWithBoxes();
  if (HasFatalFailure()) return;
  Background& bk = boxes->BackgroundOf(2);
  bk.SetColours(0x336699, 0xCCDDEE, 0);
  ASSERT_TRUE(bk.SetTexture("tex_2.jpg", true).Ok());
  game.puz.ClearFlag(GS_CHANGED);

  ASSERT_TRUE(RunClicking(2, {WBoxOptions::kIdKeep, 1}));
  EXPECT_STREQ(game.box_colours, ",,0x336699;0xCCDDEE");
  EXPECT_STREQ(game.box_textures, ",,tex_2.jpg");
  EXPECT_TRUE(game.puz.HasFlag(GS_CHANGED));

  // Shown ticked now; Cancel after clearing it keeps the lists.
  EXPECT_FALSE(RunClicking(2, {WBoxOptions::kIdKeep, 2}));
  EXPECT_STREQ(game.box_colours, ",,0x336699;0xCCDDEE");

  // Cleared with OK: the game keeps nothing of its own any more.
  ASSERT_TRUE(RunClicking(2, {WBoxOptions::kIdKeep, 1}));
  EXPECT_STREQ(game.box_colours, "");
  EXPECT_STREQ(game.box_textures, "");
}

TEST_F(BoxOptionsTest, Golden) {
  OpenWithBoxes();
  if (HasFatalFailure()) return;
  std::unique_ptr<gfx::Surface> shot;
  WBaseInfo::SetShowHook([&](WBaseInfo& w) {
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(w.Handle());
    hb->KeyDown(wm::kKeyEscape);
  });
  EXPECT_FALSE(RunBoxOptionsWindow(nullptr, game, *boxes, 1));
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "options", "wboxoptions"));
}

}  // namespace
