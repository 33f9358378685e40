#pragma once

#include <cstdint>
#include <span>

#include "platform/gfx/brush.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

namespace gfx {

// Well-known ternary raster operations. The code's bit (P << 2 | S << 1 | D) gives the result for
// that pattern, source and destination bit; any of the 256 codes may be used.
enum Rop3 : uint8_t {
  kRopBlack = 0x00,
  kRopNotSrcErase = 0x11,  // ~(S | D)
  kRopNotSrcCopy = 0x33,
  kRopSrcErase = 0x44,  // S & ~D
  kRopDstInvert = 0x55,
  kRopPatInvert = 0x5A,
  kRopSrcInvert = 0x66,  // S ^ D
  kRopSrcAnd = 0x88,
  kRopMergePaint = 0xBB,  // ~S | D
  kRopSrcCopy = 0xCC,
  kRopSrcPaint = 0xEE,  // S | D
  kRopPatCopy = 0xF0,
  kRopPatPaint = 0xFB,  // P | ~S | D
  kRopWhite = 0xFF,
  kRopDstAndNotSrc = 0x22,    // D & ~S, the usual "cut a mask out" step
  kRopPatAnd = 0xA0,          // D & P
  kRopDstOrPat = 0xFA,        // D | P
  kRopPatWhereSrc = 0xE2,     // S ? P : D, the brush through a mask
  kRopPatWhereNotSrc = 0xB8,  // S ? D : P
  kRopSrcWherePat = 0xCA,     // P ? S : D, an image through a pattern
  kRopMaskWherePat = 0x8A,    // P ? D & S : D, a mask through a pattern
  kRopSrcAndPatOr = 0xEA,     // D | (S & P)
};

inline bool RopUsesSource(uint8_t rop) {
  return ((rop >> 2) ^ rop) & 0x33;
}
inline bool RopUsesPattern(uint8_t rop) {
  return ((rop >> 4) ^ rop) & 0x0F;
}
inline bool RopUsesDest(uint8_t rop) {
  return ((rop >> 1) ^ rop) & 0x55;
}

// One block transfer, already clipped: every box lies inside the destination, and each box moved
// by (src_dx, src_dy) lies inside the source.
struct Transfer {
  Surface* dst = nullptr;
  const Surface* src = nullptr;  // may be null when the operation has no source
  int src_dx = 0;                // source x = destination x + src_dx
  int src_dy = 0;
  uint8_t rop = kRopSrcCopy;
  const ResolvedPattern* pattern = nullptr;  // needed when the operation uses one
  Pt pattern_origin;                         // destination point where pattern pixel (0, 0) sits
  // Monochrome to colour: 1 bits become dst_background, 0 bits dst_text. Colour to monochrome:
  // source pixels equal to src_background become 1 bits, all others 0.
  Pixel dst_text = 0;
  Pixel dst_background = kWhitePixel;
  Pixel src_background = kWhitePixel;
};

// The transfer engine: rows of 32-bit pixels with vectorisable loops, fast paths for the common
// operations and a generic evaluation of any code from its truth table.
class Raster {
 public:
  static void Run(const Transfer& t, std::span<const Box> boxes);
  // dst[i] = rop(p[i], s[i], dst[i]) for n pixels; p and s may be null when the code does not
  // use them.
  static void RopRow(uint8_t rop, uint32_t* dst, const uint32_t* s, const uint32_t* p, int n);
};

}  // namespace gfx
