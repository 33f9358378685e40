#pragma once

// The game's dialogs run modally on the headless back end with the English dictionary: the
// player is played by hooks that inject keys and clicks when a dialog or a message box shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/dialogs/gamedialog.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/mubox.h"
#include "framework/texts.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/english.h"
#include "support/testenv.h"

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(1024, 768);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    StartEnglish("dialog_dix");
    // Fresh settings for every test.
    const std::string home = UniqueDir("dialog_home");
    Settings().Open((home + "/Qvdl").c_str(), true);
  }
  ~DialogTest() override {
    GameDialog::SetShowHook(nullptr);
    app->SetIdleRoutine(nullptr);
    InstallTraductor(nullptr);
    app.reset();
    EXPECT_TRUE(testenv::ErrorBoxes().empty()) << testenv::ErrorBoxes().front();
  }

  // A folder of its own for every test (NewDir gives the same folder to the same name).
  static std::string UniqueDir(const char* name) {
    static int count = 0;
    return testenv::NewDir((std::string(name) + std::to_string(++count)).c_str());
  }

  // Plays the player of the game's dialogs: fn is called with each dialog as it shows.
  void OnDialog(std::function<void(GameDialog&)> fn) { GameDialog::SetShowHook(std::move(fn)); }

  // Plays the player of message boxes: fn is called once with each box once it is on the
  // screen (the texts it painted are added to box_texts), and after, when given, once that box
  // has gone. Input meant for the window under a box waits for after: keys queued behind the
  // answer of a box do not outlive the box's own loop.
  void OnBox(std::function<void(MUBox&)> fn, std::function<void()> after = nullptr) {
    // Boxes are told apart by serial number: a new box may be made at an old one's address.
    auto seen = std::make_shared<std::set<uint64_t>>();
    auto open = std::make_shared<WindowRef>();
    app->SetIdleRoutine([this, fn, after, seen, open] {
      if (!open->Empty()) {
        if (app->IsAlive(*open)) return;
        *open = WindowRef();
        if (after) after();
        return;
      }
      for (Window* w : app->Windows()) {
        if (!w->IsA("MUBox") || !app->Wm().IsVisible(w->Handle())) continue;
        auto* box = static_cast<MUBox*>(w);
        if (seen->count(box->Serial())) continue;
        seen->insert(box->Serial());
        *open = box->Ref();
        std::string text;
        for (const DialogLayout::Item& it : box->Layout().Items()) text += it.text.c_str();
        box_texts.push_back(text);
        fn(*box);
        return;
      }
    });
  }

  void Click(const Rect& r) { hb->Click(r.x + r.w / 2, r.y + r.h / 2); }
  void ClickControl(GameDialog& d, int id) {
    ASSERT_NE(d.ControlById(id), nullptr) << id;
    Click(d.ControlRectOnScreen(id));
  }
  void ClickBoxControl(MUBox& box, int id) {
    Control* c = box.ControlById(id);
    ASSERT_NE(c, nullptr) << id;
    const gfx::Box b = app->Wm().WindowRectOnScreen(c->Handle());
    hb->Click((b.l + b.r) / 2, (b.t + b.b) / 2);
  }
  void Key(int key, int times = 1) {
    for (int i = 0; i < times; i++) hb->KeyDown(key);
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  std::vector<std::string> box_texts;
};
