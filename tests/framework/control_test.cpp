// The framework's controls on the headless back end: window classes from class bits, the
// operations by kind, notification stages and validation, command translation, and the frames
// painted around controls.
#include "framework/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/winclass.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "support/testenv.h"

namespace {

// "tag<a>/<b>", built by appending (GCC 12 at -O3 misreads "literal" + std::string as an
// overlapping copy).
std::string Entry(const char* tag, long a, long b) {
  std::string s = tag;
  s += std::to_string(a);
  s += '/';
  s += std::to_string(b);
  return s;
}

// A dialog-like owner that logs commands and notifications and can refuse validation.
class Owner : public Window {
 public:
  Owner() : Window(nullptr, WF_DIALOG) {}
  intptr_t HandleEvent(Event& ev) override {
    switch (ev.code) {
      case EV_COMMAND: {
        auto& c = static_cast<CommandEvent&>(ev);
        log.push_back(Entry("cmd", c.id, c.arg));
        // When this is off, the command goes on unhandled, and a check box then sends its
        // notification stages instead.
        if (handle_commands) return ev.Handle();
        break;
      }
      case EV_CTLNOTIFY: {
        auto* info = static_cast<CtlInfoEvent&>(ev).info;
        // Focus changes are left out of the log but can still be refused below.
        if (info->stage != NS_FOCUS && info->stage != NS_KILLFOCUS)
          log.push_back(Entry("n", info->id, info->stage));
        // Refusing both stages is what lets a test hold the focus in one control. The event counts
        // as handled either way; the flag carries the refusal.
        if (info->id == refuse_id && (info->stage == NS_VALIDATE || info->stage == NS_KILLFOCUS))
          ev.flags |= EVF_REFUSE;
        return ev.Handle();
      }
      case EV_SCROLL: {
        auto& s = static_cast<ScrollEvent&>(ev);
        log.push_back(Entry("scroll", s.kind, s.value));
        return ev.Handle();
      }
    }
    return Window::HandleEvent(ev);
  }
  // Reading empties the log, so tests also call it just to drop what their setup caused.
  std::string Log() {
    std::string s;
    for (auto& l : log) s += l + " ";
    log.clear();
    return s;
  }
  std::vector<std::string> log;
  int refuse_id = 0;
  bool handle_commands = true;
};

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(640, 480);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    owner = new Owner;
    Rect r{20, 20, 400, 300};
    owner->Create(0x40000, wm::kStyleVisible | wm::kStyleCaption, &r);
    app->Wm().Activate(owner->Handle());
  }
  ~ControlTest() override { app.reset(); }

  // Input made through hb takes effect here: first the queued messages, then one idle pass, and
  // painting last so that it shows the outcome of both.
  void Pump() {
    wm::Msg m;
    while (app->Wm().PeekMessage(&m)) app->ProcessMessage(m);
    app->IdlePass();
    app->Wm().Flush();
  }
  void Key(int key) {
    hb->KeyDown(key);
    hb->KeyUp(key);
    Pump();
  }
  // x and y are relative to the control's client area, while the back end clicks at screen
  // positions.
  void Click(Control* c, int x, int y) {
    gfx::Pt p = app->Wm().ClientToScreen(c->Handle(), {x, y});
    hb->Click(p.x, p.y);
    Pump();
    // Moves the back end's clock on, so that two clicks on the same spot, as in the check box
    // test, lie far apart in time.
    hb->Advance(1000);
  }
  // The owner is the parent, so commands and notifications arrive in its log. An edit made with
  // height 0 gets its measured height.
  Control* Make(const char* cls, int id, unsigned style, Rect r, const char* text = "") {
    return Control::Create(owner, cls, id, style, r, text);
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  Owner* owner;
};

TEST_F(ControlTest, SameClassBitsShareAClassAndBackgroundBitsMakeAnother) {
  Window* a = new Window(nullptr, 0);
  Window* b = new Window(nullptr, 0);
  Window* c = new Window(nullptr, 0);
  Rect r{0, 0, 50, 50};
  a->Create(0x00230000u, 0, &r);
  b->Create(0x00230000u, 0, &r);
  // Only one digit differs from the bits above, 6 instead of 3, and it selects the background: 3
  // gives the grey of 192, 6 gives colour 0. Without a rectangle the window chooses its own place.
  c->Create(0x00260000u, 0, nullptr);
  EXPECT_EQ(a->Class(), b->Class());
  EXPECT_NE(a->Class(), c->Class());
  EXPECT_EQ(a->Class()->name, "_2300000");
  EXPECT_EQ(a->Class()->background, gfx::Rgb(192, 192, 192));
  EXPECT_EQ(c->Class()->background, 0u);
  EXPECT_EQ(a->Class()->cursor, 0);  // cursor bits 2: none
  EXPECT_GT(c->GetRect(1).w, 0);     // a default place and size
}

TEST_F(ControlTest, SetAndGetFollowTheKind) {
  Control* check = Make("Button", 10, CTL_CHECKBOX, {10, 10, 100, 18}, "Check");
  Control* push = Make("Button", 11, 0, {10, 40, 80, 24}, "Push");
  Control* edit = Make("Edit", 12, ctl::kBorder | ctl::kTabStop, {10, 70, 100, 0});
  Control* slider = Make("msctls_trackbar32", 13, 0, {10, 100, 150, 30});
  // A check box has two states, so any value but 0 reads back as 1.
  check->Set(5);
  EXPECT_EQ(check->Get(), 1);
  // 0.0 can only be a number, while a plain 0 is also a null pointer constant and Set takes text
  // too.
  check->Set(0.0);
  EXPECT_EQ(check->Get(), 0);
  push->Set(1);
  EXPECT_EQ(push->Get(), 1);
  // An edit holds the number as text, and Get turns the text back into a number.
  edit->Set(42);
  EXPECT_EQ(edit->GetText(), VString("42"));
  EXPECT_EQ(edit->Get(), 42);
  slider->Set(30);
  EXPECT_EQ(slider->Get(), 30);
  // Operations of another kind do nothing.
  EXPECT_EQ(check->AddString("x"), -1);
  EXPECT_EQ(check->nItems(), 0);
  int a = 0, b = 0;
  // a starts at 0, so the -1 must have been written by GetSel.
  check->GetSel(&a, &b);
  EXPECT_EQ(a, -1);
  // The edit's measured height: a line of text plus 2, plus 6 for the border.
  EXPECT_EQ(edit->GetRect(1).h,
            ctl::Control::FromHandle(edit->Handle())->GetFont().Height() + 2 + 6);
}

TEST_F(ControlTest, ListSetSelectsAndNotifiesUnlessSilent) {
  Control* list = Make("ListBox", 20, ctl::kBorder | ctl::kTabStop, {10, 10, 120, 100});
  for (const char* s : {"a", "b", "c", "d", "e"}) list->AddString(s);
  // In "n20/3" 20 is the id and 3 the stage of a change; that the index is 3 as well is chance.
  // Adding the strings notified nobody.
  list->Set(3);
  EXPECT_EQ(list->Get(), 3);
  EXPECT_EQ(owner->Log(), "n20/3 ");
  list->Set(1, SO_SILENT);
  EXPECT_EQ(list->Get(), 1);
  EXPECT_EQ(owner->Log(), "");
  // A text selects the entry that matches it, here "d" at index 3.
  list->Set("d");
  EXPECT_EQ(list->Get(), 3);
  EXPECT_EQ(list->Ix_String("C", true), 2);
}

TEST_F(ControlTest, EnterOnAFocusedListIsItsDoubleClick) {
  Control* list = Make("ListBox", 20, ctl::kBorder | ctl::kTabStop, {10, 10, 120, 100});
  Control* other = Make("Edit", 21, ctl::kBorder | ctl::kTabStop, {200, 10, 80, 0});
  Make("Button", 7, ctl::kDefaultButton | ctl::kTabStop, {200, 200, 80, 24}, "Go");
  list->AddString("one");
  app->Wm().SetFocus(list->Handle());
  Pump();
  // Drops whatever taking the focus has logged.
  owner->Log();
  Key(wm::kKeyEnter);
  // Stage 10 is the double click. No "cmd7" follows, so the list keeps Enter from the default
  // button.
  EXPECT_EQ(owner->Log(), "n20/10 ");
  // Elsewhere Enter is the default button.
  app->Wm().SetFocus(other->Handle());
  Key(wm::kKeyEnter);
  // The edit is asked for validation (stage 5) before the default button's command goes out.
  EXPECT_EQ(owner->Log(), "n21/5 cmd7/1 ");
}

TEST_F(ControlTest, RefusedValidationKeepsTheFocusAndCancelIsNotValidated) {
  Control* edit = Make("Edit", 30, ctl::kBorder | ctl::kTabStop, {10, 10, 100, 0});
  Control* ok = Make("Button", 1, ctl::kTabStop, {10, 50, 80, 24}, "OK");
  Make("Button", 2, ctl::kTabStop, {100, 50, 80, 24}, "Cancel");
  owner->refuse_id = 30;
  app->Wm().SetFocus(edit->Handle());
  Pump();
  owner->Log();
  // The click would take the focus from the edit, so the edit is validated first. The refusal
  // stops both the focus change and the command: no "cmd1" appears.
  Click(ok, 10, 10);
  EXPECT_EQ(owner->Log(), "n30/5 ");
  EXPECT_EQ(app->Wm().Focus(), edit->Handle());
  // Enter reaches the button with id 1 although no button here has the default style, and it meets
  // the same refusal.
  Key(wm::kKeyEnter);
  EXPECT_EQ(owner->Log(), "n30/5 ");
  EXPECT_EQ(app->Wm().Focus(), edit->Handle());
  // Escape sends the command of id 2 with no "n30/5" before it, so a user can leave a dialog whose
  // input is not valid.
  Key(wm::kKeyEscape);
  EXPECT_EQ(owner->Log(), "cmd2/1 ");
  owner->refuse_id = 0;
  Key(wm::kKeyEnter);
  EXPECT_EQ(owner->Log(), "n30/5 cmd1/1 ");
}

TEST_F(ControlTest, CheckClickIsACommandWithItsStateThenStagesWhenUnhandled) {
  Control* check = Make("Button", 40, CTL_CHECKBOX | ctl::kTabStop, {10, 10, 100, 18}, "Check");
  Click(check, 5, 9);
  // The box changes before it sends the command, so the argument is the new state: 1 now, 0 after
  // the second click.
  EXPECT_EQ(owner->Log(), "cmd40/1 ");
  owner->handle_commands = false;
  Click(check, 5, 9);
  // Since nobody handled the command, a change (3) and a request for validation (5) follow it.
  EXPECT_EQ(owner->Log(), "cmd40/0 n40/3 n40/5 ");
}

TEST_F(ControlTest, TypingNotifiesChangesAndTheLimitRunsOutOfSpace) {
  Control* edit = Make("Edit", 50, ctl::kBorder | ctl::kTabStop, {10, 10, 100, 0});
  Control* other = Make("Edit", 51, ctl::kBorder | ctl::kTabStop, {10, 50, 100, 0});
  edit->LimitText(2);
  app->Wm().SetFocus(edit->Handle());
  Pump();
  owner->Log();
  hb->Text("abc");
  Pump();
  // "a" and "b" each notify a change; "c" exceeds the limit of 2 and gives stage 30 and a single
  // beep.
  EXPECT_EQ(owner->Log(), "n50/3 n50/3 n50/30 ");
  EXPECT_EQ(hb->Beeps(), 1);
  // A change made while the edit has no focus asks for validation.
  app->Wm().SetFocus(other->Handle());
  Pump();
  // Drops what the focus change has logged, so that only SetText is seen below.
  owner->Log();
  edit->SetText("zz");
  EXPECT_EQ(owner->Log(), "n50/5 ");
}

TEST_F(ControlTest, SliderMovesBecomeScrollEvents) {
  Control* slider = Make("msctls_trackbar32", 60, ctl::kTabStop, {10, 10, 150, 30});
  app->Wm().SetFocus(slider->Handle());
  Pump();
  Key(wm::kKeyRight);
  Key(wm::kKeyPageDown);
  // Each key gives a pair: the move, then kind 5 with the position reached. That is 1 after Right
  // and 21 after Page Down, so a page is 20 steps.
  EXPECT_EQ(owner->Log(), "scroll2/1 scroll5/1 scroll1/1 scroll5/21 ");
}

TEST_F(ControlTest, SunkenFramesAreDrawnAroundEditsButNotLabels) {
  Control* edit = Make("Edit", 70, ctl::kBorder, {20, 20, 80, 0});
  Make("Static", 71, 0, {20, 60, 80, 14}, "label");
  // The pixels are read straight from the screen surface, so everything has to be painted first.
  app->Wm().UpdateAll();
  app->Wm().Flush();
  // This form of the rectangle is in screen positions and can index the surface directly.
  Rect e = edit->GetRect(2);
  const gfx::Surface& s = app->Wm().Screen();
  // Two pixels outside the edit: the frame's shadow above, its light below.
  EXPECT_EQ(gfx::ColourOf(s.Get(e.x + 10, e.y - 2)), ctl::colours::kShadow);
  // Row e.y + e.h is the first one below the edit, so + 1 is the second, matching the - 2 above.
  EXPECT_EQ(gfx::ColourOf(s.Get(e.x + 10, e.y + e.h + 1)), ctl::colours::kLight);
  Rect l = Control::AttachId(owner, 71)->GetRect(2);
  // The same spot above the label shows the plain face colour, so no frame was drawn there.
  EXPECT_EQ(gfx::ColourOf(s.Get(l.x + 10, l.y - 2)), ctl::colours::kFace);
}

TEST_F(ControlTest, AttachedWrapperIsForeignAndLeavesTheControl) {
  Make("Edit", 80, ctl::kBorder, {20, 20, 80, 0}, "kept");
  // Makes a second wrapper for a control that already has one; its kind is found from the control
  // itself.
  Control* again = Control::AttachId(owner, 80);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Kind(), CK_EDIT);
  EXPECT_EQ(Control::AttachId(owner, 999), nullptr);
}

}  // namespace

namespace {

TEST_F(ControlTest, LabelsAndChecksStandOnTheOwnersFace) {
  Control* check = Make("Button", 90, CTL_CHECKBOX, {20, 20, 100, 18}, "Check");
  app->Wm().UpdateAll();
  app->Wm().Flush();
  Rect r = check->GetRect(2);
  // A point near the top right corner, at 98 of 100 pixels across, shows background rather than
  // box or text.
  EXPECT_EQ(gfx::ColourOf(app->Wm().Screen().Get(r.x + r.w - 2, r.y + 1)), ctl::colours::kFace);
}

TEST_F(ControlTest, StandardPushButtonsShowTheirPictureUnlessSmall) {
  struct Case {
    int id;
    unsigned style;
    int16_t w, h;
    // 30x20 gets no picture but the narrower 24x40 does, so enough height makes up for little
    // width.
    bool picture;
  } cases[] = {
      {1, 0, 80, 24, true},             // OK
      {1, 0, 30, 20, false},            // too small for picture and text
      {2, 0, 24, 40, true},             // narrow but tall enough
      {119, 0, 86, 28, true},           // Help
      {500, 0, 80, 24, false},          // not a standard id
      {1, CTL_CHECKBOX, 80, 24, false}  // only push buttons
  };
  int16_t y = 0;
  for (const Case& c : cases) {
    Control* b = Make("Button", c.id, c.style, {10, y, c.w, c.h}, "OK");
    // Stacks the buttons 2 pixels apart, at 0, 26, 48, 90 and so on. The sum is an int, and the
    // braces above accept no narrowing, hence the cast.
    y = static_cast<int16_t>(y + c.h + 2);
    SCOPED_TRACE(testing::Message() << "id " << c.id << " " << c.w << "x" << c.h);
    ASSERT_NE(b, nullptr);
    // The wrapper's record and the platform button must agree on whether there is a picture.
    EXPECT_EQ(b->Info()->picture != nullptr, c.picture);
    auto* platform = dynamic_cast<ctl::Button*>(b->Platform());
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->Picture() != nullptr, c.picture);
  }
}

TEST_F(ControlTest, ButtonPictureIsDrawnLeftOfTheLabel) {
  Control* ok = Make("Button", 1, 0, {20, 20, 80, 24}, "OK");
  app->Wm().UpdateAll();
  app->Wm().Flush();
  Rect r = ok->GetRect(2);
  // Takes positions relative to the button's top left corner.
  auto at = [&](int x, int y) { return gfx::ColourOf(app->Wm().Screen().Get(r.x + x, r.y + y)); };
  // Inside the frames and the focus box: the tick's green, then the label right of it.
  int gmin = r.w, gmax = -1;
  // A margin of 5 leaves columns 5 to 74 and rows 5 to 18 of the 80x24 button.
  for (int y = 5; y < r.h - 5; y++)
    for (int x = 5; x < r.w - 5; x++)
      if (at(x, y) == gfx::Rgb(40, 170, 40)) gmin = std::min(gmin, x), gmax = std::max(gmax, x);
  // gmax still at -1 means no green was found, and the scan below would have nothing to measure
  // from.
  ASSERT_GE(gmax, 0);
  int lmin = r.w, lmax = -1, stray = 0;
  for (int y = 5; y < r.h - 5; y++)
    for (int x = 5; x < r.w - 5; x++) {
      if (at(x, y) == ctl::colours::kFace) continue;
      // One column beside the green is allowed for the tick's outline; anything further left
      // belongs to neither picture nor label.
      if (x < gmin - 1) stray++;
      if (x > gmax + 1) lmin = std::min(lmin, x), lmax = std::max(lmax, x);
    }
  EXPECT_EQ(stray, 0);
  // lmax also gives the right margin for the centring check: a label ending at column 64 of 80
  // leaves 15, so the tick may start between 11 and 19.
  ASSERT_GE(lmax, 0);
  EXPECT_LE(lmin - gmax, 8);  // the gap, the outline and the glyph's side bearing
  // Picture and label are centred together.
  EXPECT_NEAR(gmin, r.w - 1 - lmax, 4);
}

}  // namespace
