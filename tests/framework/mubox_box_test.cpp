// Boxes made from dialog descriptions, run modally on the headless back end with scripted keys
// and clicks: their answers, the notifications to the owner and dialog requests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/mubox.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

namespace {

// An owner that records what its box tells it and may refuse.
class Owner : public EventHandler {
 public:
  // Turns each notification into one log line: the reason, for control notifications also the
  // number and the control, then the texts, each after a colon. Reason 5, number 3, control 0 and
  // text "0" give "5/3/0:0".
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code == EV_DIALOGNOTIFY) {
      auto& n = static_cast<DialogNotifyEvent&>(ev);
      std::string line = std::to_string(n.reason);
      if (n.reason == kReasonControl) {
        line += '/';
        line += std::to_string(n.number);
        line += '/';
        line += std::to_string(n.control);
      }
      for (const VString& t : n.texts) {
        line += ':';
        line += t.c_str();
      }
      // Logged before the callback runs, so a notification that the test refuses is in the log as
      // well.
      log.push_back(line);
      if (on_notify) on_notify(n);
      return ev.Handle();
    }
    if (ev.code == EV_DIALOGSHOWN) {
      log.push_back("shown" + std::to_string(static_cast<DialogShownEvent&>(ev).value));
      if (on_shown) on_shown();
      return ev.Handle();
    }
    return EventHandler::HandleEvent(ev);
  }
  std::vector<std::string> log;
  std::function<void(DialogNotifyEvent&)> on_notify;
  std::function<void()> on_shown;
};

class MUBoxTest : public ::testing::Test {
 protected:
  MUBoxTest() {
    // Drops error boxes recorded by earlier tests, so that the check in the destructor speaks for
    // this test alone.
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(800, 600);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
  }
  ~MUBoxTest() override {
    // The App goes first, so that errors reported while it shuts down are counted too.
    app.reset();
    EXPECT_TRUE(testenv::ErrorBoxes().empty());
  }

  // The centre of a control of a box, on the screen.
  gfx::Pt CentreOf(MUBox* box, int id) {
    Control* c = box->ControlById(id);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded and
    // an empty point returned.
    EXPECT_NE(c, nullptr) << id;
    if (!c) return {};
    gfx::Box b = app->Wm().WindowRectOnScreen(c->Handle());
    return {(b.l + b.r) / 2, (b.t + b.b) / 2};
  }
  // A point of the box's close box, at the right end of its caption.
  gfx::Pt CloseBoxOf(MUBox* box) {
    gfx::Box w = app->Wm().WindowRectOnScreen(box->Handle());
    int f = wm::WindowSystem::FrameWidth(wm::Frame::kDialog);
    // Ten pixels inward from the inner edge of the frame, both from the right and from the top.
    return {w.r - f - 10, w.t + f + 10};
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

// Closing by the close box answers Cancel even when the box has no such button, while Escape in a
// Yes/No box answers No.
TEST_F(MUBoxTest, KeysAndCloseBoxAnswerMessageBoxes) {
  struct Case {
    unsigned style;
    int key;  // 0: the close box
    // -1 marks a key that must not answer the box; the Escape sent after it then gives kIdNo.
    int result;
  } cases[] = {
      {kMbOkCancel, wm::kKeyEnter, kIdOk},
      {kMbOkCancel, wm::kKeyEscape, kIdCancel},
      {kMbYesNo, wm::kKeyEnter, kIdYes},
      {kMbYesNo, wm::kKeyEscape, kIdNo},
      {kMbYesNo, 0, kIdCancel},
      {kMbYesNoCancel, wm::kKeyEscape, kIdCancel},
      {kMbOk | kMbIconStop, wm::kKeyEnter, kIdOk},
      // The underlined letters of the buttons.
      {kMbYesNoCancel, 'N', kIdNo},
      {kMbYesNoCancel, 'Y', kIdYes},
      {kMbYesNo, 'Q', -1},  // no button has it: the box stays until Escape
  };
  for (const Case& c : cases) {
    Owner owner;
    owner.on_notify = [&](DialogNotifyEvent& n) {
      // Input is sent once, when the box shows; the notification of the answer itself must not
      // send more.
      if (n.reason != kReasonShowing) return;
      if (c.result == -1) {
        hb->KeyDown(c.key);
        hb->KeyDown(wm::kKeyEscape);
      } else if (c.key) {
        hb->KeyDown(c.key);
      } else {
        gfx::Pt p = CloseBoxOf(n.box);
        hb->Click(p.x, p.y);
      }
    };
    int r = MessageBoxExtra(nullptr, "Save the game?", "Quorvandil", c.style, nullptr, &owner);
    EXPECT_EQ(r, c.result == -1 ? kIdNo : c.result) << "style " << c.style << " key " << c.key;
    EXPECT_TRUE(app->Windows().empty());
  }
}

TEST_F(MUBoxTest, ButtonsClickedAndRefusedByTheOwner) {
  Owner owner;
  // The first No is refused and the second goes through: the counter is tested as 1, then as 0.
  int refusals = 1;
  owner.on_notify = [&](DialogNotifyEvent& n) {
    // Both clicks are sent in advance to the same point, which works because a refused box stays
    // open where it is.
    if (n.reason == kReasonShowing) {
      gfx::Pt no = CentreOf(n.box, 4);
      hb->Click(no.x, no.y);
      hb->Click(no.x, no.y);
    } else if (n.reason == 4 && refusals-- > 0) {
      // The refusal travels back in the event's flags; the box reads them after the owner returns
      // and stays open.
      n.flags |= EVF_REFUSE;
    }
  };
  int r = MessageBoxExtra(nullptr, "Replace it?", "Quorvandil", kMbYesNo | kMbIconQuestion, nullptr,
                          &owner, 77);
  EXPECT_EQ(r, kIdNo);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"15", "4", "4"}));
}

TEST_F(MUBoxTest, CheckBoxUnderTheTextReportsItsState) {
  Owner owner;
  owner.on_notify = [&](DialogNotifyEvent& n) {
    if (n.reason != kReasonShowing) return;
    // Controls outside the button row are numbered from 1000, so the only check box here is 1000.
    EXPECT_TRUE(n.box->Layout().IsCheckBox(1000));
    gfx::Pt check = CentreOf(n.box, 1000);
    hb->Click(check.x, check.y);
    hb->KeyDown(wm::kKeyEnter);
  };
  int r = MessageBoxExtra(nullptr, "The border is complete.", "Quorvandil", kMbOk,
                          "{LIN}{+12,+0}{check:Do not ask again/INI:1}", &owner);
  EXPECT_EQ(r, kIdOk);
  // Shown checked; the click is a change (stage 3 of control 0) and unchecks it.
  ASSERT_GE(owner.log.size(), 3u);
  EXPECT_EQ(owner.log.front(), "15:1");
  // Searched for instead of expected at a fixed place, because only the first and the last line of
  // the log are settled.
  EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), "5/3/0:0"), owner.log.end());
  EXPECT_EQ(owner.log.back(), "1:0");
}

TEST_F(MUBoxTest, RequestsFillReportAndAnnounceTheBox) {
  Owner owner, target;
  DialogRequest req;
  req.description =
      "{TIT:Name}{STR:Player}{inp:120/id:Player}{LIN}{check:Keep/id:Keep}{LIN}"
      "{btns{OK}{CANCEL}}";
  req.owner = &owner;
  req.user_value = 5;
  // With this style the request's texts go into the controls in order: "Ann" into the edit and "1"
  // into the check box.
  req.style = MUBox::kFillFromRequest;
  req.texts = {"Ann", "1"};
  // The shown event goes to this handler and not to the owner, and carries shown_value, hence
  // "shown42" in its log.
  req.shown_target = &target;
  req.shown_value = 42;
  owner.on_notify = [&](DialogNotifyEvent& n) { EXPECT_EQ(n.user_value, 5); };
  // Answered once the box has been seen.
  target.on_shown = [&] {
    hb->Text("e");  // the edit, the first control, has the focus
    hb->KeyDown(wm::kKeyEnter);
  };
  // Runs the box modally and writes the answer, the names and the final texts back into the
  // request.
  int r = MUBox::RunRequest(req, nullptr);
  EXPECT_EQ(r, kIdOk);
  EXPECT_EQ(req.result, kIdOk);
  ASSERT_EQ(req.names.size(), 2u);
  // A name entry is the control's index, counted from 0, then a comma and its id: option.
  EXPECT_STREQ(req.names[0].c_str(), "0,Player");
  EXPECT_STREQ(req.names[1].c_str(), "1,Keep");
  ASSERT_EQ(req.texts.size(), 2u);
  EXPECT_STREQ(req.texts[0].c_str(), "eAnn");  // typed at the caret
  EXPECT_STREQ(req.texts[1].c_str(), "1");
  EXPECT_EQ(owner.log.front(), "15:Ann:1");
  EXPECT_EQ(target.log, std::vector<std::string>{"shown42"});
}

TEST_F(MUBoxTest, HelpContextAddsHelpButtonAndF1OpensHelp) {
  // Static, so that the handler, a lambda without captures, can set it.
  static int opened = 0;
  MUBox::SetHelpHandler([](int context) { opened = context; });
  Owner owner;
  owner.on_notify = [&](DialogNotifyEvent& n) {
    if (n.reason != kReasonShowing) return;
    EXPECT_NE(n.box->ControlById(kIdHelp), nullptr);
    // F1 opens help and leaves the box open, so the click on the Help button still finds it; that
    // click ends the box with kIdHelp.
    hb->KeyDown(wm::kKeyF1);
    gfx::Pt help = CentreOf(n.box, kIdHelp);
    hb->Click(help.x, help.y);
  };
  auto* box = new MUBox(BuildMessageBoxText("Options", "Quorvandil", kMbOk).c_str(), nullptr,
                        &owner, false);
  // Must come before Run, since the Help button is expected as soon as the box shows.
  box->SetHelpContext(1234);
  EXPECT_EQ(box->Run(), kIdHelp);
  EXPECT_EQ(opened, 1234);
  // The handler belongs to the class and not to one box, so it would otherwise stay set for later
  // boxes.
  MUBox::SetHelpHandler(nullptr);

  // Without a help context, F1 is told to the owner.
  Owner plain;
  plain.on_notify = [&](DialogNotifyEvent& n) {
    if (n.reason != kReasonShowing) return;
    hb->KeyDown(wm::kKeyF1);
    hb->KeyDown(wm::kKeyEscape);
  };
  EXPECT_EQ(MessageBoxExtra(nullptr, "x", "t", kMbOk, nullptr, &plain), kIdCancel);
  // F1 arrives as reason 119, the number of the Help button, though this box has none. It does not
  // close the box; Escape then answers 2, Cancel.
  EXPECT_EQ(plain.log, (std::vector<std::string>{"15", "119", "2"}));
}

TEST_F(MUBoxTest, BoxIsSizedCentredAndTopmostWhenAsked) {
  Owner owner;
  gfx::Box client, window;
  unsigned style = 0;
  owner.on_notify = [&](DialogNotifyEvent& n) {
    if (n.reason != kReasonShowing) return;
    // Measured while the box is open, because its handle is of no use once Enter has answered it.
    client = app->Wm().ClientRect(n.box->Handle());
    window = app->Wm().WindowRect(n.box->Handle());
    style = app->Wm().GetStyle(n.box->Handle());
    EXPECT_EQ(app->Wm().Title(n.box->Handle()), "Quorvandil");
    hb->KeyDown(wm::kKeyEnter);
  };
  MessageBoxExtra(nullptr, "Saved.", "Quorvandil", kMbOk | kMbTopmost, nullptr, &owner);
  // If the owner was never told, the size stays zero and the next check fails.
  gfx::Pt size = owner.log.empty() ? gfx::Pt{} : gfx::Pt{client.Width(), client.Height()};
  EXPECT_GT(size.x, 100);
  // The box is centred on the 800 by 600 screen with whole-number division: a width of 225 would
  // give a left edge of 287.
  EXPECT_EQ((800 - window.Width()) / 2, window.l);
  EXPECT_EQ((600 - window.Height()) / 2, window.t);
  EXPECT_TRUE(style & wm::kStyleTopmost);
}

}  // namespace
