// The drag manager's questions and drops, and the control window's clipboard listeners.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/drgr.h"
#include "framework/wcontrol.h"
#include "platform/backend/headless/headlessbackend.h"

namespace {

// One log for all Spots, so it also shows the order in which different windows were asked.
std::vector<std::string> g_log;

// Answers the drag manager as told and logs what it was asked.
class Spot : public Window {
 public:
  Spot(const char* name, int answer) : Window(nullptr, 0), name_(name), answer_(answer) {}
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code >= EV_DRAGSTART && ev.code <= EV_DRAGMONITOR) {
      g_log.push_back(name_ + ":" + std::to_string(ev.code));
      bool question = ev.flags & EVF_QUERY;
      // Plain notices, such as the start and the end of a drag, are only acknowledged; answer_
      // counts for questions and drops.
      if (!question && ev.code != EV_DROP) return ev.Handle();
      if (ev.code == EV_DROP && !take_drop) return 0;
      if (answer_ == 0) return 0;  // no answer
      // A refusal is still a handled event, with the flag saying no. With answer 0 the event stays
      // unhandled, which counts as no answer.
      if (answer_ < 0) ev.flags |= EVF_REFUSE;
      return ev.Handle();
    }
    if (ev.code == EV_CLIPBOARD) {
      g_log.push_back(name_ + ":clip");
      if (answer_ > 0) return ev.Handle();
      return 0;
    }
    return Window::HandleEvent(ev);
  }
  std::string name_;
  int answer_;  // 1 accept, -1 refuse, 0 no answer
  bool take_drop = true;
};

// Emptying the log here makes each check cover only what happened since the last one.
std::string Log() {
  std::string s;
  for (auto& l : g_log) s += l + " ";
  g_log.clear();
  return s;
}

class DragTest : public ::testing::Test {
 protected:
  DragTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(400, 300);
    // The back end goes to the window system and that to the app, so hb must not be used after
    // app.reset().
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    g_log.clear();
  }
  ~DragTest() override { app.reset(); }
  Spot* Open(const char* name, int answer, gfx::Box box) {
    auto* s = new Spot(name, answer);
    wm::CreateParams p;
    p.rect = box;
    p.style = wm::kStyleVisible;
    s->Create(p);
    return s;
  }
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST_F(DragTest, MonitorThenWindowThenSourceDecideTheTarget) {
  Spot* source = Open("src", 0, gfx::Box::Xywh(0, 0, 100, 100));
  Spot* taker = Open("taker", 1, gfx::Box::Xywh(200, 0, 100, 100));
  Spot* refuser = Open("refuser", -1, gfx::Box::Xywh(200, 150, 100, 100));
  {
    Drgr drag(source, 7);
    EXPECT_EQ(drag.Step(250, 50), taker);
    EXPECT_EQ(app->Wm().CursorShown(), wm::kCursorArrow);
    EXPECT_EQ(drag.Step(250, 200), nullptr);
    EXPECT_EQ(app->Wm().CursorShown(), wm::kCursorNo);
    // Over the empty desktop only the source is asked, and it has no answer.
    EXPECT_EQ(drag.Step(150, 280), nullptr);
    // The source hears of the start (24), the window under the pointer is asked (27), and the
    // source is asked (26) only where no window lies.
    EXPECT_EQ(Log(), "src:24 taker:27 refuser:27 src:26 ");
    // A monitor that refuses wins over every window.
    Spot monitor("monitor", -1);
    app->SetDragMonitor(&monitor);
    EXPECT_EQ(drag.Step(250, 50), nullptr);
    // The monitor is a local of this block, and it would also refuse the drop below.
    app->SetDragMonitor(nullptr);
    EXPECT_EQ(Log(), "monitor:30 ");
    // A drop the target does not handle gets the second chance.
    taker->take_drop = false;
    // The target is asked once more (27), leaves the drop unhandled (28) because take_drop is
    // false, and accepts the second chance (29). Then the source hears of the end (25).
    EXPECT_TRUE(drag.Drop(250, 50));
    EXPECT_EQ(Log(), "taker:27 taker:28 taker:29 src:25 ");
  }
  // Destroying the Drgr adds no second end notice after the one from Drop.
  EXPECT_EQ(Log(), "");  // the end was told once
  (void)refuser;
}

TEST_F(DragTest, ClipboardChangesGoToListenersNewestFirstUntilOneHandles) {
  WControl* wc = WControl::Get();
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(WControl::Get(), wc);
  EXPECT_EQ(app->Wm().Title(wc->Handle()), "WControl");
  Spot old_one("old", 1);
  Spot quiet("quiet", 0);
  Spot newest("newest", 0);
  wc->AddClipboardListener(&old_one);
  wc->AddClipboardListener(&quiet);
  wc->AddClipboardListener(&newest);
  Event ev(EV_CLIPBOARD);
  app->Send(ev, wc);
  // Answer 0 passes the event on to the next older listener, so all three see it.
  EXPECT_EQ(Log(), "newest:clip quiet:clip old:clip ");
  wc->RemoveClipboardListener(&quiet);
  quiet.answer_ = 1;
  newest.answer_ = 1;
  Event again(EV_CLIPBOARD);
  app->Send(again, wc);
  // The newest listener now handles the event, so the oldest is not reached.
  EXPECT_EQ(Log(), "newest:clip ");
  // The listeners are locals of this test and leave the list before they are destroyed.
  wc->RemoveClipboardListener(&old_one);
  wc->RemoveClipboardListener(&newest);
}

}  // namespace
