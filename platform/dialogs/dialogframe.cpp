/*
 * Builds a dialog window, centres it and runs a nested message loop until a result is set. Button
 * clicks, dialog keys and the close box all meet in Command, which passes the id to the owner's
 * handler or, with none set, ends on OK and Cancel. End only records the result; the loop in Run
 * sees ended_ and unwinds. Nothing resets ended_, so a frame serves one run.
 */
#include "platform/dialogs/dialogframe.h"

#include <algorithm>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/controls/control.h"
#include "platform/controls/dialognav.h"

namespace dlg {

DialogFrame::DialogFrame(wm::WinId owner, const std::string& title, int w, int h)
    : ws_(wm::WindowSystem::Current()), owner_(owner) {
  wm::CreateParams p;
  p.parent = owner ? ws_->TopLevelOf(owner) : wm::kNoWindow;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox;
  p.frame = wm::Frame::kDialog;
  p.title = title;
  p.background = ctl::colours::kFace;
  p.rect = gfx::Box::Xywh(0, 0, w, h);
  p.proc = [this](wm::Msg& m) { return Proc(m); };
  win_ = ws_->Create(p);
  gfx::Pt size = ws_->WindowSizeFor(win_, w, h);
  gfx::Box around = p.parent ? ws_->WindowRectOnScreen(p.parent)
                             : gfx::Box{0, 0, ws_->ScreenWidth(), ws_->ScreenHeight()};
  // The min comes before the max, so a window larger than the screen keeps its top left corner
  // visible. On an 800 wide screen, an owner at 700 of width 200 and a dialog of 360 give 620,
  // pulled back to 440.
  int x = around.l + (around.Width() - size.x) / 2, y = around.t + (around.Height() - size.y) / 2;
  x = std::max(0, std::min(x, ws_->ScreenWidth() - size.x));
  y = std::max(0, std::min(y, ws_->ScreenHeight() - size.y));
  ws_->SetRect(win_, gfx::Box::Xywh(x, y, size.x, size.y));
}

DialogFrame::~DialogFrame() {
  if (win_ && ws_->IsWindow(win_)) {
    // The window's proc holds this; it is taken off first so that destroying the window sends
    // nothing to a half-destroyed frame.
    ws_->SetProc(win_, nullptr);
    ws_->Destroy(win_);
  }
}

bool DialogFrame::Proc(wm::Msg& m) {
  // kDestroyed bypasses the handler, so win_ is cleared whatever the handler would have answered.
  if (on_msg_ && m.kind != wm::MsgKind::kDestroyed && on_msg_(m)) return true;
  switch (m.kind) {
    case wm::MsgKind::kKeyDown: {
      int cmd = 0;
      if (ctl::DialogKeyDown(*ws_, win_, m, &cmd)) {
        if (cmd) Command(cmd);
        return true;
      }
      return false;
    }
    case wm::MsgKind::kClose:
      Command(ctl::kIdCancel);
      return true;
    case wm::MsgKind::kDestroyed:
      win_ = wm::kNoWindow;
      // A result already given by End survives the loss of the window.
      if (!ended_) End(ctl::kIdCancel);
      return true;
    default:
      return false;
  }
}

void DialogFrame::Wire(ctl::Control* c, std::function<void(int, int)> other) {
  if (!c) return;
  c->SetNotifier([this, other](const ctl::Notification& n) {
    if (n.code == ctl::kNoteClicked && n.from->GetKind() == ctl::kPush)
      Command(n.id);
    else if (other)
      other(n.id, n.code);
  });
}

void DialogFrame::Command(int id) {
  if (on_command_)
    on_command_(id);
  else if (id == ctl::kIdOk || id == ctl::kIdCancel)
    End(id);
}

void DialogFrame::End(int result) {
  ended_ = true;
  result_ = result;
}

int DialogFrame::Run() {
  // Remembered so that an owner which was already disabled, say by an outer dialog, is not enabled
  // at the end.
  bool owner_enabled = owner_ && ws_->IsEnabled(ws_->TopLevelOf(owner_));
  wm::WinId top = owner_ ? ws_->TopLevelOf(owner_) : wm::kNoWindow;
  if (owner_enabled) ws_->EnableWindow(top, false);
  ws_->ShowWindow(win_, wm::Show::kShow);
  // Modal for the window system too: a close of the main window waits until the dialog ends.
  ws_->PushModal(win_);
  ws_->Activate(win_);
  if (first_focus_ != wm::kNoWindow && ws_->IsWindow(first_focus_)) {
    ws_->SetFocus(first_focus_);
  } else {
    ctl::FocusNextTabStop(*ws_, win_, 1);
  }
  while (!ended_) {
    wm::Msg m;
    if (!ws_->PeekMessage(&m)) {
      ws_->Flush();
      ws_->WaitMessage(100);
      continue;
    }
    if (m.kind == wm::MsgKind::kQuit) {
      // This loop has taken the quit message off the queue, so it is posted again with the same
      // id.
      ws_->PostQuit(m.id);  // for the loop outside
      End(ctl::kIdCancel);
      break;
    }
    // Keys of the dialog's controls go through the dialog keys first.
    if (m.kind == wm::MsgKind::kKeyDown && m.win != win_ && ws_->TopLevelOf(m.win) == win_) {
      // Keys sent to win_ itself are left to Send, because Proc asks DialogKeyDown for those. A
      // key used with cmd still 0 is swallowed without a command.
      int cmd = 0;
      if (ctl::DialogKeyDown(*ws_, win_, m, &cmd)) {
        if (cmd) Command(cmd);
        continue;
      }
    }
    ws_->Send(m);
  }
  if (owner_enabled && ws_->IsWindow(top)) ws_->EnableWindow(top, true);
  ws_->PopModal(win_);
  if (win_) ws_->ShowWindow(win_, wm::Show::kHide);
  if (top && ws_->IsWindow(top)) ws_->Activate(top);
  return result_;
}

// True means only that a script is in charge; the answer may be empty, which the Choose functions
// take as cancel.
bool DialogFrame::Scripted(wm::WindowSystem& ws, std::string* answer) {
  wm::HeadlessBackend* hb = wm::HeadlessBackend::Of(ws);
  if (!hb) return false;
  *answer = hb->TakeDialogAnswer();
  return true;
}

}  // namespace dlg
