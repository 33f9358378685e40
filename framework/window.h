#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "framework/eventhandler.h"
#include "framework/windowref.h"
#include "platform/wm/windowsystem.h"

namespace gfx {
class Dc;
}

// Window flags: construction flags given by the creator, run-time bits set by the framework.
enum WindowFlags : unsigned {
  WF_MDICHILD = 0x0001,
  WF_MODAL = 0x0004,          // run-time: on the modal stack
  WF_DIALOG = 0x0008,         // keyboard navigation between controls; the active dialog
  WF_FOREIGN = 0x0020,        // wraps a platform window it does not own
  WF_FOCUSTOPARENT = 0x0040,  // passes the focus to its parent
  WF_RAWMESSAGES = 0x0080,
  WF_ACTIVE = 0x0100,          // run-time
  WF_NOBROADCAST = 0x0400,     // ignores window broadcasts
  WF_DESTROYINGSENT = 0x0800,  // run-time
  WF_INFRAME = 0x1000,
  WF_EMBEDDED = 0x2000,  // skipped by a broadcast that excludes its parent
  WF_OFFSCREEN = 0x8000,
};

// A framework window: an event handler with a platform window. Windows are made with new and
// end through Destroy, which deletes the object.
class Window : public EventHandler {
 public:
  // Registers the window with the application (unless foreign).
  Window(Window* parent, unsigned flags);
  ~Window() override;

  // Makes the platform window (the parent becomes its parent or owner) and posts EV_CREATE.
  bool Create(wm::CreateParams params);
  // Makes the platform window of a window class made from class bits (see WindowClass), with the
  // window-system style; without a rectangle the window gets a default place and size.
  bool Create(uint32_t class_bits, unsigned style, const Rect* r);
  // The class the window was made with, or nullptr.
  const struct WindowClass* Class() const { return class_; }
  // Wraps a platform window that this object does not own.
  void Attach(wm::WinId handle);

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  // Closes the window; the result ends a modal run. Windows it owns are asked first with
  // EV_OWNERCLOSING and any of them can refuse. The object is deleted.
  virtual void Destroy(int result);
  // Moves and sizes without activating and without changing the stacking order.
  virtual void SetRect(const Rect& r);
  virtual void PaintBackground(gfx::Dc& dc);
  // Moves the focus to the next (direction >= 0) or previous tab stop after the child that last
  // had the focus.
  virtual void FocusNext(int direction);
  // The translation context of the window's texts.
  virtual int GetContext() { return 0; }

  wm::WinId Handle() const { return handle_; }
  Window* Parent() const { return parent_; }
  unsigned Flags() const { return flags_; }
  void SetFlags(unsigned set, unsigned clear = 0) { flags_ = (flags_ | set) & ~clear; }
  wm::WinId FocusMemory() const { return focus_memory_; }
  void SetFocusMemory(wm::WinId w) { focus_memory_ = w; }
  // The rectangles of EV_GETRECT.
  Rect GetRect(int kind) const;
  // The framework window of a platform window, or nullptr.
  static Window* FromHandle(wm::WinId handle);
  // The window's serial number: given once per process, never to another window.
  uint64_t Serial() const { return serial_; }
  // A handle that tells later whether this window still lives.
  WindowRef Ref() const { return WindowRef(this); }

 private:
  friend class App;
  // The platform window goes away on its own (its parent was destroyed): forget it.
  void Detach();

  wm::WinId handle_ = wm::kNoWindow;
  const uint64_t serial_;
  Window* parent_;
  unsigned flags_;
  wm::WinId focus_memory_ = wm::kNoWindow;
  const struct WindowClass* class_ = nullptr;
};
