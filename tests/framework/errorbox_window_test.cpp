// An error the player must see (a save that failed on a full disk, say) comes in the program's
// own box over the window the player works in (the main window, or one beside it), in the
// dictionary's words, not on the terminal; without a main window, or from another thread, it
// goes to the window system's alert.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "foundation/errorbox.h"
#include "foundation/status.h"
#include "framework/app.h"
#include "framework/mainwindow.h"
#include "framework/mubox.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/english.h"
#include "support/testenv.h"

namespace {

TEST(ErrorBoxWindow, StatusErrorsShowInTheProgramsBoxOverTheMainWindow) {
  // The program's own handler, not the tests' recorder.
  ErrorBoxHandler recorder = SetErrorBoxHandler(nullptr);
  {
    auto backend = std::make_unique<wm::HeadlessBackend>(800, 600);
    wm::HeadlessBackend* hb = backend.get();
    App app(std::make_unique<wm::WindowSystem>(std::move(backend)));
    StartEnglish("errorbox_dix");

    // Before there is a main window: the alert.
    Status(kErrDiskFull, "/games/first.QvdlSave").Show();
    ASSERT_EQ(hb->Alerts().size(), 1u);

    auto* main = new MainWindow();
    ASSERT_TRUE(main->Open("Game"));
    std::string shown;
    bool over_main = false;
    app.SetIdleRoutine([&] {
      for (Window* w : app.Windows()) {
        if (!w->IsA("MUBox") || !app.Wm().IsVisible(w->Handle())) continue;
        auto* box = static_cast<MUBox*>(w);
        if (!shown.empty()) return;
        for (const DialogLayout::Item& it : box->Layout().Items()) shown += it.text.c_str();
        over_main = box->Parent() == main;
        hb->KeyDown(wm::kKeyEnter);
        return;
      }
    });
    Status(kErrDiskFull, "/games/first.QvdlSave").Show();
    EXPECT_TRUE(over_main);
    EXPECT_NE(shown.find("disk is full"), std::string::npos) << shown;
    EXPECT_NE(shown.find("first.QvdlSave"), std::string::npos) << shown;
    EXPECT_EQ(hb->Alerts().size(), 1u);

    // The player works in a window beside the main one: the box goes over it, and it is the
    // active window again afterwards.
    auto* beside = new Window(main, WF_DIALOG);
    wm::CreateParams p;
    p.style = wm::kStyleCaption | wm::kStyleCloseBox;
    p.frame = wm::Frame::kDialog;
    p.rect = gfx::Box::Xywh(100, 100, 300, 200);
    ASSERT_TRUE(beside->Create(p));
    app.Wm().ShowWindow(beside->Handle(), wm::Show::kShow);
    app.Wm().Activate(beside->Handle());
    Window* owner = nullptr;
    shown.clear();
    app.SetIdleRoutine([&] {
      for (Window* w : app.Windows()) {
        if (!w->IsA("MUBox") || !app.Wm().IsVisible(w->Handle()) || !shown.empty()) continue;
        shown = "seen";
        owner = w->Parent();
        hb->KeyDown(wm::kKeyEnter);
        return;
      }
    });
    Status(kErrDiskFull, "/games/second.QvdlSave").Show();
    EXPECT_EQ(owner, beside);
    EXPECT_EQ(app.Wm().Active(), beside->Handle());
    EXPECT_EQ(hb->Alerts().size(), 1u);
    beside->Destroy(0);

    // From another thread the box cannot run: the alert again.
    std::thread([] { Status(kErrDiskFull, "x").Show(); }).join();
    EXPECT_EQ(hb->Alerts().size(), 2u);
    app.SetIdleRoutine(nullptr);
    InstallTraductor(nullptr);
  }
  SetErrorBoxHandler(recorder);
}

}  // namespace
