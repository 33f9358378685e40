#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

namespace gfx {

// The layout of a device-independent bitmap as its info header describes it.
struct DibInfo {
  int width = 0;
  int height = 0;  // always positive; see top_down
  bool top_down = false;
  int bpp = 0;                    // 1, 4, 8, 16, 24 or 32
  int compression = 0;            // kDibRgb, kDibRle8, kDibRle4 or kDibBitfields
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits per pixel
  std::vector<Pixel> palette;     // the colour table of 1, 4 and 8 bits per pixel
  size_t bits_offset = 0;         // where the pixels start, from the start of the info header
};

enum DibCompression { kDibRgb = 0, kDibRle8 = 1, kDibRle4 = 2, kDibBitfields = 3 };

// Conversion between surfaces and the BMP layouts of 1, 4, 8, 16, 24 and 32 bits per pixel:
// rows bottom-up (or top-down with a negative height), each padded to 4 bytes, colour tables
// of 4-byte entries (3-byte entries in the old 12-byte header), 16 bits 5-5-5 unless masks are
// given. Every length and offset is checked against the data, so damaged input gives a status,
// never a read past the end.
class Dib {
 public:
  static size_t RowBytes(int width, int bpp) { return ((size_t(width) * bpp + 31) / 32) * 4; }

  // Reads the info header and colour table of a packed bitmap (info header, colour table,
  // pixels), checking that the pixels fit in the data.
  static GfxStatus ReadInfo(std::span<const uint8_t> packed, DibInfo* info);
  // A packed bitmap into a surface: 32 bits per pixel, or 1 bit when keep_mono is set and the
  // bitmap has 1 bit per pixel (a set bit is colour-table entry 1).
  static GfxStatus Decode(std::span<const uint8_t> packed, bool keep_mono,
                          std::unique_ptr<Surface>* out);
  // The same from a BMP file: the 14-byte file header ("BM", size, pixel offset), then a packed
  // bitmap whose pixels start at the header's offset.
  static GfxStatus DecodeFile(std::span<const uint8_t> file, bool keep_mono,
                              std::unique_ptr<Surface>* out);

  // A surface as a packed bitmap of bpp bits per pixel with a 40-byte header, bottom-up. For 1,
  // 4 and 8 bits the colour table is the given palette when there is one (each pixel takes the
  // nearest entry), else the surface's own colours when they fit, else a fixed table (black and
  // white; the 16 standard colours; a 6 x 6 x 6 cube with a grey ramp). A 1-bit surface always
  // writes black and white. 16 bits are 5-5-5.
  static GfxStatus Encode(const Surface& s, int bpp, const std::vector<Pixel>* palette,
                          std::vector<uint8_t>* out);
  // The same with the BMP file header in front.
  static GfxStatus EncodeFile(const Surface& s, int bpp, const std::vector<Pixel>* palette,
                              std::vector<uint8_t>* out);
};

}  // namespace gfx
