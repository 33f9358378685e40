#pragma once

#include <cstdint>

#include "platform/gfx/gfxtypes.h"

// The screen's pixel format, found once at start. Direct-pixel bitmaps are made in this format so
// that the board renderer and the piece cutter can write screen pixels without conversion.
struct ScreenFormat {
  // How bitmaps are made: with direct pixel access, or device-dependent only.
  enum Mode : int { kDeviceOnly = 1, kDirectPixels = 2 };
  // Colour order of the masks, shifts and widths.
  enum Channel : int { kRed = 0, kGreen = 1, kBlue = 2 };

  int bpp = 32;
  int compression = 0;  // 3: the masks came from the device as bit fields
  uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  int shift[3] = {16, 8, 0};  // index of each mask's lowest set bit
  int width[3] = {8, 8, 8};   // number of consecutive set bits from there
  int mode = kDirectPixels;
  gfx::Colour light_grey = 0xE0E0E0;

  // The format from what the device answered about a 1 x 1 bitmap: answered is false when it
  // could not tell; a palette display or a failed answer gives device-dependent bitmaps only.
  // Without bit fields (compression 3) the masks are the defaults for the depth: 5-5-5 for 16
  // bits, 8-8-8 for 24 and 32.
  static ScreenFormat FromDevice(bool answered, bool palette_display, int bpp, int compression,
                                 const uint32_t* masks);
  // Lowest set bit of a mask and the run of set bits from there; 0 and 0 for an empty mask.
  static void MaskShiftWidth(uint32_t mask, int* shift, int* width);
  // Asks our screen: a 1 x 1 bitmap made like the screen's tells its depth (32 bits, 8-8-8).
  static ScreenFormat Detect();
};

// The program's screen format, detected on first use.
const ScreenFormat& Screen();
// The memory bitmap layer's extended mode (direct-pixel bitmaps); an option turns it off for
// players whose display drivers mishandle them. Turning it on again only works when the screen
// allows it.
void SetDirectPixels(bool on);
