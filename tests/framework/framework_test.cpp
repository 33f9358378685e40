// The object and event model and the translation of the window system's messages, driven by
// scripted input on the headless back end with its virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/mainwindow.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

namespace {

// Every Probe writes to this one log, so the order of entries shows the order of events across
// windows, which is what most expectations compare. FrameworkTest empties it when it starts a
// test, and Log() empties it again on each read.
std::vector<std::string> g_log;

// A window that writes the events it gets to the log, as "name:what".
class Probe : public Window {
 public:
  Probe(const char* name, Window* parent = nullptr, unsigned flags = 0)
      : Window(parent, flags), name_(name) {}

  // Creates the window without calling ShowWindow. Tests that need it on screen show it afterwards
  // or pass kStyleVisible, as the modal test does for edit.
  bool Open(gfx::Box rect, unsigned style = wm::kStyleCaption | wm::kStyleCloseBox,
            wm::Frame frame = wm::Frame::kDialog) {
    wm::CreateParams p;
    p.rect = rect;
    p.style = style;
    p.frame = frame;
    p.title = name_;
    return Create(p);
  }

  // Logs first, then runs on_event, then falls back to Window unless the event is handled. Logging
  // first keeps the entries in order when on_event itself sets off further events. Codes not in
  // the switch leave no entry but still reach on_event and the base class.
  intptr_t HandleEvent(Event& ev) override {
    std::string what;
    switch (ev.code) {
      case EV_MOUSE: {
        auto& m = static_cast<MouseEvent&>(ev);
        what = "mouse" + std::to_string(m.action);
        if (m.action == MA_WHEEL) what += "/" + std::to_string(m.notches);
        last_mouse = m;
        break;
      }
      case EV_KEY: {
        auto& k = static_cast<KeyEvent&>(ev);
        // Key presses and releases are logged by virtual key, characters by their own code:
        // pressing X gives "down88", Alt gives "down18".
        what = (k.kind == KEY_DOWN ? "down"
                : k.kind == KEY_UP ? "up"
                                   : "char") +
               std::to_string(k.kind == KEY_CHAR ? k.ch : k.vkey);
        if (k.key_flags & KF_NOMENU) what += "/nomenu";
        break;
      }
      case EV_HELP:
        what = "help";
        if (answer_help) ev.Handle();
        break;
      case EV_ACTIVATE:
        what = static_cast<FlagEvent&>(ev).flag ? "activate" : "deactivate";
        break;
      case EV_FOCUS:
        what = static_cast<FlagEvent&>(ev).flag ? "focus" : "unfocus";
        break;
      case EV_OWNERCLOSING:
        what = "ownerclosing";
        // Both flags are needed: EVF_REFUSE is the answer, and EVF_HANDLED makes the handler
        // return below before Window::HandleEvent sees the event.
        if (refuse_closing) ev.flags |= EVF_REFUSE | EVF_HANDLED;
        break;
      case EV_DESTROYING:
        what = "destroying";
        break;
      case EV_COMMAND:
        what = "command" + std::to_string(static_cast<CommandEvent&>(ev).id);
        break;
      case EV_CREATE:
        what = "create";
        break;
    }
    if (!what.empty()) g_log.push_back(name_ + ":" + what);
    if (on_event) on_event(ev);
    // A handler that destroys its window must call ev.Handle() first, as pop does in the modal
    // test, so that control leaves here and does not go on into the base class of a destroyed
    // window.
    if (ev.Handled()) return ev.result;
    return Window::HandleEvent(ev);
  }

  // An exact question is answered by this class's name alone. Otherwise the question goes up the
  // chain, so "Window" is true for a Probe only when exact is false.
  bool IsA(const char* name, bool exact = false) const override {
    if (!std::strcmp(name, "Probe")) return true;
    return !exact && Window::IsA(name, false);
  }

  std::string name_;
  bool answer_help = false;
  bool refuse_closing = false;
  MouseEvent last_mouse;
  std::function<void(Event&)> on_event;
};

// An event handler that counts what it receives and when.
class Counter : public EventHandler {
 public:
  // The time is noted before on_event runs, so work done there cannot shift it. The event always
  // ends up handled.
  intptr_t HandleEvent(Event& ev) override {
    times.push_back(App::Get()->Ticks());
    if (on_event) on_event(ev);
    return ev.Handle();
  }
  std::vector<uint32_t> times;
  std::function<void(Event&)> on_event;
};

// Each test gets its own App on a 640 by 480 headless screen. Input is queued through hb and
// reaches the windows only while the loop runs, so tests queue first, then call RunFor or Run,
// then read the log.
class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(640, 480);
    // Taken before the move below, which leaves backend empty.
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    g_log.clear();
  }
  ~FrameworkTest() override { app.reset(); }

  // Runs the loop until the queue of input is empty and ms of virtual time have passed.
  void RunFor(uint32_t ms) {
    // stop may live on the stack because Run returns only after its event has asked for the quit.
    // Setting on_event after Post is in time, since nothing is delivered before Run.
    Counter stop;
    app->Post(&stop, new Event(1), app->Ticks() + ms);
    stop.on_event = [&](Event&) { app->Wm().PostQuit(0); };
    app->Run();
  }

  // Puts a space after every entry, the last one too, so the expected strings end in a space.
  // Clearing the log makes each check cover only what came since the one before.
  std::string Log() {
    std::string s;
    for (auto& l : g_log) s += l + " ";
    g_log.clear();
    return s;
  }

  // Not owned: the window system inside app holds the back end, so this pointer is good only while
  // app lives.
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST_F(FrameworkTest, IsAAnswersByClassNames) {
  auto* w = new Probe("w");
  struct Case {
    const char* name;
    bool exact;
    bool expected;
  } cases[] = {
      {"Probe", true, true},         {"Window", true, false}, {"Window", false, true},
      {"EventHandler", false, true}, {"Object", false, true}, {"window", false, false},
      {"MainWindow", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(w->IsA(c.name, c.exact), c.expected) << c.name << c.exact;
  Counter h;
  EXPECT_TRUE(h.IsA("EventHandler", true));
  EXPECT_FALSE(h.IsA("Window"));
  w->Destroy(0);
}

TEST_F(FrameworkTest, DragDetectionWantsMoreThanOnePixel) {
  auto* w = new Probe("w");
  ASSERT_TRUE(w->Open({100, 100, 300, 300}));
  app->Wm().ShowWindow(w->Handle(), wm::Show::kShow);
  RunFor(10);
  // The back end takes screen coordinates while a Probe gets client ones, so the press point is
  // converted once and the moves are offsets from it.
  gfx::Pt o = app->Wm().ClientToScreen(w->Handle(), {50, 50});
  hb->ButtonDown(o.x, o.y);
  hb->MouseMove(o.x + 1, o.y - 1);
  hb->MouseMove(o.x + 2, o.y);
  hb->MouseMove(o.x, o.y);
  hb->ButtonUp(o.x, o.y);
  hb->MouseMove(o.x + 5, o.y);
  hb->ButtonDown(o.x, o.y, wm::kButtonRight);
  hb->MouseMove(o.x, o.y + 3);
  hb->ButtonUp(o.x, o.y + 3, wm::kButtonRight);
  // The input above is still queued, so this drops only the entries from opening and showing the
  // window.
  g_log.clear();
  RunFor(10);
  // The move by (1, -1) stays a plain move, mouse1. The one by 2 starts a drag, mouse13, and the
  // return to the press point still counts as dragging. The release then comes as mouse10, and the
  // next move is plain again. The right button does the same with 4, 14 and 11.
  EXPECT_EQ(Log(),
            "w:mouse3 w:mouse1 w:mouse13 w:mouse13 w:mouse10 w:mouse1 "
            "w:mouse4 w:mouse14 w:mouse11 ");
  EXPECT_EQ(w->last_mouse.x, 50);
  EXPECT_EQ(w->last_mouse.y, 53);
  w->Destroy(0);
}

TEST_F(FrameworkTest, KeysFollowTheF1AndAltRulesAndWheelNotches) {
  auto* w = new Probe("w");
  ASSERT_TRUE(w->Open({0, 0, 200, 200}));
  app->Wm().ShowWindow(w->Handle(), wm::Show::kShow);
  RunFor(10);
  g_log.clear();
  hb->KeyDown(wm::kKeyAlt);
  hb->KeyUp(wm::kKeyAlt);
  hb->KeyDown(wm::kKeyAlt);
  hb->KeyDown('X');
  hb->KeyUp('X');
  hb->KeyUp(wm::kKeyAlt);
  hb->KeyDown(wm::kKeyF1);
  hb->Wheel(10, 10, -240);
  hb->Wheel(10, 10, 130);
  RunFor(10);
  // Alt pressed and released alone carries no mark, but with X in between its release is marked
  // nomenu. An unanswered help event lets the F1 press through as down112. The wheel's -240 gives
  // -2 notches, and 130 gives 1 with the rest not shown.
  EXPECT_EQ(Log(),
            "w:down18 w:up18 w:down18 w:down88 w:up88 w:up18/nomenu "
            "w:help w:down112 w:mouse9/-2 w:mouse9/1 ");
  w->answer_help = true;
  hb->KeyDown(wm::kKeyF1);
  hb->KeyDown(wm::kKeyShift);
  hb->KeyDown(wm::kKeyF1);
  RunFor(10);
  // The answered help event swallows the first F1, so no down112 follows it. With Shift held, F1
  // asks for no help and arrives as an ordinary key.
  EXPECT_EQ(Log(), "w:help w:down16 w:down112 ");
  // An Alt release in a window that is not active opens no menu.
  auto* other = new Probe("other");
  ASSERT_TRUE(other->Open({300, 0, 400, 100}));
  hb->KeyUp(wm::kKeyShift);
  hb->KeyUp(wm::kKeyF1);
  RunFor(10);
  // The second argument holds the flags to clear. Shift and F1 were released before this, so they
  // cannot colour the Alt test.
  w->SetFlags(0, WF_ACTIVE);
  g_log.clear();
  hb->KeyDown(wm::kKeyAlt);
  hb->KeyUp(wm::kKeyAlt);
  RunFor(10);
  EXPECT_EQ(Log(), "w:down18 w:up18/nomenu ");
  other->Destroy(0);
  w->Destroy(0);
}

TEST_F(FrameworkTest, PostedEventsOfDeletedTargetsAreNeverDelivered) {
  auto a = std::make_unique<Counter>();
  Counter b;
  app->Post(a.get(), new Event(500), app->Ticks() + 50);
  app->Post(&b, new Event(501), app->Ticks() + 50);
  EXPECT_TRUE(app->IsLiveTarget(a.get()));
  a.reset();
  // Deleting a took its event out of the queue at once, not when it fell due; only b's is left.
  EXPECT_EQ(app->QueuedEvents(), 1u);
  RunFor(300);
  EXPECT_EQ(b.times.size(), 1u);
  // The queue goes on working, and a new handler (perhaps at the old address) gets only its own.
  auto c = std::make_unique<Counter>();
  app->Post(c.get(), new Event(502));
  RunFor(200);
  EXPECT_EQ(c->times.size(), 1u);
  EXPECT_EQ(app->QueuedEvents(), 0u);
}

TEST_F(FrameworkTest, RepostEveryTwoHundredMillisecondsIsNeverEarly) {
  Counter c;
  // With nullptr the event in hand goes back to the same target, so one posted event keeps c
  // running.
  c.on_event = [&](Event&) { app->Repost(nullptr, app->Ticks() + 200); };
  app->Post(&c, new Event(600));
  RunFor(2000);
  // Eight deliveries span seven gaps, so 2000 ms is enough as long as the gaps average no more
  // than about 285 ms.
  ASSERT_GE(c.times.size(), 8u);
  for (size_t i = 1; i < c.times.size(); i++) {
    uint32_t gap = c.times[i] - c.times[i - 1];
    EXPECT_GE(gap, 200u) << i;
    EXPECT_LE(gap, 300u) << i;
  }
  // A repost to another target moves its live record along.
  Counter d;
  // c still has an event pending from the first run. Its next delivery passes the event to d,
  // which does not repost it, so the chain ends there.
  c.on_event = [&](Event&) { app->Repost(&d, 0); };
  RunFor(300);
  EXPECT_FALSE(app->IsLiveTarget(&c));
  EXPECT_GE(d.times.size(), 1u);
}

TEST_F(FrameworkTest, IdlePassesEveryHundredOrTenMilliseconds) {
  int passes = 0;
  app->SetIdleRoutine([&] { passes++; });
  RunFor(1000);
  // One pass every 100 ms makes about 10 in 1000 ms; the bounds leave room for the edges of the
  // run. With a fast idle handler set, one every 10 ms makes at least 100.
  EXPECT_GE(passes, 9);
  EXPECT_LE(passes, 12);
  Counter fast;
  app->SetFastIdle(&fast);
  passes = 0;
  RunFor(1000);
  EXPECT_GE(passes, 100);
  // Both are unset because fast and passes are locals that go before the fixture destroys app.
  app->SetFastIdle(nullptr);
  app->SetIdleRoutine(nullptr);
}

TEST_F(FrameworkTest, ARefusedOwnerClosingKeepsBothWindows) {
  auto* owner = new Probe("owner");
  ASSERT_TRUE(owner->Open({0, 0, 300, 300}));
  auto* pop = new Probe("pop", owner);
  ASSERT_TRUE(pop->Open({50, 50, 150, 150}));
  pop->refuse_closing = true;
  g_log.clear();
  // Taken before Destroy, since the plain pointers cannot be used to ask whether their windows
  // survived.
  const WindowRef owner_ref = owner->Ref(), pop_ref = pop->Ref();
  owner->Destroy(0);
  EXPECT_TRUE(app->IsAlive(owner_ref));
  EXPECT_TRUE(app->IsAlive(pop_ref));
  EXPECT_TRUE(app->Wm().IsWindow(pop->Handle()));
  // The owned window is asked before the owner is told anything, so a refusal leaves no
  // owner:destroying behind.
  EXPECT_EQ(Log(), "pop:ownerclosing ");
  pop->refuse_closing = false;
  owner->Destroy(0);
  EXPECT_FALSE(app->IsAlive(owner_ref));
  EXPECT_FALSE(app->IsAlive(pop_ref));
  EXPECT_EQ(Log(), "pop:ownerclosing owner:destroying pop:destroying ");
  // Nothing on the way was reported as an error.
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(FrameworkTest, AHandleNamesOnlyItsOwnWindowEvenAtAReusedAddress) {
  EXPECT_FALSE(app->IsAlive(WindowRef())) << "the empty handle";
  EXPECT_EQ(WindowRef(nullptr).Get(), nullptr);
  auto* first = new Probe("first");
  ASSERT_TRUE(first->Open({0, 0, 100, 100}));
  const WindowRefOf<Probe> first_ref(first);
  EXPECT_EQ(first_ref.Get(), first);
  first->Destroy(0);
  EXPECT_EQ(first_ref.Get(), nullptr);
  // Windows made later, some likely at the freed address, never answer for the first one.
  std::vector<Probe*> later;
  for (int i = 0; i < 8; i++) {
    later.push_back(new Probe("later"));
    EXPECT_FALSE(app->IsAlive(first_ref)) << i;
    // The serial tells windows apart where the address cannot.
    EXPECT_NE(later.back()->Serial(), first_ref.Serial()) << i;
    EXPECT_TRUE(app->IsAlive(later.back()->Ref())) << i;
  }
  for (Probe* p : later) p->Destroy(0);
}

TEST_F(FrameworkTest, DestroyingTheMainWindowEndsRun) {
  auto* main = new MainWindow();
  ASSERT_TRUE(main->Open("Quorvandil"));
  EXPECT_EQ(hb->Title(), "Quorvandil");
  EXPECT_TRUE(app->Wm().IsMaximised(main->Handle()));
  // The maximised main window has no frame of its own: its client area is the whole screen.
  EXPECT_EQ(app->Wm().ClientRectOnScreen(main->Handle()), (gfx::Box{0, 0, 640, 480}));
  Counter closer;
  closer.on_event = [&](Event&) { main->Destroy(0); };
  // Run blocks until the main window is gone, so the closing has to be posted beforehand.
  app->Post(&closer, new Event(700), app->Ticks() + 500);
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(app->MainWindow(), nullptr);
}

TEST_F(FrameworkTest, ACloseFromTheDesktopBecomesCommandThirteen) {
  auto* main = new MainWindow();
  ASSERT_TRUE(main->Open("Quorvandil"));
  const WindowRef main_ref = main->Ref();
  hb->CloseRequest();
  EXPECT_EQ(app->Run(), 0);
  EXPECT_FALSE(app->IsAlive(main_ref));
}

TEST_F(FrameworkTest, ModalPopUpTakesActivationAndFocusAndGivesThemBack) {
  wm::WindowSystem& ws = app->Wm();
  auto* owner = new Probe("owner");
  ASSERT_TRUE(owner->Open({0, 0, 400, 300}));
  // Makes the Destroy at the end of starter's handler end the outer Run.
  app->SetMainWindow(owner);
  auto* edit = new Probe("edit", owner);
  ASSERT_TRUE(edit->Open({10, 10, 100, 30}, wm::kStyleChild | wm::kStyleVisible | wm::kStyleTabStop,
                         wm::Frame::kThin));
  ws.ShowWindow(owner->Handle(), wm::Show::kShow);
  ws.SetFocus(edit->Handle());
  RunFor(10);
  // This memory is what brings the focus back to edit when owner is activated again after the
  // pop-up.
  EXPECT_EQ(owner->FocusMemory(), edit->Handle());

  Probe* pop = nullptr;
  int result = -1;
  Counter starter;
  starter.on_event = [&](Event&) {
    pop = new Probe("pop", owner);
    ASSERT_TRUE(pop->Open({100, 100, 250, 200}));
    // The pop-up closes itself a little later.
    Counter* closer = new Counter;
    closer->on_event = [&, closer](Event&) {
      g_log.push_back("--");
      // The owner is disabled: a press on it is lost.
      gfx::Pt o = ws.ClientToScreen(owner->Handle(), {300, 250});
      hb->Click(o.x, o.y);
      pop->on_event = [&](Event& ev) {
        if (ev.code == EV_COMMAND && static_cast<CommandEvent&>(ev).id == 2) {
          ev.Handle();
          pop->Destroy(7);
        }
      };
      hb->KeyDown(wm::kKeyEscape);
      delete closer;
    };
    // Posted before RunModal, which does not return until pop is destroyed; its nested loop
    // delivers this event.
    app->Post(closer, new Event(800), app->Ticks() + 300);
    pop->SetFlags(WF_DIALOG);
    g_log.clear();
    result = app->RunModal(pop);
    g_log.push_back("result" + std::to_string(result));
    owner->Destroy(0);
  };
  app->Post(&starter, new Event(801));
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(result, 7);
  // No owner:mouse entry follows "--", so the press was lost. Escape arrives as command 2, and the
  // 7 given to Destroy becomes RunModal's result. Activation returns to owner first, which then
  // hands the focus on to edit.
  EXPECT_EQ(Log(),
            "edit:unfocus owner:deactivate pop:activate pop:focus pop:create -- pop:command2 "
            "pop:destroying owner:activate owner:focus owner:unfocus edit:focus "
            "result7 edit:ownerclosing owner:destroying edit:unfocus edit:destroying ");
}

TEST_F(FrameworkTest, TheWindowThePointerLeavesHearsOfItFirst) {
  auto* a = new Probe("a");
  ASSERT_TRUE(a->Open({0, 0, 100, 100}, 0, wm::Frame::kNone));
  auto* b = new Probe("b");
  ASSERT_TRUE(b->Open({200, 0, 300, 100}, 0, wm::Frame::kNone));
  app->Wm().ShowWindow(a->Handle(), wm::Show::kShow);
  app->Wm().ShowWindow(b->Handle(), wm::Show::kShowNoActivate);
  hb->MouseMove(50, 50);
  RunFor(10);
  g_log.clear();
  hb->MouseMove(250, 40);
  RunFor(10);
  // a gets one last move although the pointer is already over b. The screen's x of 250 is 250 for
  // a, whose left edge is 0, and 50 for b, which starts at 200.
  EXPECT_EQ(Log(), "a:mouse1 b:mouse1 ");
  EXPECT_EQ(app->MouseWindow(), b);
  EXPECT_EQ(a->last_mouse.x, 250);  // in a's own coordinates
  EXPECT_EQ(b->last_mouse.x, 50);
  a->Destroy(0);
  b->Destroy(0);
}

TEST_F(FrameworkTest, BroadcastsSkipTheExcludedAndThoseThatOptOut) {
  auto* a = new Probe("a");
  auto* quiet = new Probe("quiet", nullptr, WF_NOBROADCAST);
  auto* inner = new Probe("inner", a, WF_EMBEDDED);
  auto* other = new Probe("other", a);
  CommandEvent ev(900);
  app->Broadcast(ev, a);
  // Excluding a also leaves out inner, which is embedded in it, but not other, which merely has a
  // as its parent. quiet opts out by its flag in both broadcasts. None of these windows was
  // opened, so a broadcast needs no created window.
  EXPECT_EQ(Log(), "other:command900 ");
  app->Broadcast(ev, nullptr);
  EXPECT_EQ(Log(), "a:command900 inner:command900 other:command900 ");
  app->SuspendBroadcasts(true);
  app->Broadcast(ev, nullptr);
  EXPECT_EQ(Log(), "");
  app->SuspendBroadcasts(false);
  // other and inner go before their parent a, because destroying an owner can take its windows
  // along, as the refused-closing test shows.
  for (Window* w : {static_cast<Window*>(other), static_cast<Window*>(inner),
                    static_cast<Window*>(quiet), static_cast<Window*>(a)})
    w->Destroy(0);
}

}  // namespace
