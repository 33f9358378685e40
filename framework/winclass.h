#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfxtypes.h"

// Window classes made on demand from class bits: one class per distinct value (with its icon
// and procedure), named "_" and the value in hexadecimal, the icon in hexadecimal and, when
// given, the procedure in hexadecimal.
//   bits 0-15: the platform class style; 16-19: the background (0 white, 2 none, 3 light grey,
//   4 and 8 the button face, 5 dark grey, 6 black, 7 grey); 20-23: the cursor (2 none, 3 the
//   application's first cursor, else the arrow); 24: no icon; 31: MDI child procedure.
struct WindowClass {
  std::string name;
  uint32_t bits = 0;
  bool no_background = false;
  gfx::Colour background = 0xFFFFFF;
  int cursor = 1;  // a window-system cursor id; 0 hides it
  bool icon = true;

  // The class for the bits, registered on first use; the same object for the same bits.
  static const WindowClass& For(uint32_t bits, uintptr_t icon = 0, uintptr_t proc = 0);
  // How many classes were registered.
  static int Count();
  // The cursor id the application's first cursor has (set by whoever loads it).
  static void SetFirstCursor(int id);
};
