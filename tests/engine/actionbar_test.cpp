// The action bar on the headless back end: which buttons a board gets, its text, presses that
// send commands (the edges-only toggle among them), its dynamic menu items, and removal.
#include "engine/windows/actionbar.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"
#include "framework/commands.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "framework/wcontrol.h"

namespace {

class ActionBarTest : public AidsTest {
 protected:
  ~ActionBarTest() override {
    if (QVAcBar* b = bar.Get()) b->Destroy(0);
    InstallTraductor(nullptr);
  }
  std::vector<int> Commands(const AcBar& b) {
    std::vector<int> out;
    for (const AcBar::Button& button : b.Buttons()) out.push_back(button.command);
    return out;
  }
  void PressAt(const Rect& r) {
    Click(
        MakePoint(game.puz.ActionBar().x + r.x + r.w / 2, game.puz.ActionBar().y + r.y + r.h / 2));
  }

  // Build answers the new bar, a handle on it, which tells when a command took the bar away.
  QVAcBar* Build(const WindowRef& existing = WindowRef()) {
    bar = WindowRefOf<QVAcBar>(BuildActionBar(board, game, 0, existing));
    return bar.Get();
  }

  WindowRefOf<QVAcBar> bar;
};

TEST_F(ActionBarTest, ButtonsFollowTheBoardWidthAndThePuzzlesOptions) {
  OpenBoard();
  struct Case {
    const char* name;
    int width;
    bool no_preview, no_help;
    std::vector<int> commands;
  };
  const Case cases[] = {
      {"wide",
       800,
       false,
       false,
       {2530, 102, 1104, 2550, 1303, 1117, 1103, 1009, 1106, 6018, 1008, 1132, 1300, 10, 119, 111}},
      {"narrow",
       799,
       false,
       false,
       {2530, 102, 1104, 2550, 1303, 1117, 1106, 1008, 1132, 1300, 111}},
      {"NoPreview",
       1024,
       true,
       false,
       {2530, 102, 2550, 1303, 1117, 1103, 1009, 1106, 6018, 1008, 1132, 1300, 10, 119, 111}},
      {"NoHelp, narrow",
       640,
       false,
       true,
       {2530, 102, 1104, 2550, 1303, 1106, 1008, 1132, 1300, 111}},
  };
  for (const Case& c : cases) {
    game.items.no_preview = c.no_preview;
    game.items.no_help = c.no_help;
    QVAcBar b(nullptr, game);
    b.Fill(c.width, 0);
    EXPECT_EQ(Commands(b), c.commands) << c.name;
    std::vector<int> ids;
    for (const AcBar::Button& button : b.Buttons()) ids.push_back(button.id);
    EXPECT_EQ(ids.front(), WControl::kFirstDynamicId) << c.name;
    EXPECT_EQ(ids.back(), WControl::kFirstDynamicId + static_cast<int>(ids.size()) - 1) << c.name;
  }
}

// Wide enough, every button shows its whole label; short of room the buttons that may go are
// left out, highest rank first, then the longest labels give up room first, and every button
// stays inside the bar.
TEST_F(ActionBarTest, ButtonsShowTheirWholeLabelsWhereThereIsRoom) {
  ASSERT_TRUE(StartTranslator("eng", "eng", "QV40", QV_BIN_DIR).Ok());
  OpenBoard();
  for (int width : {1920, 1024, 640}) {
    auto* b = new QVAcBar(board, game);
    b->Fill(width, 0);
    ASSERT_TRUE(b->Open(MakeRect(0, 0, width, AcBar::kHeight)));
    int widest_cut = 0, shortest_cut = 1 << 20;
    int lowest_left_out = 1 << 20, highest_shown = 0;
    bool any_cut = false;
    for (const AcBar::Button& button : b->Buttons()) {
      const int want = AcBar::LabelWidth(button.label);
      if (button.rect.IsEmpty()) {
        EXPECT_GT(button.leave_out, 0) << button.label.c_str() << " may not be left out";
        lowest_left_out = std::min(lowest_left_out, button.leave_out);
        continue;
      }
      highest_shown = std::max(highest_shown, button.leave_out);
      any_cut = any_cut || button.rect.w < want;
      EXPECT_LE(button.rect.Right(), width) << width;
      if (width >= 1024) {
        EXPECT_GE(button.rect.w, want) << button.label.c_str() << " at " << width;
      }
      if (button.rect.w < want) {
        widest_cut = std::max(widest_cut, want);
      } else {
        shortest_cut = std::min(shortest_cut, static_cast<int>(button.rect.w));
      }
    }
    // A button is narrowed only when it is wider than every button that kept its label, and
    // only once every button that may go has gone; a button goes only before those of lower
    // rank.
    if (widest_cut > 0) {
      EXPECT_GE(widest_cut, shortest_cut) << width;
    }
    if (any_cut) {
      EXPECT_EQ(highest_shown, 0) << width;
    }
    EXPECT_GT(lowest_left_out, highest_shown) << width;
    if (width == 1920) {
      EXPECT_EQ(lowest_left_out, 1 << 20) << "nothing is left out at 1920";
    }
    b->Destroy(0);
  }
}

TEST_F(ActionBarTest, TextNamesTheButtonsAndTheTurnWhenTurningIsAllowed) {
  ASSERT_TRUE(StartTranslator("eng", "eng", "QV40", QV_BIN_DIR).Ok());
  OpenBoard();
  const VString plain = tr::String(txt::kBarText);
  ASSERT_FALSE(plain.IsEmpty());
  VString both = plain;
  both.Append(" ");
  both.Append(tr::String(txt::kBarTurnHint));
  struct Case {
    bool no_rotable;
    uint32_t options;
    const VString& text;
  };
  const Case cases[] = {{true, QVAcBar::kRotationHintBit, plain},
                        {false, 0, plain},
                        {false, QVAcBar::kRotationHintBit, both}};
  for (const Case& c : cases) {
    game.puz.SetNoRotable(c.no_rotable);
    QVAcBar b(nullptr, game);
    b.Fill(800, c.options);
    EXPECT_STREQ(b.Text().c_str(), c.text.c_str());
  }
}

TEST_F(ActionBarTest, BuiltAlongTheBottomItsButtonsSendTheirCommands) {
  OpenBoard();
  EXPECT_EQ(BuildActionBar(board, game, QVAcBar::kNoActionBarBit, WindowRef()), nullptr);
  EXPECT_FALSE(game.puz.HasActionBar());
  ASSERT_NE(Build(), nullptr);
  Settle();
  EXPECT_TRUE(game.puz.HasActionBar());
  EXPECT_EQ(game.puz.ActionBar(), MakeRect(0, kH - AcBar::kHeight, kW, AcBar::kHeight));
  // Every button lies inside the bar, none over another.
  const auto& buttons = bar.Get()->Buttons();
  int right = 0;
  for (size_t i = 0; i < buttons.size(); i++) {
    if (buttons[i].rect.IsEmpty()) continue;  // left out for room
    EXPECT_GE(buttons[i].rect.x, 0);
    EXPECT_LE(buttons[i].rect.Right(), kW);
    EXPECT_LE(right, buttons[i].rect.x);
    right = buttons[i].rect.Right();
  }
  // The edges-only button turns the mode on and off and shows its state.
  const auto edges = std::find_if(buttons.begin(), buttons.end(),
                                  [](const AcBar::Button& b) { return b.command == 1117; });
  ASSERT_NE(edges, buttons.end());
  const Rect er = edges->rect;
  const gfx::Pixel raised =
      app->Wm().Grab(gfx::Box::Xywh(er.x, kH - AcBar::kHeight + er.y, 1, 1))->Get(0, 0);
  PressAt(er);
  EXPECT_TRUE(game.puz.HasFlag(GS_EDGESONLY));
  const gfx::Pixel sunk =
      app->Wm().Grab(gfx::Box::Xywh(er.x, kH - AcBar::kHeight + er.y, 1, 1))->Get(0, 0);
  EXPECT_NE(raised, sunk);
  PressAt(er);
  EXPECT_FALSE(game.puz.HasFlag(GS_EDGESONLY));
  // A press that leaves the button before the release sends nothing.
  const Point at = MakePoint(er.x + er.w / 2, kH - AcBar::kHeight + er.y + er.h / 2);
  hb->MouseMove(at.x, at.y);
  hb->ButtonDown(at.x, at.y, wm::kButtonLeft);
  hb->MouseMove(at.x, at.y - 40);
  hb->ButtonUp(at.x, at.y - 40, wm::kButtonLeft);
  Settle();
  EXPECT_FALSE(game.puz.HasFlag(GS_EDGESONLY));
  // The dynamic item of a button, answered through the control window, does what it does.
  CommandEvent item(edges->id, 0);
  ASSERT_TRUE(bar.Get()->MenuEvent(item));
  EXPECT_TRUE(game.puz.HasFlag(GS_EDGESONLY));
  CommandEvent other(WControl::kFirstDynamicId + 500, 0);
  EXPECT_FALSE(bar.Get()->MenuEvent(other));
}

TEST_F(ActionBarTest, TheRemoveButtonTakesTheBarAwayWhenConfirmed) {
  OpenBoard();
  int answer = 7;
  game.puz.hooks.message_box = [&](const char*, unsigned) { return answer; };
  game.puz.hooks.commands[cmd::kRemoveActionBar] = [&](intptr_t) { RemoveActionBar(game, bar); };
  ASSERT_NE(Build(), nullptr);
  Settle();
  ASSERT_EQ(bar.Get()->Buttons()[0].command, cmd::kRemoveActionBar);
  const Rect r = bar.Get()->Buttons()[0].rect;
  PressAt(r);
  EXPECT_NE(bar.Get(), nullptr);
  EXPECT_TRUE(game.puz.HasActionBar());
  answer = 6;
  PressAt(r);
  EXPECT_EQ(bar.Get(), nullptr);
  EXPECT_FALSE(game.puz.HasActionBar());
  EXPECT_TRUE(game.puz.hooks.options & QVAcBar::kNoActionBarBit);
  // Built again over an existing bar, the old one goes.
  // The new bar may well be made at the old one's address: only the handle tells them apart.
  const WindowRefOf<QVAcBar> first(Build());
  Build(first);
  EXPECT_FALSE(app->IsAlive(first));
  EXPECT_TRUE(app->IsAlive(bar));
}

}  // namespace
