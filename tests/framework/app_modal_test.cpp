// A modal window keeps the focus: presses and focus changes aimed at windows outside it never
// take the focus, activation brings it back forward, and when it ends the owner's remembered
// control gets the focus again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

namespace {

// A framework window whose test code can react to its events.
class Win : public Window {
 public:
  explicit Win(Window* parent = nullptr) : Window(parent, 0) {}

  bool Open(gfx::Box rect, unsigned style) {
    wm::CreateParams p;
    p.rect = rect;
    p.style = style;
    p.frame = (style & wm::kStyleChild) ? wm::Frame::kThin : wm::Frame::kDialog;
    return Create(p);
  }
  Win* Control(gfx::Box rect) {
    auto* c = new Win(this);
    EXPECT_TRUE(c->Open(rect, wm::kStyleChild | wm::kStyleVisible | wm::kStyleTabStop));
    return c;
  }

  intptr_t HandleEvent(Event& ev) override {
    if (on_event) on_event(ev);
    if (ev.Handled()) return ev.result;
    return Window::HandleEvent(ev);
  }
  std::function<void(Event&)> on_event;
};

class Once : public EventHandler {
 public:
  explicit Once(std::function<void()> f) : f_(std::move(f)) {}
  intptr_t HandleEvent(Event& ev) override {
    f_();
    return ev.Handle();
  }

 private:
  std::function<void()> f_;
};

TEST(AppModalTest, TheModalWindowKeepsTheFocusUntilItEnds) {
  auto backend = std::make_unique<wm::HeadlessBackend>(640, 480);
  wm::HeadlessBackend* hb = backend.get();
  App app(std::make_unique<wm::WindowSystem>(std::move(backend)));
  wm::WindowSystem& ws = app.Wm();

  auto* owner = new Win;
  ASSERT_TRUE(owner->Open({0, 0, 400, 300}, wm::kStyleCaption));
  app.SetMainWindow(owner);
  Win* owner_edit = owner->Control({10, 10, 100, 30});
  Win* owner_other = owner->Control({10, 50, 100, 70});
  ws.ShowWindow(owner->Handle(), wm::Show::kShow);
  ASSERT_TRUE(ws.SetFocus(owner_edit->Handle()));
  // A window of its own that the modal run does not know: shown only once the dialog runs.
  auto* stray = new Win;
  ASSERT_TRUE(stray->Open({450, 300, 620, 460}, wm::kStyleCaption));

  auto* dialog = new Win(owner);
  ASSERT_TRUE(dialog->Open({100, 100, 300, 250}, wm::kStyleCaption));
  Win* dialog_a = dialog->Control({10, 10, 90, 30});
  Win* dialog_b = dialog->Control({10, 40, 90, 60});

  auto press = [&](Window* w, gfx::Pt client) {
    gfx::Pt s = ws.ClientToScreen(w->Handle(), client);
    hb->Click(s.x, s.y);
    wm::Msg m;
    while (ws.PeekMessage(&m)) app.ProcessMessage(m);
  };

  int result = -1;
  Once run([&] { result = app.RunModal(dialog); });
  Once script([&] {
    ASSERT_EQ(ws.Active(), dialog->Handle());
    ASSERT_TRUE(ws.SetFocus(dialog_b->Handle()));

    // The disabled owner and its controls: a press brings the dialog forward, focus stays.
    ws.BringToTop(stray->Handle());
    press(owner_edit, {5, 5});
    EXPECT_EQ(ws.Focus(), dialog_b->Handle());
    EXPECT_EQ(ws.Active(), dialog->Handle());
    EXPECT_EQ(ws.ZOrder().back(), dialog->Handle());
    EXPECT_FALSE(ws.SetFocus(owner_other->Handle()));
    EXPECT_EQ(ws.Focus(), dialog_b->Handle());

    // An enabled window outside the dialog neither takes activation nor the focus, by a press
    // or by a call.
    ws.ShowWindow(stray->Handle(), wm::Show::kShow);
    EXPECT_EQ(ws.Active(), dialog->Handle());
    bool stray_pressed = false;
    stray->on_event = [&](Event& ev) {
      if (ev.code == EV_MOUSE) stray_pressed |= static_cast<MouseEvent&>(ev).action != MA_MOVE;
    };
    press(stray, {10, 10});
    stray->on_event = nullptr;
    EXPECT_FALSE(stray_pressed);
    EXPECT_FALSE(ws.Activate(stray->Handle()));
    EXPECT_FALSE(ws.SetFocus(stray->Handle()));
    EXPECT_EQ(ws.Active(), dialog->Handle());
    EXPECT_EQ(ws.Focus(), dialog_b->Handle());

    // Leaving the program and coming back returns the focus to the dialog's control.
    hb->AppActive(false);
    hb->AppActive(true);
    wm::Msg m;
    while (ws.PeekMessage(&m)) app.ProcessMessage(m);
    EXPECT_EQ(ws.Active(), dialog->Handle());
    EXPECT_EQ(ws.Focus(), dialog_b->Handle());
    (void)dialog_a;
    dialog->Destroy(5);
  });
  app.Post(&run, new Event(800));
  app.Post(&script, new Event(801), app.Ticks() + 50);
  Once stop([&] { ws.PostQuit(0); });
  app.Post(&stop, new Event(802), app.Ticks() + 500);
  EXPECT_EQ(app.Run(), 0);

  EXPECT_EQ(result, 5);
  EXPECT_EQ(ws.ModalWindow(), wm::kNoWindow);
  // The owner's remembered control has the focus again, and windows are free to take it.
  EXPECT_EQ(ws.Active(), owner->Handle());
  EXPECT_EQ(ws.Focus(), owner_edit->Handle());
  EXPECT_TRUE(ws.SetFocus(owner_other->Handle()));
  EXPECT_TRUE(ws.Activate(stray->Handle()));
}

}  // namespace
