// The balloon tip and its timing, driven by the headless back end's virtual clock.
#include "framework/tip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

namespace {

class Stopper : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    App::Get()->Wm().PostQuit(0);
    return ev.Handle();
  }
};

class TipOwner : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code == EV_TIPTEXT) {
      static_cast<TipTextEvent&>(ev).text = "Replaced";
      log.push_back("text");
      return ev.Handle();
    }
    if (ev.code == EV_TIPCLOSED) {
      log.push_back("closed" + std::to_string(static_cast<TipClosedEvent&>(ev).id));
      return ev.Handle();
    }
    return EventHandler::HandleEvent(ev);
  }
  std::vector<std::string> log;
};

class TipTest : public ::testing::Test {
 protected:
  TipTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(640, 480);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    MoveTo(50, 50);
  }
  ~TipTest() override {
    cBocadillo::SetTipsOff(false);
    app.reset();
  }

  // Runs the message loop for ms of virtual time.
  void RunFor(uint32_t ms) {
    Stopper stop;
    app->Post(&stop, new Event(1, EVF_OWNED), app->Ticks() + ms);
    app->Run();
  }
  void MoveTo(int x, int y) {
    hb->MouseMove(x, y);
    RunFor(1);
  }
  bool Visible() { return cBocadillo::Existing() && cBocadillo::Existing()->BalloonVisible(); }

  const Rect button_{40, 40, 30, 20};
  const Rect other_{80, 40, 30, 20};
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST_F(TipTest, ShowsAfterTheDelayAndGoesWhenTheCursorLeaves) {
  SetTip(button_, 7, "Turn the piece");
  RunFor(260);
  EXPECT_FALSE(Visible()) << "not before 300 ms";
  RunFor(260);
  ASSERT_TRUE(Visible());
  // The balloon lies below the button, pointing up at it.
  gfx::Box b = app->Wm().WindowRectOnScreen(cBocadillo::Existing()->Handle());
  EXPECT_EQ(b.t, button_.Bottom() + 2);
  EXPECT_GT(b.Width(), b.Height());
  MoveTo(200, 200);
  RunFor(260);
  EXPECT_FALSE(Visible());
  EXPECT_STREQ(cBocadillo::Existing()->Text().c_str(), "");
}

TEST_F(TipTest, KeyOrButtonHidesTheBalloon) {
  for (bool key : {true, false}) {
    SetTip(button_, 7, "Turn the piece");
    RunFor(520);
    ASSERT_TRUE(Visible()) << key;
    if (key)
      hb->KeyDown('A');
    else
      hb->ButtonDown(50, 50);
    RunFor(260);
    EXPECT_FALSE(Visible()) << key;
    if (!key) hb->ButtonUp(50, 50);
    RunFor(10);
  }
}

TEST_F(TipTest, AnotherControlsTipWaitsItsOwnDelay) {
  SetTip(button_, 7, "Turn");
  RunFor(520);
  ASSERT_TRUE(Visible());
  MoveTo(90, 50);
  SetTip(other_, 8, "Pin");
  EXPECT_FALSE(Visible()) << "the first balloon goes at once";
  RunFor(260);
  EXPECT_FALSE(Visible()) << "the second waits";
  RunFor(260);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(cBocadillo::Existing()->TipId(), 8);

  // Moving within the rectangle before the tip shows restarts the wait.
  HideTip();
  SetTip(other_, 8, "Pin");
  RunFor(200);
  MoveTo(95, 52);
  SetTip(other_, 8, "Pin");
  RunFor(160);
  EXPECT_FALSE(Visible());
  RunFor(300);
  EXPECT_TRUE(Visible());
}

TEST_F(TipTest, ModesBlankTextsAndOwners) {
  // A blank text, tips switched off, or the program in the background: nothing shows.
  SetTip(button_, 7, "   ");
  RunFor(600);
  EXPECT_FALSE(Visible());
  cBocadillo::SetTipsOff(true);
  SetTip(button_, 9, "Off");
  RunFor(600);
  EXPECT_FALSE(Visible());
  cBocadillo::SetTipsOff(false);
  hb->AppActive(false);
  RunFor(1);
  SetTip(button_, 10, "Inactive");
  RunFor(600);
  EXPECT_FALSE(Visible());
  hb->AppActive(true);
  RunFor(1);

  // Immediate mode: shown at the first check, which comes a millisecond later.
  cBocadillo::SetImmediate(true);
  SetTip(button_, 11, "Now");
  TimerEvent tick(app->Ticks() + 1, cBocadillo::kTimerId);
  app->Send(tick, cBocadillo::Existing());
  EXPECT_TRUE(Visible());
  HideTip();

  // Sticky mode keeps the balloon while the cursor is away; hiding clears the mode.
  cBocadillo::SetSticky(true);
  SetTip(button_, 12, "Sticky");
  RunFor(520);
  MoveTo(300, 300);
  RunFor(260);
  EXPECT_TRUE(Visible());
  HideTip();
  SetTip(button_, 12, "Sticky");
  EXPECT_FALSE(Visible());
  MoveTo(50, 50);

  // The owner replaces the text and hears when the tip goes.
  TipOwner owner;
  SetTip(button_, 13, "Original", &owner);
  RunFor(520);
  EXPECT_STREQ(cBocadillo::Existing()->Text().c_str(), "Replaced");
  HideTip();
  EXPECT_EQ(owner.log, (std::vector<std::string>{"text", "closed13"}));
}

}  // namespace

TEST_F(TipTest, TipsAtOnceLastUntilSwitchedOff) {
  // The player's option: every tip shows at its first check, one after the other.
  cBocadillo::SetTipsAtOnce(true);
  for (int id : {20, 21}) {
    SetTip(button_, id, "At once");
    RunFor(20);
    EXPECT_TRUE(Visible()) << id;
    HideTip();
  }
  cBocadillo::SetTipsAtOnce(false);
  SetTip(button_, 22, "Waits");
  RunFor(20);
  EXPECT_FALSE(Visible());
  HideTip();
}
