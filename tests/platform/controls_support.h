#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/controls/control.h"
#include "platform/controls/dialognav.h"
#include "platform/wm/windowsystem.h"

namespace controltest {

// A dialog-like window on the headless back end: its key-downs go through the dialog keys,
// and every command and control notification is written to a log.
class ControlsTest : public ::testing::Test {
 protected:
  explicit ControlsTest(int screen_w = 400, int screen_h = 300) {
    auto backend = std::make_unique<wm::HeadlessBackend>(screen_w, screen_h);
    hb = backend.get();
    ws = std::make_unique<wm::WindowSystem>(std::move(backend));
    wm::WindowSystem::SetCurrent(ws.get());
    wm::CreateParams p;
    p.style = wm::kStyleVisible;
    p.frame = wm::Frame::kDialog;
    p.title = "Dialog";
    p.rect = gfx::Box::Xywh(10, 10, 360, 260);
    p.background = ctl::colours::kFace;
    dialog = ws->Create(p);
    ws->Activate(dialog);
    ws->SetProc(dialog, [this](wm::Msg& m) {
      if (m.kind == wm::MsgKind::kKeyDown) {
        int cmd = 0;
        if (ctl::DialogKeyDown(*ws, dialog, m, &cmd)) {
          if (cmd) commands.push_back(cmd);
          return true;
        }
      }
      return false;
    });
  }
  ~ControlsTest() override {
    ws->Destroy(dialog);
    wm::WindowSystem::SetCurrent(nullptr);
  }

  // Keys typed while the control's window has the focus reach the dialog first, as the
  // program's message loop does it.
  void Pump() {
    wm::Msg m;
    while (ws->PeekMessage(&m)) {
      if (m.kind == wm::MsgKind::kKeyDown && m.win != dialog && ws->TopLevelOf(m.win) == dialog) {
        int cmd = 0;
        if (ctl::DialogKeyDown(*ws, dialog, m, &cmd)) {
          if (cmd) commands.push_back(cmd);
          continue;
        }
      }
      ws->Send(m);
    }
    ws->Flush();
  }
  void Watch(ctl::Control* c) {
    c->SetNotifier([this](const ctl::Notification& n) {
      if (!watch_focus && (n.code == ctl::kNoteSetFocus || n.code == ctl::kNoteKillFocus)) return;
      notes.push_back(std::to_string(n.id) + ":" + std::to_string(n.code) + ":" +
                      std::to_string(n.value) +
                      (n.code == ctl::kNoteScroll ? "/" + std::to_string(n.scroll) : ""));
    });
  }
  std::string Notes() {
    std::string s;
    for (auto& n : notes) s += n + " ";
    notes.clear();
    return s;
  }
  void Key(int key, unsigned mods = 0) {
    if (mods & wm::kModCtrl) hb->KeyDown(wm::kKeyCtrl);
    if (mods & wm::kModShift) hb->KeyDown(wm::kKeyShift);
    hb->KeyDown(key);
    hb->KeyUp(key);
    if (mods & wm::kModShift) hb->KeyUp(wm::kKeyShift);
    if (mods & wm::kModCtrl) hb->KeyUp(wm::kKeyCtrl);
    Pump();
  }
  void Type(const std::string& text) {
    hb->Text(text);
    Pump();
  }
  // A point of a control's client area on the screen.
  gfx::Pt At(const ctl::Control* c, int x, int y) {
    return ws->ClientToScreen(c->Handle(), {x, y});
  }
  void Click(const ctl::Control* c, int x, int y) {
    gfx::Pt p = At(c, x, y);
    hb->Click(p.x, p.y);
    Pump();
    hb->Advance(1000);  // no double click with the next one
  }
  void DoubleClick(const ctl::Control* c, int x, int y) {
    gfx::Pt p = At(c, x, y);
    hb->Click(p.x, p.y);
    hb->Click(p.x, p.y);
    Pump();
    hb->Advance(1000);
  }
  // The control drawn by itself, for goldens.
  std::unique_ptr<gfx::Surface> Shot(const ctl::Control* c) {
    ws->UpdateAll();
    ws->Flush();
    return ws->Grab(ws->WindowRectOnScreen(c->Handle()));
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<wm::WindowSystem> ws;
  wm::WinId dialog;
  std::vector<std::string> notes;
  std::vector<int> commands;
  bool watch_focus = false;  // whether focus notifications go to the log
};

}  // namespace controltest
