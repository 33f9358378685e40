// The game's menus and action bar with their pictures: what the game object answers for its
// menu items (pictures, shortcut texts, grey items), and how the board's menus, a piece's menu
// and the action bar look.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "aids_fixture.h"
#include "engine/windows/actionbar.h"
#include "engine/windows/playaids.h"
#include "framework/commands.h"
#include "framework/infoctl.h"
#include "framework/menupictures.h"
#include "framework/popmenu.h"
#include "support/english.h"
#include "support/golden.h"

namespace {

class MenusTest : public AidsTest {
 protected:
  MenusTest() { StartEnglish("menus"); }
  ~MenusTest() override { aids.reset(); }

  // The menu laid out and painted on a surface of its own.
  std::unique_ptr<gfx::Surface> Painted(XPopMenu& menu) {
    menu.Layout();
    auto s = gfx::Surface::Create(menu.Width(), menu.Height(), 32);
    gfx::Dc dc(s.get());
    menu.Paint(dc, -1);
    return s;
  }

  std::unique_ptr<PlayAids> aids;
};

// The game object names each item's picture and shortcut (event 150); the menu takes the
// shortcut only for items whose text it was not given, and a picture for every item.
TEST_F(MenusTest, GameObjectGivesItsItemsPicturesAndShortcuts) {
  const struct {
    int command;
    const char* shortcut;
    bool picture;
  } cases[] = {
      {cmd::kJoinHelp, "F5", true},      {cmd::kArrange, "Ctrl+R", true},
      {cmd::kSave, "Ctrl+S", true},      {cmd::kPreviewWindow, "Space", true},
      {cmd::kOptions, "F2", true},       {cmd::kPreviewPanel, "", true},
      {cmd::kRemoveActionBar, "", true}, {9999, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    InfoCtl info;
    info.id = c.command;
    CtlInfoEvent ask(EV_CTLINFO, &info);
    app->Send(ask, &game.puz);
    EXPECT_TRUE(ask.Handled());
    EXPECT_STREQ(info.tip.c_str(), c.shortcut);
    EXPECT_EQ(info.picture != nullptr, c.picture);
  }
  XPopMenu menu(&game.puz);
  menu.AddItem(cmd::kSave);
  menu.AddItem(cmd::kSaveAs).text = "Given";
  menu.Layout();
  EXPECT_STREQ(menu.Items()[0]->hint.c_str(), "Ctrl+S");
  EXPECT_FALSE(menu.Items()[0]->text.IsEmpty());
  EXPECT_STREQ(menu.Items()[1]->hint.c_str(), "") << "a given text keeps its own hint";
  EXPECT_NE(menu.Items()[1]->picture, nullptr);
}

// Grey items are drawn by the game object (event 43): their own picture greyed, or the grey
// item picture for one without a picture, in the place of the pictures.
TEST_F(MenusTest, GreyItemsAreDrawnByTheGameObject) {
  XPopMenu menu(&game.puz);
  menu.AddItem(cmd::kSave, false);
  menu.AddItem(cmd::kArrange, true);
  menu.AddItem(4242, false).text = "No picture";
  auto s = Painted(menu);
  const auto dark = [&](int item) {
    const XPopMenu::Item& it = *menu.Items()[static_cast<size_t>(item)];
    int n = 0;
    for (int y = it.y; y < it.y + menu.ItemHeight(); y++) {
      for (int x = 0; x < 4 + MenuPictures::kSize + 4; x++) {
        const gfx::Pixel p = s->Get(x, y);
        n += gfx::RedOf(p) == 128 && gfx::GreenOf(p) == 128 && gfx::BlueOf(p) == 128;
      }
    }
    return n;
  };
  // Greyed pictures are drawn in shadow grey only; the enabled one in its colours.
  EXPECT_GT(dark(0), 10);
  EXPECT_GT(dark(2), 4) << "the grey item picture";
  int coloured = 0;
  const XPopMenu::Item& enabled = *menu.Items()[1];
  for (int y = enabled.y; y < enabled.y + menu.ItemHeight(); y++) {
    for (int x = 0; x < 24; x++) {
      const gfx::Pixel p = s->Get(x, y);
      coloured += gfx::RedOf(p) != gfx::GreenOf(p) || gfx::GreenOf(p) != gfx::BlueOf(p);
    }
  }
  EXPECT_GT(coloured, 20);
}

TEST_F(MenusTest, BoardAndPieceMenusLookRight) {
  OpenBoard();
  ASSERT_FALSE(HasFatalFailure());
  // Edges-only mode on: its item carries the mark and keeps its shortcut.
  game.puz.SetFlag(GS_EDGESONLY);
  XPopMenu board_menu(&game.puz);
  game.puz.FillPopMenu(board_menu, Puz::kMenuBoard);
  EXPECT_TRUE(testgolden::MatchesGolden(*Painted(board_menu), "engine", "menu_board"));
  for (const auto& item : board_menu.Items()) {
    if (item->id == cmd::kEdgesOnly) {
      EXPECT_STREQ(item->hint.c_str(), "Ctrl+E");
    }
  }
  game.puz.ClearFlag(static_cast<uint32_t>(GS_EDGESONLY));
  XPopMenu piece_menu(&game.puz);
  SPuz& p = game.puz.Piece(0);
  board->FillPieceMenu(piece_menu, p, Middle(p));
  EXPECT_TRUE(testgolden::MatchesGolden(*Painted(piece_menu), "engine", "menu_piece"));
  // Without a game most of the board's items are grey.
  game.CloseGame();
  XPopMenu empty_menu(&game.puz);
  game.puz.FillPopMenu(empty_menu, Puz::kMenuBoard);
  EXPECT_TRUE(testgolden::MatchesGolden(*Painted(empty_menu), "engine", "menu_board_empty"));
}

TEST_F(MenusTest, ActionBarButtonsShowTheirPicturesBesideTheirTexts) {
  OpenBoard();
  ASSERT_FALSE(HasFatalFailure());
  aids = std::make_unique<PlayAids>(game, board);
  aids->Install();
  aids->GameOpened();
  Settle();
  QVAcBar* bar = aids->bar.Get();
  ASSERT_NE(bar, nullptr);
  // On this 800-pixel board, once the buttons that may go have gone, the longest labels give
  // way: those buttons show their pictures alone and every other keeps its whole label.
  int longest_whole = 0, shortest_compact = 1 << 20, compact = 0;
  for (const AcBar::Button& b : bar->Buttons()) {
    SCOPED_TRACE(b.command);
    ASSERT_NE(b.picture, nullptr);
    EXPECT_EQ(AcBar::ButtonWidth(b), AcBar::LabelWidth(b.label) + 16 + AcBar::kPictureGap);
    if (b.rect.IsEmpty()) continue;  // left out for room; it stays on the bar's menu
    if (b.compact) {
      compact++;
      EXPECT_EQ(b.rect.w, 16 + AcBar::kCompactPadding);
      shortest_compact = std::min(shortest_compact, AcBar::LabelWidth(b.label));
    } else {
      EXPECT_GE(b.rect.w, AcBar::ButtonWidth(b));
      longest_whole = std::max(longest_whole, AcBar::LabelWidth(b.label));
    }
  }
  EXPECT_GT(compact, 0);
  EXPECT_GE(shortest_compact, longest_whole);
  const Rect r = game.puz.ActionBar();
  auto shot = app->Wm().Grab(gfx::Box::Xywh(r.x, r.y, r.w, r.h));
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "engine", "actionbar"));
}

}  // namespace
