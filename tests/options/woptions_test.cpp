// The options windows played on the headless back end: every box of the options window and of
// the special options window stores its bit with OK, Cancel stores nothing, the rotation switch
// is stored at once, the system report goes to the clipboard, and the game's own options.
#include "options/woptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/dialog_fixture.h"
#include "framework/tip.h"
#include "options/programoptions.h"
#include "options/wadvanced.h"
#include "options/wgameoptions.h"
#include "puzzle/savedgame.h"
#include "support/golden.h"

namespace {

// Plays the options windows by script. A test loads a known "Options4" word, hands over its steps
// and calls a Run function, which stays in the window until a step closes it. The show hook runs
// the first step and the idle routine the later ones, so a step sees what the input of the one
// before it did. The tests then compare the Run result, the option record and the stored settings.
// The last step has to click OK (1) or Cancel (2), or the Run call does not come back.
class OptionsWindowTest : public DialogTest {
 protected:
  // The hook is static and outlives the test, so it is cleared here; otherwise a window shown by a
  // later test would run steps whose captured locals are gone.
  ~OptionsWindowTest() override { WBaseInfo::SetShowHook(nullptr); }

  // Plays the player in steps, each after the input of the one before was handled.
  using Step = std::function<void(WBaseInfo&)>;
  // The hook and the idle routine run after this call has returned, so they share the window, the
  // step counter and the steps through shared pointers. Each call replaces both, so a test can
  // play a second script.
  void Steps(std::vector<Step> steps) {
    auto window = std::make_shared<WBaseInfo*>(nullptr);
    auto next = std::make_shared<size_t>(0);
    auto all = std::make_shared<std::vector<Step>>(std::move(steps));
    WBaseInfo::SetShowHook([window, next, all](WBaseInfo& w) {
      *window = &w;
      *next = 1;
      (*all)[0](w);
    });
    auto seen = std::make_shared<std::set<MUBox*>>();
    app->SetIdleRoutine([this, window, next, all, seen] {
      // Nothing runs before the hook has set the window, nor while clicks or keys of the last step
      // are still queued.
      if (*window == nullptr || app->Wm().HasInput()) return;
      // A message box over the window: its texts are kept and it is answered with OK.
      for (Window* w : app->Windows()) {
        if (!w->IsA("MUBox") || !app->Wm().IsVisible(w->Handle())) continue;
        auto* box = static_cast<MUBox*>(w);
        // A box stays visible until its click is handled; remembering it keeps it from being
        // recorded and clicked twice.
        if (seen->count(box)) continue;
        seen->insert(box);
        std::string text;
        // The texts of all layout items are joined without separators, so tests search the result
        // for a fragment rather than compare it whole.
        for (const DialogLayout::Item& it : box->Layout().Items()) text += it.text.c_str();
        box_texts.push_back(text);
        ClickBoxControl(*box, 1);
        return;
      }
      // The count is tested first: once the steps have run out the window may be gone, and its
      // pointer must not be followed. The next step also waits until the window is the modal one
      // again, that is, until a box over it has closed.
      if (*next >= all->size() || app->Wm().ModalWindow() != (*window)->Handle()) return;
      (*all)[(*next)++](**window);
    });
  }
  // A failed assert returns from this helper only: the click is left out, but the rest of the
  // calling step still runs.
  void ClickIn(WBaseInfo& w, int id) {
    ASSERT_NE(w.ControlById(id), nullptr) << id;
    Click(w.ControlRectOnScreen(id));
  }
  // Loads the record from "Main" as the program does at start.
  ProgramOptions& Stored(const char* options4) {
    // The word is written as decimal text and read back through Load, so the record and the
    // settings agree before the window opens.
    Settings().Set("Main", "Options4", options4);
    TheOptions().Load(Settings());
    return TheOptions();
  }
};

TEST_F(OptionsWindowTest, EveryBoxShowsAndStoresItsBit) {
  // From a word with no bit and from one with every bit, each box alone is clicked; OK stores
  // exactly that bit changed, and the window showed it ticked as its bit (or its inverse) said.
  const uint32_t mask = WOptions::Mask();
  for (uint32_t start : {0u, mask}) {
    for (int i = 0; i < WOptions::kBoxCount; i++) {
      const WOptions::Box& box = WOptions::kBoxes[i];
      // Bit 0x8 is set in every start word, so each run also proves that the window leaves a bit
      // it has no box for alone.
      ProgramOptions& o = Stored(std::to_string(start | 0x8).c_str());  // mute stays as it was
      bool shown = false;
      Steps({[&](WBaseInfo& w) {
               // Read before the click, so it holds the state the window opened with.
               shown = w.IsChecked(box.id);
               ClickIn(w, box.id);
             },
             [&](WBaseInfo& w) { ClickIn(w, 1); }});
      ASSERT_TRUE(RunOptionsWindow(nullptr, o, nullptr)) << box.id;
      // An inverted box is ticked while its bit is clear: with start 0, a plain box shows unticked
      // and an inverted one ticked.
      EXPECT_EQ(shown, ((start & box.bit) != 0) != box.inverted) << box.id;
      // The click flips one bit. For a box with bit 0x20, start 0 gives 0x28, and a start with
      // every bit set loses just 0x20.
      const uint32_t want = (start ^ box.bit) | 0x8;
      EXPECT_EQ(o.word, want) << box.id;
      EXPECT_EQ(Settings().GetBits("Main", "Options4"), want) << box.id;
    }
  }
}

TEST_F(OptionsWindowTest, RadioButtonsChooseTheClickMode) {
  const struct Case {
    int radio;
    int mode;
  } cases[] = {
      {WOptions::kIdClickToggle, 1}, {WOptions::kIdClickHold, 2}, {WOptions::kIdClickAuto, 0}};
  for (const Case& c : cases) {
    ProgramOptions& o = Stored("0");
    // The record starts in another mode than the one wanted (2 for mode 0, else 0), so the test
    // cannot pass without the click having worked.
    o.click_release = c.mode == 0 ? 2 : 0;
    Steps({[&](WBaseInfo& w) { ClickIn(w, c.radio); }, [&](WBaseInfo& w) { ClickIn(w, 1); }});
    ASSERT_TRUE(RunOptionsWindow(nullptr, o, nullptr));
    EXPECT_EQ(o.click_release, c.mode) << c.radio;
    EXPECT_EQ(Settings().GetInt("Main", "ClickRele"), c.mode) << c.radio;
  }
}

TEST_F(OptionsWindowTest, CancelStoresNothingAndSoundsOpenTheirWindow) {
  ProgramOptions& o = Stored("64");
  int sounds = 0;
  Steps({[&](WBaseInfo& w) {
           // Two edits of different kinds, a box and a radio button, are both pending when Cancel
           // comes.
           ClickIn(w, 2500);
           ClickIn(w, WOptions::kIdClickToggle);
         },
         [&](WBaseInfo& w) { ClickIn(w, WOptions::kIdSounds); },
         [&](WBaseInfo& w) { ClickIn(w, 2); }});
  EXPECT_FALSE(RunOptionsWindow(nullptr, o, [&](Window* over) {
    EXPECT_TRUE(over != nullptr && over->IsA("WOptions"));
    sounds++;
  }));
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(o.word, 64u);
  EXPECT_EQ(o.click_release, 0);
  EXPECT_STREQ(Settings().Get("Main", "Options4"), "64");
  // The key was not written at all, so it still reads as an empty text.
  EXPECT_STREQ(Settings().Get("Main", "ClickRele"), "");
}

TEST_F(OptionsWindowTest, NewGameBoxesTellThatTheRunningGameKeepsItsOwn) {
  ProgramOptions& o = Stored("0");
  Steps({[&](WBaseInfo& w) {
           for (int id = 2500; id <= 2504; id++) {
             const std::string tip = w.TipOf(id).c_str();
             // Position 0 means that the tip begins with the string of the same id; the note about
             // the running game follows it.
             EXPECT_EQ(tip.find(tr::String(id).c_str()), 0u) << id;
             EXPECT_NE(tip.find("keeps its own setting"), std::string::npos) << id;
           }
           EXPECT_TRUE(w.TipOf(2506).IsEmpty());
           // Resting on a box brings its balloon.
           const Rect r = w.ControlRectOnScreen(2501);
           // The mouse only moves over the box, without a click, and the balloon is looked for in
           // the next step, after the move was handled.
           hb->MouseMove(r.x + 4, r.y + r.h / 2);
         },
         [&](WBaseInfo&) {
           cBocadillo* tip = cBocadillo::Existing();
           ASSERT_NE(tip, nullptr);
           EXPECT_EQ(tip->TipId(), 2501);
           EXPECT_NE(std::string(tip->Text().c_str()).find("keeps its own"), std::string::npos);
         },
         [&](WBaseInfo& w) { ClickIn(w, 2); }});
  EXPECT_FALSE(RunOptionsWindow(nullptr, o, nullptr));
}

TEST_F(OptionsWindowTest, Golden) {
  // The decimal text is 8392736, three bits at once, so the picture shows a mix of boxes.
  ProgramOptions& o = Stored(std::to_string(0x20 | 0x1000 | 0x800000).c_str());
  o.click_release = 2;
  std::unique_ptr<gfx::Surface> shot;
  Steps({[&](WBaseInfo& w) {
           // Everything is painted before the grab, so the picture does not depend on pending
           // updates.
           app->Wm().UpdateAll();
           shot = app->Wm().GrabWindow(w.Handle());
         },
         [&](WBaseInfo& w) { ClickIn(w, 2); }});
  EXPECT_FALSE(RunOptionsWindow(nullptr, o, nullptr));
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "options", "woptions"));
}

TEST_F(OptionsWindowTest, GoldensOfTheSpecialAndGameOptionsWindows) {
  ProgramOptions& o = Stored(std::to_string(0x2000 | 0x100000).c_str());
  uint32_t game_word = kGameAutoSave | kGameScoreHidden;
  const struct Case {
    const char* golden;
    std::function<void()> run;
  } cases[] = {
      {"wadvanced", [&] { EXPECT_FALSE(RunAdvancedWindow(nullptr, o, nullptr)); }},
      {"wgameoptions", [&] { EXPECT_FALSE(RunGameOptionsWindow(nullptr, &game_word)); }},
  };
  for (const Case& c : cases) {
    // A fresh pointer for each case, so the picture of the first window cannot stand in for a
    // missing one of the second.
    std::unique_ptr<gfx::Surface> shot;
    Steps({[&](WBaseInfo& w) {
             app->Wm().UpdateAll();
             shot = app->Wm().GrabWindow(w.Handle());
           },
           [&](WBaseInfo& w) { ClickIn(w, 2); }});
    c.run();
    ASSERT_NE(shot, nullptr) << c.golden;
    EXPECT_TRUE(testgolden::MatchesGolden(*shot, "options", c.golden));
  }
}

TEST_F(OptionsWindowTest, AdvancedBoxesStoreTheirBitsWithOk) {
  for (int i = 0; i < WAdvanced::kBoxCount; i++) {
    const WAdvanced::Box& box = WAdvanced::kBoxes[i];
    // The start word 32 holds none of the bits clicked here, so each box opens ticked only if it
    // is inverted, and the click always adds its bit: an inverted box by being cleared, a plain
    // one by being ticked.
    ProgramOptions& o = Stored("32");
    Steps({[&](WBaseInfo& w) {
             EXPECT_EQ(w.IsChecked(box.id), box.inverted) << box.id;
             ClickIn(w, box.id);
           },
           [&](WBaseInfo& w) { ClickIn(w, 1); }});
    ASSERT_TRUE(RunAdvancedWindow(nullptr, o, nullptr)) << box.id;
    EXPECT_EQ(Settings().GetBits("Main", "Options4"), 32u | box.bit) << box.id;
  }
}

TEST_F(OptionsWindowTest, RotationSwitchIsStoredAtOnceAndSaysHowToUndoIt) {
  ProgramOptions& o = Stored("0");
  std::string stored_while_open;
  Steps({[&](WBaseInfo& w) { ClickIn(w, WAdvanced::kIdForceDIRotate); },
         [&](WBaseInfo& w) {
           // Read while the window is still open. The message box raised by the tick has been
           // answered by then, as the idle routine deals with boxes before it goes on to a step.
           stored_while_open = Settings().Get("Main", "ForceDIRotate").c_str();
           ClickIn(w, 2);
         }});
  // Cancel does not take the switch back: it was stored when it was ticked.
  EXPECT_FALSE(RunAdvancedWindow(nullptr, o, nullptr));
  EXPECT_EQ(stored_while_open, "1");
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("return here and unckeck this"), std::string::npos);
  EXPECT_EQ(o.force_di_rotate, 1);

  // Clearing it stores 0, without a message.
  box_texts.clear();
  // A second script on the same record: the window has to open with the switch ticked, as the
  // first run left it.
  Steps({[&](WBaseInfo& w) {
           EXPECT_TRUE(w.IsChecked(WAdvanced::kIdForceDIRotate));
           ClickIn(w, WAdvanced::kIdForceDIRotate);
         },
         [&](WBaseInfo& w) { ClickIn(w, 2); }});
  EXPECT_FALSE(RunAdvancedWindow(nullptr, o, nullptr));
  EXPECT_STREQ(Settings().Get("Main", "ForceDIRotate"), "0");
  EXPECT_TRUE(box_texts.empty());
}

TEST_F(OptionsWindowTest, ReportButtonPutsTheReportOnTheClipboard) {
  ProgramOptions& o = Stored("0");
  Steps({[&](WBaseInfo& w) { ClickIn(w, WAdvanced::kIdReport); },
         [&](WBaseInfo& w) { ClickIn(w, 2); }});
  // The report comes from the callback, so the clipboard can be compared with a fixed text, line
  // end included.
  EXPECT_FALSE(RunAdvancedWindow(nullptr, o, [] { return std::string("Pgm:410\r\n"); }));
  EXPECT_EQ(app->Wm().ClipboardText(), "Pgm:410\r\n");
  ASSERT_EQ(box_texts.size(), 1u);
}

TEST_F(OptionsWindowTest, GameOptionsChangeTheGamesWord) {
  // The Run function returns whether the word changed, not whether OK was clicked: OK without a
  // click on 24 gives false, and so does Cancel after a click. Clearing one of the two bits in 24
  // leaves the other.
  const struct Case {
    uint32_t start;
    int click;  // 0: none
    bool ok;
    uint32_t want;
    bool changed;
  } cases[] = {
      {0, 12321, true, kGameCompetition, true},
      {kGameCompetition, 12321, true, 0, true},
      {0, 12322, true, kGameAutoSave, true},
      {24, 12323, true, kGameScoreHidden, true},
      {24, 12324, true, kGameBoxesHidden, true},
      {24, 0, true, 24, false},
      {0, 12321, false, 0, false},
  };
  for (const Case& c : cases) {
    uint32_t word = c.start;
    Steps({[&](WBaseInfo& w) {
             // "/Options:24": hidden boxes and hidden score, nothing else.
             for (int i = 0; i < WGameOptions::kBoxCount; i++) {
               const WGameOptions::Box& b = WGameOptions::kBoxes[i];
               EXPECT_EQ(w.IsChecked(b.id), (c.start & b.bit) != 0) << b.id;
             }
             if (c.click) ClickIn(w, c.click);
           },
           [&](WBaseInfo& w) { ClickIn(w, c.ok ? 1 : 2); }});
    EXPECT_EQ(RunGameOptionsWindow(nullptr, &word), c.changed) << c.click;
    EXPECT_EQ(word, c.want) << c.click;
  }
}

}  // namespace
