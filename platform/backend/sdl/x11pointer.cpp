#include "platform/backend/sdl/x11pointer.h"

#include <cstring>

// Xlib's macros come last, after every header of the program.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace wm {

std::unique_ptr<X11Pointer> X11Pointer::Create(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  std::unique_ptr<X11Pointer> p(new X11Pointer());
  p->display_ = info.info.x11.display;
  return p;
}

bool X11Pointer::Swapped(uint32_t now) {
  if (known_ && now - asked_at_ < kFreshMs) return swapped_;
  unsigned char map[32];
  const int n = XGetPointerMapping(static_cast<Display*>(display_), map, sizeof map);
  // Physical button 1 giving logical button 3 is the left-handed setting.
  swapped_ = n >= 3 && map[0] == 3;
  known_ = true;
  asked_at_ = now;
  return swapped_;
}

}  // namespace wm
