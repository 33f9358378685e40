#pragma once

#include <functional>
#include <string>

#include "platform/wm/windowsystem.h"

namespace ctl {
class Control;
}

// The frame the standard dialogs are built in: an owned pop-up with a caption on the face
// colour, whose controls get the dialog keys, run modally with its owner disabled.
namespace dlg {

class DialogFrame {
 public:
  // A dialog of client size w x h centred on the owner (or the screen).
  DialogFrame(wm::WinId owner, const std::string& title, int w, int h);
  ~DialogFrame();
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  wm::WinId Handle() const { return win_; }
  wm::WindowSystem& Ws() const { return *ws_; }
  // Commands come from buttons and the dialog keys; the handler ends the dialog by calling End.
  void OnCommand(std::function<void(int id)> handler) { on_command_ = std::move(handler); }
  void Command(int id);
  // Sees the dialog window's own messages first (paint, mouse); true when it used one.
  void OnMessage(std::function<bool(wm::Msg&)> handler) { on_msg_ = std::move(handler); }
  // Wires a control's notifications: clicks of push buttons become commands, the rest goes to
  // the given handler.
  void Wire(ctl::Control* c, std::function<void(int id, int code)> other = nullptr);
  void End(int result);
  bool Ended() const { return ended_; }
  // The control that has the keyboard when the dialog shows; unset, the first tab stop.
  void SetFirstFocus(wm::WinId control) { first_focus_ = control; }
  // Runs the dialog until End; returns the result given.
  int Run();

  // Whether the dialogs answer from the headless back end's script (instead of showing).
  static bool Scripted(wm::WindowSystem& ws, std::string* answer);

 private:
  bool Proc(wm::Msg& m);

  wm::WindowSystem* ws_;
  wm::WinId win_ = wm::kNoWindow;
  wm::WinId owner_;
  wm::WinId first_focus_ = wm::kNoWindow;
  std::function<void(int)> on_command_;
  std::function<bool(wm::Msg&)> on_msg_;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace dlg
