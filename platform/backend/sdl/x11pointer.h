#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace wm {

// Whether the X display swaps the mouse's first and third buttons (its pointer mapping, as set
// for a left-handed mouse). The X server delivers the buttons already swapped; the program
// needs to know for the things that depend on which hand presses which button.
class X11Pointer {
 public:
  // The pointer of the display that shows the window, or nullptr when SDL does not show it
  // through X11.
  static std::unique_ptr<X11Pointer> Create(SDL_Window* window);

  // Asks the server again when the answer is older than kFreshMs (the desktop's mouse settings
  // may change while the program runs).
  bool Swapped(uint32_t now);
  static constexpr uint32_t kFreshMs = 1000;

 private:
  X11Pointer() = default;
  void* display_ = nullptr;  // SDL's own connection
  bool swapped_ = false;
  bool known_ = false;
  uint32_t asked_at_ = 0;
};

}  // namespace wm
