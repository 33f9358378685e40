#include "engine/dialogs/wresize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialog_fixture.h"
#include "engine/board/gamesession.h"

namespace {

class ResizeDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    game.screen_width = 1024;
    game.screen_height = 768;
    game.client_width = 1000;
    game.client_height = 700;
    OpenRequest r;
    r.path = (std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str();
    r.level = 1;
    ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  }
  GameSession game;
};

// The slider's ends are the smallest and largest sizes the game allows; OK at an end resizes
// the game to exactly that factor, the pieces keeping their joins, and Cancel changes nothing.
TEST_F(ResizeDialogTest, TheSliderEndsResizeTheGameAndCancelKeepsIt) {
  game.moves.JoinSides(game.puz.Piece(0), 2);
  struct Case {
    int key;     // moves the slider
    int button;  // 1 OK, 2 Cancel (Escape)
  } cases[] = {{wm::kKeyHome, 1}, {wm::kKeyEnd, 1}, {wm::kKeyHome, 2}};
  for (const Case& c : cases) {
    const double before = game.resize_factor;
    const int pieces = game.puz.Count();
    int low = 0, high = 0;
    OnDialog([&](GameDialog& d) {
      auto& w = static_cast<WResize&>(d);
      low = w.MinPercent();
      high = w.MaxPercent();
      w.Focus(WResize::kIdSlider);
      Key(c.key);
      Key(c.button == 1 ? wm::kKeyEnter : wm::kKeyEscape);
    });
    const bool resized = RunResizeDialog(nullptr, game);
    ASSERT_LT(low, high);
    if (c.button == 2) {
      EXPECT_FALSE(resized);
      EXPECT_DOUBLE_EQ(game.resize_factor, before);
      continue;
    }
    EXPECT_TRUE(resized);
    EXPECT_EQ(static_cast<int>(std::lround(game.resize_factor * 100)),
              c.key == wm::kKeyHome ? low : high);
    EXPECT_EQ(game.puz.Count(), pieces);
    EXPECT_TRUE(game.puz.Piece(0).IsJoined(2));
    // The new play size fits the screen and keeps pieces of at least the smallest size.
    EXPECT_LE(game.picture->Width(), game.screen_width);
    EXPECT_LE(game.picture->Height(), game.screen_height);
    EXPECT_GE(game.picture->Width() / game.columns, kMinPieceSize);
  }
}

}  // namespace
