#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/wm/wmtypes.h"

namespace wm {

class WindowSystem;
struct WindowRec;

// Who has the input: the active top-level window, the window with the keyboard focus, the
// window that captured the mouse, the stack of modal windows, and whether the program has the
// foreground at all. It tells the windows of every change (through the window system, whose
// part it is).
class FocusTracker {
 public:
  explicit FocusTracker(WindowSystem& ws) : ws_(ws) {}
  FocusTracker(const FocusTracker&) = delete;
  FocusTracker& operator=(const FocusTracker&) = delete;

  WinId Active() const { return active_; }
  WinId Focus() const { return focus_; }
  WinId Capture() const { return capture_; }
  bool AppActive() const { return app_active_; }
  // The window keys and the wheel go to.
  WinId KeyTarget() const { return focus_ ? focus_ : active_; }

  // Activates the top-level window of win; false when the active window refused to let go.
  bool Activate(WinId win);
  // Activates the preferred window or one of its owners, else the topmost usable window; with
  // none, nothing is active.
  void ActivateNext(WinId preferred);
  bool SetFocus(WinId win);
  void SetCapture(WinId win);
  // Frames and captions are drawn active for the active window and its owners.
  bool CaptionActive(WinId win) const;

  void PushModal(WinId win);
  void PopModal(WinId win);
  bool HasModal() const { return !modal_.empty(); }
  WinId ModalWindow() const { return modal_.empty() ? kNoWindow : modal_.back(); }
  // The top-level window of the innermost modal window, or nullptr.
  WindowRec* ModalRoot() const;
  // Whether win belongs to the innermost modal window (true when there is none).
  bool InsideModal(WinId win) const;
  // The window a close request of the desktop for target goes to: the innermost modal window
  // when target is outside it, which is remembered so that the request comes again once that
  // window has gone.
  WinId CloseTarget(WinId target);

  // The program lost the foreground: nothing is active, nothing has the focus or the capture.
  void AppDeactivated();
  // The program came back to the foreground: the window active before becomes active again.
  void AppReactivated();
  void SetAppActive(bool active) { app_active_ = active; }

  // A window and the windows in it are going: the capture, the activation (when was_active)
  // and the focus inside leave them, with the messages that say so.
  void SubtreeGoing(WinId win, bool was_active, const std::function<bool(WinId)>& in_subtree);
  // A window is gone: every mention of it is forgotten.
  void WindowGone(WinId win);

 private:
  // Queues the close request again once the modal window it was handed to has gone.
  void ModalGone(WinId win);

  WindowSystem& ws_;
  WinId active_ = kNoWindow;
  WinId focus_ = kNoWindow;
  WinId capture_ = kNoWindow;
  std::vector<WinId> modal_;
  WinId close_through_ = kNoWindow;  // the modal window a close request was handed to
  bool app_active_ = true;
  WinId inactive_app_active_ = kNoWindow;  // the active window when the program lost the foreground
};

}  // namespace wm
