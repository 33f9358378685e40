// Pictures of message boxes, a balloon tip and a pop-up menu as the player sees them, in
// English, compared with the goldens; and the program's box descriptions laid out with the real
// fonts, checked for overlaps and for fitting the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/msgbox.h"
#include "framework/mubox.h"
#include "framework/popmenu.h"
#include "framework/texts.h"
#include "framework/tip.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/controls/control.h"
#include "support/english.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

// Ends the running event loop: whatever event reaches it, it posts a quit without looking at the
// event's code. RunFor uses it as the target of a delayed event.
class Stopper : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    App::Get()->Wm().PostQuit(0);
    return ev.Handle();
  }
};

class BoxPictures : public ::testing::Test {
 protected:
  BoxPictures() {
    auto backend = std::make_unique<wm::HeadlessBackend>(800, 600);
    // The raw pointer is taken before the move, because ownership then passes to the window system
    // and on to the App. It may be used only until app is reset.
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    StartEnglish("golden_dix");
  }
  ~BoxPictures() override {
    // Takes out an idle routine that may still refer to a test's locals before the rest is torn
    // down.
    app->SetIdleRoutine(nullptr);
    InstallTraductor(nullptr);
    app.reset();
  }

  // The first window of a class once it is on the screen, painted; then the key is pressed.
  std::unique_ptr<gfx::Surface> ShotOf(const char* cls, int key, const std::function<void()>& run) {
    // Stays null if no visible window of the class turned up while run was going on; callers
    // assert on it before using the picture.
    std::unique_ptr<gfx::Surface> shot;
    // A box or menu runs its own modal loop inside run(), so the picture has to be taken from
    // within that loop, when it is idle.
    app->SetIdleRoutine([&] {
      // One picture and one key press for each call; later idle rounds do nothing.
      if (shot) return;
      for (Window* w : app->Windows()) {
        if (!w->IsA(cls) || !app->Wm().IsVisible(w->Handle())) continue;
        // Pending painting is done first, so that the grabbed picture is complete. The key comes
        // after the grab, since it closes the window.
        app->Wm().UpdateAll();
        shot = app->Wm().GrabWindow(w->Handle());
        hb->KeyDown(key);
        return;
      }
    });
    run();
    // The routine refers to shot, cls and key of this call, so it must not outlive it.
    app->SetIdleRoutine(nullptr);
    return shot;
  }

  // Lets the loop work for about ms milliseconds: an event due at the present ticks plus ms
  // reaches the Stopper, whose quit makes Run return.
  void RunFor(uint32_t ms) {
    Stopper stop;
    app->Post(&stop, new Event(1, EVF_OWNED), app->Ticks() + ms);
    app->Run();
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST_F(BoxPictures, MessageBoxes) {
  struct Case {
    const char* name;
    // Zero selects the long literal text below instead of a dictionary string.
    int text_id;
    unsigned style;
    const char* extra;
  } cases[] = {
      {"msgbox_question", 510, kMbYesNoCancel | kMbIconQuestion, nullptr},
      {"msgbox_information", 509, kMbOk | kMbIconInformation, nullptr},
      {"msgbox_exclamation", 577, kMbYesNo | kMbIconExclamation,
       "{LIN}{+12,+0}{check:Do not ask again/INI:1}"},
      {"msgbox_stop", 0, kMbOkCancel | kMbIconStop, nullptr},
  };
  for (const Case& c : cases) {
    VString text = c.text_id ? tr::String(c.text_id)
                             : VString(
                                   "The puzzle file cannot be opened, because it is damaged "
                                   "or incomplete, or it was written by a newer version of "
                                   "the program. Choose another puzzle, or make the puzzle "
                                   "again from its picture. The file stays as it is.");
    auto shot = ShotOf("MUBox", wm::kKeyEscape, [&] {
      MessageBoxExtra(nullptr, text.c_str(), MessageBoxTitle(), c.style, c.extra, nullptr);
    });
    ASSERT_TRUE(shot) << c.name;
    EXPECT_TRUE(testgolden::MatchesGolden(*shot, "framework", c.name));
  }
}

TEST_F(BoxPictures, TipAndMenu) {
  // The pointer is put inside the tip's area before the area is set: 300,200 lies within 280 to
  // 340 across and 190 to 214 down.
  hb->MouseMove(300, 200);
  RunFor(1);
  SetTip({280, 190, 60, 24}, 1126, tr::Tip(1126, 48).c_str());
  // The balloon appears only after a delay, so the loop has to run before it can be checked and
  // grabbed.
  RunFor(520);
  ASSERT_TRUE(cBocadillo::Existing() && cBocadillo::Existing()->BalloonVisible());
  app->Wm().UpdateAll();
  auto tip = app->Wm().GrabWindow(cBocadillo::Existing()->Handle());
  EXPECT_TRUE(testgolden::MatchesGolden(*tip, "framework", "tip_balloon"));
  HideTip();

  EventHandler owner;
  XPopMenu menu(&owner);
  menu.AddItem(102);
  menu.Items()[0]->hint = "Ctrl+S";
  menu.AddItem(104);
  menu.AddItem(0);
  menu.AddItem(1126);
  menu.AddItem(1127, false);
  auto sub = std::make_unique<XPopMenu>(&owner);
  sub->AddItem(1);
  menu.AddItem(1200, true, std::move(sub));
  // Both presses are made before the menu is shown, so they wait for the loop that Show starts.
  hb->KeyDown(wm::kKeyDown);
  hb->KeyDown(wm::kKeyDown);
  // The menu is found under the class name "Window". Escape leaves it without a choice, which Show
  // reports as 0.
  auto shot = ShotOf("Window", wm::kKeyEscape, [&] { EXPECT_EQ(menu.Show({100, 100}), 0); });
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "framework", "popmenu"));
}

// Every description the program passes to a box lays out inside the screen with no two of its
// texts, icons and controls overlapping.
TEST_F(BoxPictures, DescriptionsLayOutWithoutOverlaps) {
  std::vector<std::string> descriptions;
  for (unsigned style : {0u, 1u, 3u, 4u, 0x10u, 0x21u, 0x34u, 0x40u, 0x1004u})
    descriptions.push_back(
        BuildMessageBoxText(tr::String(510).c_str(), "Quorvandil", style).c_str());
  descriptions.push_back(BuildMessageBoxText(tr::String(577).c_str(), "Quorvandil", 0x24,
                                             "{LIN}{+12,+0}{check:Do not ask again/INI:1}")
                             .c_str());
  // Written out by hand: its buttons are placed singly and centred by {centerctls} instead of
  // standing in a {btns} row.
  descriptions.push_back("{TIT:Quorvandil installation}{ICON_INFORMATION}{str:" +
                         std::string(tr::String(560).c_str()) +
                         "}{lin}{lin}{lin}{button:Install}{button:Not now}{centerctls}{lin}{lin}");
  for (const std::string& d : descriptions) {
    std::vector<gfx::Box> boxes;
    gfx::Box window, client;
    struct Watch : EventHandler {
      intptr_t HandleEvent(Event& ev) override {
        // Reason 15 is the notification that the box is showing, when its layout and its controls
        // can be measured.
        if (ev.code == EV_DIALOGNOTIFY && static_cast<DialogNotifyEvent&>(ev).reason == 15)
          on_show(static_cast<DialogNotifyEvent&>(ev).box);
        return ev.Handle();
      }
      std::function<void(MUBox*)> on_show;
    } watch;
    auto* run = new MUBox(d.c_str(), nullptr, &watch, false);
    // Set after the box is made, because the constructor already needs watch; it must be in place
    // before Run. The rectangles are copied out here while the box is open.
    watch.on_show = [&](MUBox* b) {
      wm::WindowSystem& ws = app->Wm();
      window = ws.WindowRectOnScreen(b->Handle());
      client = ws.ClientRect(b->Handle());
      for (const DialogLayout::Item& it : b->Layout().Items())
        boxes.push_back(gfx::Box::Xywh(it.rect.x, it.rect.y, it.rect.w, it.rect.h));
      // Controls follow the texts and icons in the list, so the item number in a failure counts
      // through both. WindowRect is relative to the parent, like the layout's rectangles.
      for (wm::WinId c : ws.Children(b->Handle())) boxes.push_back(ws.WindowRect(c));
      hb->KeyDown(wm::kKeyEscape);
    };
    run->Run();
    const gfx::Box screen{0, 0, 800, 600};
    // The intersection equals the window only if no part of it lies off the screen.
    EXPECT_EQ(window.Intersect(screen), window) << d;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // An empty rectangle overlaps nothing and would pass the pair check below unnoticed.
      EXPECT_FALSE(boxes[i].Empty()) << d << " item " << i;
      EXPECT_GE(boxes[i].l, 0) << d << " item " << i;
      EXPECT_LE(boxes[i].r, client.r) << d << " item " << i;
      // Starting at i + 1 compares each pair once and no rectangle with itself.
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_TRUE(boxes[i].Intersect(boxes[j]).Empty()) << d << " items " << i << ", " << j;
    }
  }
}

}  // namespace
