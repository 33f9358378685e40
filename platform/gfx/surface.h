#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/gfxtypes.h"

namespace gfx {

// A picture in memory, top row first. A 32-bit surface holds one Pixel per point; a 1-bit
// surface packs eight points per byte, the leftmost in the highest bit, and a set bit is white.
// Rows of a 1-bit surface are padded to 4 bytes so they can be written as BMP rows directly.
class Surface {
 public:
  // Largest width or height, and largest pixel count, a surface may have.
  static constexpr int kMaxSide = 65535;
  // 2^28 pixels is a gigabyte at 32 bits: any bitmap header asking for more is refused before
  // anything is allocated, whatever the file claims to compress.
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  // A surface cleared to zero (black), or nullptr when the size is out of range or memory runs
  // out; callers can free memory and try again.
  static std::unique_ptr<Surface> Create(int width, int height, int bpp);
  // The same without the clearing, for a caller that writes every pixel before reading any (a
  // decoder filling a large picture row by row would otherwise touch all its memory twice).
  static std::unique_ptr<Surface> CreateUncleared(int width, int height, int bpp);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Bpp() const { return bpp_; }
  bool IsMono() const { return bpp_ == 1; }
  Box Bounds() const { return {0, 0, width_, height_}; }
  // Bytes from one row to the next.
  size_t Stride() const { return stride_; }
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }

  uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(data_.get() + y * stride_); }
  const uint32_t* Row32(int y) const {
    return reinterpret_cast<const uint32_t*>(data_.get() + y * stride_);
  }
  uint8_t* Row1(int y) { return data_.get() + y * stride_; }
  const uint8_t* Row1(int y) const { return data_.get() + y * stride_; }

  // A pixel as a Pixel value (a 1-bit surface answers black or white); 0 outside the surface.
  Pixel Get(int x, int y) const;
  // The bit of a 1-bit surface, or whether a 32-bit pixel is white.
  bool Bit(int x, int y) const;
  // Writes a Pixel (a 1-bit surface takes the nearer of black and white); points outside the
  // surface are ignored.
  void Set(int x, int y, Pixel p);
  void SetBit(int x, int y, bool on);
  // Fills the whole surface.
  void Fill(Pixel p);
  // A deep copy, or nullptr when memory runs out.
  std::unique_ptr<Surface> Clone() const;

 private:
  Surface() = default;

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 32;
  size_t stride_ = 0;
  static std::unique_ptr<Surface> Allocate(int width, int height, int bpp, bool clear);

  std::unique_ptr<uint8_t[]> data_;
};

// Converts a colour to the single bit a 1-bit surface keeps for it: the nearer of black and
// white by the sum of the channels.
inline bool MonoOf(Pixel p) {
  return RedOf(p) + GreenOf(p) + BlueOf(p) >= 383;
}

}  // namespace gfx
