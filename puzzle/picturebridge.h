#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/rect.h"
#include "foundation/status.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dc.h"

// The picture bridge: pictures in the formats the codecs do not read themselves (PNG, GIF and
// TIFF) and high-quality scaling. It is our own module over libpng, giflib and libtiff, so it is
// always there; callers still go through BridgeLoad and BridgeDraw alone and fall back to their
// own reading and stretching when a call declines.
class PictureBridge {
 public:
  // Whether the bridge is available (it is whenever the program was built).
  static bool Active() { return true; }
  // Reads a picture from bytes in memory. name goes into the detail of a failure.
  [[nodiscard]] static Status Load(std::span<const uint8_t> bytes, const char* name,
                                   std::unique_ptr<BmpMem>* bitmap);
};

// Reads a PNG, GIF or TIFF file into a new bitmap (transparent parts over white; a GIF gives its
// first picture). JPEG, BMP, EMF and anything else are declined with code 20, damaged files are
// code 26, and a picture too large to hold is code 2, refused before its pixels are allocated.
[[nodiscard]] Status BridgeLoad(const char* file_name, std::unique_ptr<BmpMem>* bitmap);

// Draws the source rectangle of the bitmap scaled into the target rectangle of the device
// context, smoothly (area average on reduction, bilinear on enlargement). False when there is
// nothing to draw, so the caller scales it itself.
bool BridgeDraw(BmpMem& bitmap, const Rect& source, gfx::Dc& target, const Rect& target_rect);
