/*
 * Works out how the screen's colours lie in a pixel and whether bitmaps may be written directly.
 * Detect feeds a probe surface's depth to FromDevice, which picks the masks and has MaskShiftWidth
 * derive the shifts and widths. All callers of Screen share one format, whose mode SetDirectPixels
 * can change later.
 */
#include "graphics/screenformat.h"

#include <memory>

#include "platform/gfx/surface.h"

void ScreenFormat::MaskShiftWidth(uint32_t mask, int* shift, int* width) {
  int s = 0;
  int w = 0;
  // An empty mask has no lowest bit for the search to stop at. For 0x03E0 the loops give shift 5
  // and width 5; bits after a gap are not counted.
  if (mask != 0) {
    while (!(mask & (1u << s))) ++s;
    while (s + w < 32 && (mask & (1u << (s + w)))) ++w;
  }
  *shift = s;
  *width = w;
}

ScreenFormat ScreenFormat::FromDevice(bool answered, bool palette_display, int bpp, int compression,
                                      const uint32_t* masks) {
  ScreenFormat f;
  f.bpp = bpp;
  f.compression = compression;
  if (!answered || palette_display || (bpp != 16 && bpp != 24 && bpp != 32)) {
    f.mode = kDeviceOnly;
    f.compression = 0;
    for (int i = 0; i < 3; ++i) {
      f.masks[i] = 0;
      f.shift[i] = 0;
      f.width[i] = 0;
    }
    return f;
  }
  if (compression == 3 && masks != nullptr) {
    for (int i = 0; i < 3; ++i) f.masks[i] = masks[i];
  } else if (bpp == 16) {
    f.masks[kRed] = 0x7C00;
    f.masks[kGreen] = 0x03E0;
    f.masks[kBlue] = 0x001F;
  } else {
    f.masks[kRed] = 0xFF0000;
    f.masks[kGreen] = 0x00FF00;
    f.masks[kBlue] = 0x0000FF;
  }
  for (int i = 0; i < 3; ++i) MaskShiftWidth(f.masks[i], &f.shift[i], &f.width[i]);
  f.mode = kDirectPixels;
  return f;
}

ScreenFormat ScreenFormat::Detect() {
  // Our screen is a true-colour surface: its bitmaps carry no bit fields and no palette.
  std::unique_ptr<gfx::Surface> probe = gfx::Surface::Create(1, 1, 32);
  if (!probe) return FromDevice(false, false, 0, 0, nullptr);
  return FromDevice(true, false, probe->Bpp(), 0, nullptr);
}

namespace {

ScreenFormat& MutableScreen() {
  // Detect runs only on the first call, so a mode set later is not overwritten.
  static ScreenFormat format = ScreenFormat::Detect();
  return format;
}

}  // namespace

const ScreenFormat& Screen() {
  return MutableScreen();
}

void SetDirectPixels(bool on) {
  ScreenFormat& f = MutableScreen();
  if (!on) {
    // FromDevice leaves the widths at 0 for a device-only screen, so the test below refuses to
    // turn direct pixels on there.
    f.mode = ScreenFormat::kDeviceOnly;
  } else if (f.width[ScreenFormat::kRed] > 0) {
    f.mode = ScreenFormat::kDirectPixels;
  }
}
