// The credits window: its markup read into fonts and blocks, the layout rules, the twenty
// transition effects, the step time on the virtual clock, the ways it closes and the hidden
// cursor.
#include "framework/wcredits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/gfx/surface.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

// Checks the credits code at two levels. The markup reader and the effect functions are called
// directly, with no window. The window tests open a real WCredits on a headless 1024 by 768 screen
// and read its state through its accessors or a grabbed picture. Time passes in them only while
// RunFor runs the application loop, so input given to the back end is followed by a run before its
// result is checked.
TEST(CreditsMarkup, ReadsDirectivesAndBlocks) {
  const CreditsMarkup m = CreditsMarkup::Parse(
      "\\fnt1:Times New Roman,28,BOLD\\fnt2:MS Sans Serif,15\\snd:credits.wav "
      "\\timerres:20 \\bkclr:10,20,30 \\whatever:1,2 stray text "
      "{RGB=0,255,255 fnt=2 \nTwo\nlines}{@icon:77}{@bmp:5}{RGB=1,2,3 plain}{fnt=9 no font}");
  ASSERT_EQ(m.fonts.size(), 2u);
  EXPECT_EQ(m.fonts[0].face, "Times New Roman");
  EXPECT_EQ(m.fonts[0].points, 28);
  EXPECT_TRUE(m.fonts[0].bold);
  EXPECT_EQ(m.fonts[1].face, "MS Sans Serif");
  EXPECT_EQ(m.fonts[1].points, 15);
  EXPECT_FALSE(m.fonts[1].bold);
  EXPECT_EQ(m.sound, "credits.wav");
  EXPECT_EQ(m.step_ms, 20);
  EXPECT_EQ(m.background, gfx::Rgb(10, 20, 30));
  // Only braces make blocks: the unknown directive and the stray text before them add nothing and
  // do not stop the reading.
  ASSERT_EQ(m.blocks.size(), 5u);
  EXPECT_EQ(m.blocks[0].kind, CreditsMarkup::Block::kText);
  EXPECT_EQ(m.blocks[0].colour, gfx::Rgb(0, 255, 255));
  EXPECT_EQ(m.blocks[0].font, 2);
  // The one space after the last attribute separates it from the text and is dropped, while the
  // line break right after it belongs to the text and stays.
  EXPECT_EQ(m.blocks[0].text, "\nTwo\nlines");
  EXPECT_EQ(m.blocks[1].kind, CreditsMarkup::Block::kIcon);
  EXPECT_EQ(m.blocks[1].reference, 77);
  EXPECT_EQ(m.blocks[2].kind, CreditsMarkup::Block::kPicture);
  EXPECT_EQ(m.blocks[2].reference, 5);
  EXPECT_EQ(m.blocks[3].text, "plain");
  // Zero stands for a block that names no font.
  EXPECT_EQ(m.blocks[3].font, 0);
  // The number is kept as written though only fonts 1 and 2 are declared, so whoever uses the
  // block must cope with a font that does not exist.
  EXPECT_EQ(m.blocks[4].font, 9);

  // Defaults, and markups cut off anywhere.
  const CreditsMarkup empty = CreditsMarkup::Parse("");
  EXPECT_EQ(empty.step_ms, CreditsMarkup::kDefaultStepMs);
  EXPECT_EQ(empty.background, gfx::Rgb(0, 0, 0));
  for (const char* cut :
       {"\\", "\\fnt", "\\fnt1:", "\\bkclr:1,", "{", "{RGB=", "{@icon:", "\\timerres:x"}) {
    SCOPED_TRACE(cut);
    const CreditsMarkup m2 = CreditsMarkup::Parse(cut);
    // Holds for a value that is not a number too, as in the last case.
    EXPECT_GE(m2.step_ms, 1);
  }
}

TEST(CreditsEffects, EachEndsOnTheWholeBlockAndStartsNearlyEmpty) {
  constexpr int w = 64, h = 24;
  for (int e = 1; e <= WCredits::kEffectCount; e++) {
    SCOPED_TRACE("effect " + std::to_string(e));
    int shown_at_start = 0;
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        int sx, sy, mix;
        // At progress 1.0 each pixel must be drawn, from its own place and at the full mix of 256,
        // or the finished block would stay distorted or faint.
        ASSERT_TRUE(WCredits::EffectSource(e, x, y, w, h, 1.0, &sx, &sy, &mix));
        EXPECT_EQ(sx, x);
        EXPECT_EQ(sy, y);
        EXPECT_EQ(mix, 256);
        // A false result means the pixel shows nothing yet, so the source point is checked only on
        // true, when it must lie inside the block.
        if (WCredits::EffectSource(e, x, y, w, h, 0.02, &sx, &sy, &mix)) {
          ASSERT_TRUE(sx >= 0 && sx < w && sy >= 0 && sy < h) << x << "," << y;
          shown_at_start += mix >= 128;
        }
      }
    }
    // Pixels mixed at half strength or more count as shown. Of 64 * 24 = 1536 pixels fewer than
    // 153 may be visible at progress 0.02.
    EXPECT_LT(shown_at_start, w * h / 10);
  }
  // Every effect is used, one after the other, before any comes again.
  std::set<int> used;
  for (int i = 0; i < WCredits::kEffectCount; i++) used.insert(WCredits::EffectFor(i));
  // A set drops duplicates, so it reaches the full count only if no effect came twice.
  EXPECT_EQ(used.size(), size_t(WCredits::kEffectCount));
  EXPECT_EQ(WCredits::EffectFor(WCredits::kEffectCount), WCredits::EffectFor(0));
}

// Receives the event that RunFor posts and ends the running loop by posting a quit.
class Stopper : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    App::Get()->Wm().PostQuit(0);
    return ev.Handle();
  }
};

class CreditsWindowTest : public ::testing::Test {
 protected:
  CreditsWindowTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(1024, 768);
    // The plain pointer is taken before the back end is moved into the window system; it is valid
    // only as long as app lives.
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
  }
  ~CreditsWindowTest() override {
    // The references are gathered first, so the walk over the window list is over before a window
    // is destroyed. A reference gives null if its window has gone meanwhile, and the application
    // goes last because the windows need it.
    std::vector<WindowRef> open;
    for (Window* w : app->Windows())
      if (w->IsA("WCredits", true)) open.emplace_back(w);
    for (const WindowRef& ref : open)
      if (Window* w = ref.Get()) w->Destroy(0);
    app.reset();
  }
  // Runs the loop for ms of the virtual clock.
  void RunFor(uint32_t ms) {
    // Lives on the stack, which is enough because Run returns only after this handler has been
    // called.
    Stopper stop;
    app->Post(&stop, new Event(1, EVF_OWNED), app->Ticks() + ms);
    app->Run();
  }
  // The window has no owner here. A test that may see it close must keep a WindowRef, since the
  // returned pointer then dangles.
  WCredits* Open(const std::string& markup, unsigned flags = WCredits::kSilent) {
    return new WCredits(nullptr, markup, flags);
  }
  bool IsOpen(const WindowRef& w) { return app->IsAlive(w); }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST_F(CreditsWindowTest, WithoutFontsEveryBlockIsShownInTheDefaultFont) {
  WCredits* w = Open("{RGB=255,255,0 fnt=1 First}{RGB=0,255,0 Second}{RGB=255,0,0 fnt=7 Third}");
  ASSERT_TRUE(w->Handle());
  // At 40 ms a step this is about 75 steps, enough for three blocks to finish their transitions.
  RunFor(3000);
  ASSERT_TRUE(w->Done());
  app->Wm().UpdateAll();
  auto shot = app->Wm().GrabWindow(w->Handle());
  ASSERT_NE(shot, nullptr);
  const gfx::Colour colours[] = {gfx::Rgb(255, 255, 0), gfx::Rgb(0, 255, 0), gfx::Rgb(255, 0, 0)};
  const std::vector<gfx::Box> boxes = w->BlockBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  for (size_t i = 0; i < boxes.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_GT(boxes[i].Height(), 6);
    int inked = 0;
    // Block boxes are in the coordinates of the whole scrolled content, so the scroll offset is
    // subtracted to find the row in the window's picture.
    for (int y = boxes[i].t; y < boxes[i].b; y++)
      for (int x = 0; x < shot->Width(); x++)
        inked += gfx::ColourOf(shot->Get(x, y - w->ScrollOffset())) == colours[i];
    EXPECT_GT(inked, 5);
  }
  // Three gaps for three blocks: the height counts one gap per block, not just those between
  // blocks.
  EXPECT_EQ(w->TotalHeight(),
            boxes[0].Height() + boxes[1].Height() + boxes[2].Height() + 3 * WCredits::kBlockGap);
}

TEST_F(CreditsWindowTest, LayoutWidthsAndPlace) {
  struct Case {
    const char* name;
    std::string markup;
    bool at_least;  // wider than the minimum
  } cases[] = {
      {"narrow blocks", "\\fnt1:MS Sans Serif,8{fnt=1 Narrow}{fnt=1 Also narrow}", false},
      {"an icon", "{@icon:1}", false},
      {"a wide block", "\\fnt1:Times New Roman,28,BOLD{fnt=1 A title far wider than the window}",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WCredits* w = Open(c.markup);
    const gfx::Box r = app->Wm().WindowRect(w->Handle());
    EXPECT_EQ(r.Height(), WCredits::kHeight);
    if (c.at_least) {
      EXPECT_GT(r.Width(), WCredits::kMinWidth);
    } else {
      EXPECT_EQ(r.Width(), WCredits::kMinWidth);
    }
    // Centred on the screen, since it has no owner; every block as wide as the window.
    EXPECT_EQ(r.l, (1024 - r.Width()) / 2);
    // With the minimum size of 360 by 200 the window stands at 332, 284.
    EXPECT_EQ(r.t, (768 - r.Height()) / 2);
    for (const gfx::Box& b : w->BlockBoxes()) EXPECT_EQ(b.Width(), r.Width());
    w->Destroy(0);
  }
}

TEST_F(CreditsWindowTest, CentredOverItsOwnerUnlessThatLeavesTheScreen) {
  struct Case {
    const char* name;
    gfx::Box owner;
    gfx::Box expected;
  } cases[] = {
      {"an owner in the middle", gfx::Box::Xywh(100, 100, 600, 400),
       gfx::Box::Xywh(100 + (600 - 360) / 2, 100 + (400 - 200) / 2, 360, 200)},
      {"an owner at the corner", gfx::Box::Xywh(-300, -150, 400, 300),
       gfx::Box::Xywh((1024 - 360) / 2, (768 - 200) / 2, 360, 200)},
  };
  // The first owner gives 100 + 120 = 220 and 100 + 100 = 200. Centring on the second would give
  // -280, -100, off the screen, so the window is centred on the screen instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = new Window(nullptr, 0);
    wm::CreateParams p;
    p.rect = c.owner;
    ASSERT_TRUE(owner->Create(p));
    auto* w = new WCredits(owner, "{A}", WCredits::kSilent);
    const WindowRef credits(w);
    EXPECT_EQ(app->Wm().WindowRect(w->Handle()), c.expected);
    owner->Destroy(0);
    EXPECT_FALSE(IsOpen(credits)) << "the credits go with their owner";
  }
}

TEST_F(CreditsWindowTest, StepTimeTwentyRunsTwiceAsFast) {
  const std::string blocks = "{A}{B}{C}{D}{E}{F}{G}{H}{I}{J}{K}{L}";
  // The second window takes the focus from the first, which must stay open.
  WCredits* normal = Open(blocks, WCredits::kSilent | WCredits::kKeepOpen);
  WCredits* fast = Open("\\timerres:20 " + blocks, WCredits::kSilent | WCredits::kKeepOpen);
  EXPECT_EQ(fast->Markup().step_ms, 20);
  const uint32_t start = app->Ticks();
  RunFor(800);
  // The loop ends at an idle pass a little after 800 ms; each window has made the steps due
  // by its last tick.
  const int elapsed = static_cast<int>(app->Ticks() - start);
  // 800 ms give 20 steps at 40 ms and 40 at 20 ms. One step of slack covers where the last tick
  // fell, which doubles to two in the comparison below.
  EXPECT_NEAR(normal->Steps(), elapsed / 40, 1);
  EXPECT_NEAR(fast->Steps(), 2 * normal->Steps(), 2);
  EXPECT_GE(normal->Steps(), 19);
  // Twelve blocks are enough that the slower window still lags behind; once both had shown them
  // all the counts would be equal.
  EXPECT_GT(fast->Shown(), normal->Shown());
}

TEST_F(CreditsWindowTest, ClosesOnEscapeAPressOrLosingTheFocus) {
  struct Case {
    const char* name;
    std::function<void(WCredits*)> act;
    unsigned flags;
    bool closes;
  } cases[] = {
      {"Escape", [&](WCredits*) { hb->KeyDown(wm::kKeyEscape); }, 0, true},
      {"left press",
       [&](WCredits* w) {
         const gfx::Box r = app->Wm().WindowRect(w->Handle());
         hb->Click(r.l + 20, r.t + 20);
       },
       0, true},
      {"right press",
       [&](WCredits* w) {
         const gfx::Box r = app->Wm().WindowRect(w->Handle());
         hb->Click(r.l + 20, r.t + 20, 3);
       },
       0, true},
      {"another window", [&](WCredits*) { hb->AppActive(false); }, 0, true},
      {"another window, kept open", [&](WCredits*) { hb->AppActive(false); }, WCredits::kKeepOpen,
       false},
      {"another key", [&](WCredits*) { hb->KeyDown('A'); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WCredits* w = Open("{A}{B}", WCredits::kSilent | c.flags);
    // The action may destroy the window, so afterwards it is asked for through this reference, and
    // w is used only if it is still open.
    const WindowRef credits(w);
    RunFor(100);
    ASSERT_TRUE(IsOpen(credits));
    c.act(w);
    RunFor(100);
    EXPECT_EQ(IsOpen(credits), !c.closes);
    if (IsOpen(credits)) w->Destroy(0);
    // Undoes the deactivation of some cases, so the next window does not start in an inactive
    // application.
    hb->AppActive(true);
    RunFor(20);
  }
}

TEST_F(CreditsWindowTest, CursorIsHiddenOverTheWindow) {
  WCredits* w = Open("{A}");
  const gfx::Box r = app->Wm().WindowRect(w->Handle());
  hb->MouseMove(r.l + 30, r.t + 30);
  RunFor(50);
  EXPECT_EQ(app->Wm().CursorShown(), wm::kCursorHidden);
  // This point is outside the window, whose left edge is at 332, so the arrow must return while
  // the credits are still open.
  hb->MouseMove(10, 10);
  RunFor(50);
  EXPECT_EQ(app->Wm().CursorShown(), wm::kCursorArrow);
}

}  // namespace
