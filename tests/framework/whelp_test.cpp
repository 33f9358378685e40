// The help window on the headless back end: opened at a topic, links, back and forward, the
// search, a missing page and a missing help file, F1 in a box with a help topic, and its picture
// at the "How to play" page.
#include "framework/whelp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/help.h"
#include "framework/helpcompiler.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/english.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

// Drives the help window as a user would, with keys and clicks put into the headless back end, and
// reads the page, topic, scroll place and laid out runs back from WHelp. Such input takes effect
// only when RunFor lets the loop run, while commands and direct calls such as Show, Back and
// ShowSearch are checked at once. The help folder and language are shared by the whole process, so
// the fixture sets them for each test and clears them afterwards.
class Stopper : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    App::Get()->Wm().PostQuit(0);
    return ev.Handle();
  }
};

// Puts a space after each run, so punctuation that forms its own run after a link is parted from
// it. Phrases looked for in the result should not cross such a place.
std::string AllText(const WHelp& w) {
  std::string s;
  for (const WHelp::Run& r : w.Runs()) s += r.text + " ";
  return s;
}

class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(1024, 768);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    StartEnglish("whelp_dix");
    help::SetFolder(QV_BIN_DIR);
    help::SetLanguage("eng");
  }
  // The window is destroyed while the application still exists, then the global settings are
  // cleared so the next test does not inherit them. The application is released last because the
  // calls before it use it.
  ~HelpWindowTest() override {
    if (WHelp* w = help::OpenWindow()) w->Destroy(0);
    help::SetFolder("");
    help::SetLanguage("");
    app->SetIdleRoutine(nullptr);
    InstallTraductor(nullptr);
    app.reset();
  }

  void RunFor(uint32_t ms) {
    Stopper stop;
    app->Post(&stop, new Event(1, EVF_OWNED), app->Ticks() + ms);
    app->Run();
  }

  // A press at a client point of the help window.
  void ClickAt(WHelp* w, gfx::Pt client) {
    // LinkPoint gives client coordinates but the back end clicks in screen coordinates.
    const gfx::Pt s = app->Wm().ClientToScreen(w->Handle(), client);
    hb->Click(s.x, s.y);
    RunFor(50);
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST_F(HelpWindowTest, LinksBackAndForward) {
  help::Show(151);
  RunFor(50);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(app->Wm().IsVisible(w->Handle()));
  EXPECT_EQ(w->CurrentTopic(), 151);
  EXPECT_EQ(w->CurrentPage().title, "How to play");
  EXPECT_FALSE(w->CanGoBack());

  const gfx::Pt link = w->LinkPoint(100);
  // A negative x is taken to mean that the page has no such link; the test stops here rather than
  // click at a meaningless point.
  ASSERT_GE(link.x, 0);
  ClickAt(w, link);
  EXPECT_EQ(w->CurrentTopic(), 100);
  EXPECT_EQ(w->CurrentPage().title, "The shelf of puzzles");

  hb->KeyDown(0x08);  // Backspace
  RunFor(50);
  EXPECT_EQ(w->CurrentTopic(), 151);
  EXPECT_TRUE(w->CanGoForward());
  // A command sent this way has been carried out when the call returns, so no run of the loop is
  // needed, unlike for the key above.
  app->SendCommand(w, WHelp::kIdForward);
  EXPECT_EQ(w->CurrentTopic(), 100);
  app->SendCommand(w, WHelp::kIdContents);
  EXPECT_EQ(w->CurrentTopic(), HelpBook::kContents);
  // Asking again brings the same window to the new topic.
  help::Show(112);
  EXPECT_EQ(help::OpenWindow(), w);
  EXPECT_EQ(w->CurrentTopic(), 112);
  // Escape closes it.
  hb->KeyDown(wm::kKeyEscape);
  RunFor(50);
  EXPECT_EQ(help::OpenWindow(), nullptr);
}

TEST_F(HelpWindowTest, WordsAroundLinksKeepTheirSpacesAndPunctuation) {
  help::Show(1);  // "... [[116]] and [[141]]." and "(... [[135]])."
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  const std::vector<WHelp::Run>& runs = w->Runs();
  int checked = 0;
  // Written as i + 1 < size because size() - 1 would wrap to a huge number if there were no runs.
  for (size_t i = 0; i + 1 < runs.size(); i++) {
    const WHelp::Run& a = runs[i];
    const WHelp::Run& b = runs[i + 1];
    // Neighbours on different lines were parted by wrapping, so their horizontal distance says
    // nothing.
    if (a.box.t != b.box.t) continue;
    if (a.text == "once" && b.text == "and") {
      EXPECT_GE(b.box.l - a.box.r, 2) << "the space after a link";
      checked++;
    }
    if (a.link >= 0 && b.link < 0 && b.text[0] == ')') {
      EXPECT_EQ(b.box.l, a.box.r) << "punctuation right after a link";
      checked++;
    }
  }
  // Without this the test would pass unnoticed if the page's wording changed and neither pair was
  // found.
  EXPECT_GE(checked, 2);
}

TEST_F(HelpWindowTest, LongPagesScrollAndKeepTheirPlaceInTheHistory) {
  help::Show(0);  // the contents is longer than the window
  RunFor(50);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Scroll(), 0);
  hb->KeyDown(wm::kKeyPageDown);
  RunFor(50);
  const int paged = w->Scroll();
  EXPECT_GT(paged, 200);
  const gfx::Box client = app->Wm().ClientRectOnScreen(w->Handle());
  hb->Wheel(client.l + 200, client.t + 300, 120);  // a notch up
  RunFor(50);
  EXPECT_LT(w->Scroll(), paged);
  hb->KeyDown(wm::kKeyEnd);
  RunFor(50);
  const int end = w->Scroll();
  hb->KeyDown(wm::kKeyDown);
  RunFor(50);
  EXPECT_EQ(w->Scroll(), end) << "not past the end";
  // A link seen at the end of the page, then back: the contents is where it was left.
  const gfx::Pt link = w->LinkPoint(144);
  ASSERT_GE(link.y, 34);
  ClickAt(w, link);
  EXPECT_EQ(w->CurrentTopic(), 144);
  // A followed link opens its page at the top, whereas going back restores the place kept with the
  // page, here the very end.
  EXPECT_EQ(w->Scroll(), 0);
  w->Back();
  EXPECT_EQ(w->Scroll(), end);
  hb->KeyDown(wm::kKeyHome);
  RunFor(50);
  EXPECT_EQ(w->Scroll(), 0);
}

TEST_F(HelpWindowTest, TabGoesThroughTheLinksAndEnterFollowsOne) {
  help::Show(1);
  RunFor(50);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  // The links of the page in order, each once.
  std::vector<int> links;
  // A link of several words is several runs with the same number, so only a run whose predecessor
  // differs starts a new entry. Links -1, 116, 116, -1, 141 give 116, 141.
  for (size_t i = 0; i < w->Runs().size(); i++) {
    const int l = w->Runs()[i].link;
    if (l >= 0 && (i == 0 || w->Runs()[i - 1].link != l)) links.push_back(l);
  }
  ASSERT_GE(links.size(), 3u);
  // The page itself must have the focus, or Tab would not start from its links.
  app->Wm().SetFocus(w->Handle());
  EXPECT_EQ(w->ChosenLink(), -1);
  hb->KeyDown(wm::kKeyTab);
  RunFor(20);
  EXPECT_EQ(w->ChosenLink(), links[0]);
  // Two more presses move the choice from the first link to the third, which is why at least three
  // links were required.
  hb->KeyDown(wm::kKeyTab);
  hb->KeyDown(wm::kKeyTab);
  RunFor(20);
  EXPECT_EQ(w->ChosenLink(), links[2]);
  // Shift is released again so that the keys after it count as plain ones.
  auto shift_tab = [&] {
    hb->KeyDown(wm::kKeyShift);
    hb->KeyDown(wm::kKeyTab);
    hb->KeyUp(wm::kKeyShift);
    RunFor(20);
  };
  shift_tab();
  EXPECT_EQ(w->ChosenLink(), links[1]);
  hb->KeyDown(wm::kKeyEnter);
  RunFor(20);
  EXPECT_EQ(w->CurrentTopic(), links[1]);
  EXPECT_EQ(w->ChosenLink(), -1) << "a new page starts without a choice";
  // Past the last link, Tab goes on to the bar.
  app->Wm().SetFocus(w->Handle());
  shift_tab();
  EXPECT_GE(w->ChosenLink(), 0);  // the last link, from no choice backwards
  // The limit of 40 presses keeps the test from hanging if the choice never leaves the links.
  for (int i = 0; i < 40 && w->ChosenLink() >= 0; i++) {
    hb->KeyDown(wm::kKeyTab);
    RunFor(10);
  }
  EXPECT_EQ(w->ChosenLink(), -1);
  EXPECT_NE(app->Wm().Focus(), w->Handle());
}

TEST_F(HelpWindowTest, SearchListsThePagesThatHoldTheWords) {
  help::Show(0);
  RunFor(50);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  app->Wm().SetFocus(w->SearchField()->Handle());
  hb->Text("password");
  hb->KeyDown(wm::kKeyEnter);
  RunFor(50);
  // The results are shown as a page with a topic number of its own, so they enter the history and
  // Back can return to them.
  ASSERT_EQ(w->CurrentTopic(), WHelp::kSearchPage);
  EXPECT_EQ(w->CurrentPage().title, "Search: \"password\"");
  EXPECT_GE(w->LinkPoint(132).x, 0) << AllText(*w);
  ClickAt(w, w->LinkPoint(132));
  EXPECT_EQ(w->CurrentTopic(), 132);
  // Back returns to the results.
  app->SendCommand(w, WHelp::kIdBack);
  EXPECT_EQ(w->CurrentTopic(), WHelp::kSearchPage);

  w->ShowSearch("zebra xylophone");
  EXPECT_NE(AllText(*w).find("No page holds"), std::string::npos) << AllText(*w);
}

TEST_F(HelpWindowTest, MissingPagesAndFilesSaySo) {
  help::Show(9999);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(AllText(*w).find("missing (topic 9999)"), std::string::npos) << AllText(*w);
  // The way on: a link to the contents.
  EXPECT_GE(w->LinkPoint(HelpBook::kContents).x, 0);
  // Closes the window so that the next Show has to open a new one, with the folder set below; w is
  // fetched again for the same reason.
  w->Destroy(0);

  help::SetFolder(testenv::NewDir("no_help_here"));
  help::Show(151);
  w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(AllText(*w).find("could not be opened"), std::string::npos) << AllText(*w);
  EXPECT_NE(AllText(*w).find("qvdl.hlp"), std::string::npos) << AllText(*w);
}

TEST_F(HelpWindowTest, ALanguageSwitchBringsThatLanguagesHelpAtTheSamePage) {
  help::Show(151);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->CurrentPage().title, "How to play");
  // A German help of two pages.
  HelpCompiler c;
  ASSERT_TRUE(
      c.Parse("deu.txt", "language: deu\ntopic 0 Inhalt\n[[151]]\ntopic 151 So wird gespielt\n"));
  const std::vector<uint8_t> bytes = c.FileBytes();
  const std::string dir = testenv::NewDir("help_deu");
  // The language code is part of the file name here, while the English file is plain qvdl.hlp.
  // Building the string from iterators keeps zero bytes in the compiled help.
  testenv::WriteText(dir + "/qvdldeu.hlp", std::string(bytes.begin(), bytes.end()));
  help::SetFolder(dir);
  help::SetLanguage("deu");
  LanguageEvent change("deu");
  // Folder and language are already changed when the event arrives, so the open window can find
  // the German page 151.
  app->Send(change, w);
  EXPECT_EQ(w->CurrentTopic(), 151);
  EXPECT_EQ(w->CurrentPage().title, "So wird gespielt");
}

TEST_F(HelpWindowTest, TheReadingHookFollowsTheActiveWindow) {
  std::vector<bool> told;
  help::SetReadingHook([&](bool reading) { told.push_back(reading); });
  auto* other = new Window(nullptr, 0);
  wm::CreateParams p;
  p.rect = gfx::Box::Xywh(10, 10, 100, 100);
  ASSERT_TRUE(other->Create(p));
  app->Wm().ShowWindow(other->Handle(), wm::Show::kShow);
  help::Show(151);
  RunFor(20);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  app->Wm().Activate(other->Handle());
  RunFor(20);
  app->Wm().Activate(w->Handle());
  RunFor(20);
  hb->KeyDown(wm::kKeyEscape);
  RunFor(20);
  EXPECT_EQ(help::OpenWindow(), nullptr);
  // True when the help opens, false when the other window is activated, true when the help is
  // active again and false when Escape closes it.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
  // The hook refers to the local vector, so it must be removed before the test returns.
  help::SetReadingHook(nullptr);
  other->Destroy(0);
}

TEST_F(HelpWindowTest, F1InABoxOpensItsTopic) {
  int shown = -1;
  bool pressed = false;
  // MessageBox does not return until the box closes, so the keys come from this routine, run while
  // its loop is idle. It presses F1 once a dialog is active, notes the topic and closes the help,
  // then closes the box on a later pass.
  app->SetIdleRoutine([&] {
    if (WHelp* w = help::OpenWindow()) {
      // The topic is noted and Escape sent just once, even if the help is still open on the next
      // pass.
      if (shown < 0) {
        shown = w->CurrentTopic();
        // The help belongs to the box, so it works while the box is modal.
        EXPECT_TRUE(app->Wm().IsEnabled(w->Handle()));
        hb->KeyDown(wm::kKeyEscape);  // closes the help
      }
      return;
    }
    if (shown >= 0) {
      hb->KeyDown(wm::kKeyEscape);  // then the box
      shown = shown + 0;
      // Removed at once, so no further Escape is sent after the one that closes the box.
      app->SetIdleRoutine(nullptr);
      return;
    }
    if (!pressed && app->ActiveDialog() != nullptr) {
      pressed = true;
      hb->KeyDown(wm::kKeyF1);
    }
  });
  MessageBox(nullptr, "Question?", "Quorvandil", kMbOk, 131);
  // Stays -1 if no help window was ever seen.
  EXPECT_EQ(shown, 131);
}

TEST_F(HelpWindowTest, PictureAtHowToPlay) {
  help::Show(151);
  RunFor(50);
  WHelp* w = help::OpenWindow();
  ASSERT_NE(w, nullptr);
  // Brings the painting up to date first, so the grabbed picture shows the finished page.
  app->Wm().UpdateAll();
  auto shot = app->Wm().GrabWindow(w->Handle());
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "framework", "whelp_151"));
}

}  // namespace
