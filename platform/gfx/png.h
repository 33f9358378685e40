#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

namespace gfx {

// Surfaces as PNG pictures (8-bit RGB), for screenshots, reference pictures and the players'
// own pictures; the one place the program meets libpng. Transparent pictures are read over
// white; a 1-bit surface is written black and white.
class Png {
 public:
  // fast compresses less for speed (thumbnails a file manager waits for).
  static GfxStatus Encode(const Surface& s, std::vector<uint8_t>* out, bool fast = false);
  // kTruncated or kBadHeader for a damaged file, kTooLarge past the surfaces' limits (size, when
  // given, gets the picture's size then), kNoMemory when its surface cannot be had.
  static GfxStatus Decode(std::span<const uint8_t> data, std::unique_ptr<Surface>* out,
                          Pt* size = nullptr);
  // Written to a temporary file beside path, then renamed over it.
  static GfxStatus Write(const Surface& s, const std::string& path, bool fast = false);
  static GfxStatus Read(const std::string& path, std::unique_ptr<Surface>* out);
};

}  // namespace gfx
