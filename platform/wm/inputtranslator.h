#pragma once

#include <cstdint>

#include "platform/gfx/gfxtypes.h"
#include "platform/wm/backend.h"
#include "platform/wm/wmtypes.h"

namespace wm {

class WindowSystem;

// Turns raw input of the back end into window messages: hit testing, the capture, activation
// by a press, double clicks, keys and text to the focus, drops to the window that takes files,
// and the desktop's close request; it keeps the keys and buttons held. It also does the
// default processing of presses on frames and captions: moving and sizing a window by its
// frame, and the caption's buttons.
class InputTranslator {
 public:
  explicit InputTranslator(WindowSystem& ws) : ws_(ws) {}
  InputTranslator(const InputTranslator&) = delete;
  InputTranslator& operator=(const InputTranslator&) = delete;

  // The message for a piece of input, if it makes one (some input only changes state).
  bool Translate(const RawInput& in, Msg* out);

  bool KeyHeld(int key) const { return key >= 0 && key < 256 && keys_[key]; }
  void ResetKey(int key);
  int ButtonsHeld() const { return buttons_; }
  unsigned Modifiers() const;
  uint32_t LastInputTime() const { return last_input_; }

  // Default processing of the left button on a window's frame or caption.
  void DefaultNcDown(Msg& m);
  void DefaultNcMove(Msg& m);
  void DefaultNcUp(Msg& m);

  // A window is gone: a drag of its frame ends, and it is no longer under the mouse.
  void WindowGone(WinId win);

 private:
  struct Track {
    WinId win = kNoWindow;
    int hit = 0;
    gfx::Pt start;
    gfx::Box rect;
    bool button_inside = false;
  };
  struct Click {
    WinId win = kNoWindow;
    int button = 0;
    uint32_t time = 0;
    gfx::Pt at;
  };

  bool TranslateMouse(const RawInput& in, Msg* out);
  void UpdateCursorFor(WinId win, int hit, gfx::Pt screen);

  WindowSystem& ws_;
  bool keys_[256] = {};
  int buttons_ = 0;
  uint32_t last_input_ = 0;
  Click last_click_;
  Track track_;  // a frame or caption button being dragged
  WinId mouse_win_ = kNoWindow;
};

}  // namespace wm
