/*
 * Allocates and edits pictures of 1 or 32 bits per pixel. Create and CreateUncleared both pass
 * through Allocate, which enforces the size limits and fixes the stride that later row arithmetic
 * depends on. Get, Set and SetBit check the point and then branch on the depth; the row accessors
 * they use check nothing, so bounds must be settled first.
 */
#include "platform/gfx/surface.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace gfx {

const char* GfxStatusText(GfxStatus s) {
  switch (s) {
    case GfxStatus::kOk:
      return "ok";
    case GfxStatus::kTruncated:
      return "data truncated";
    case GfxStatus::kBadHeader:
      return "bad header";
    case GfxStatus::kUnsupported:
      return "unsupported layout";
    case GfxStatus::kTooLarge:
      return "picture too large";
    case GfxStatus::kNoMemory:
      return "out of memory";
    case GfxStatus::kIoError:
      return "file error";
    case GfxStatus::kNoFont:
      return "no font";
  }
  return "unknown";
}

std::unique_ptr<Surface> Surface::Create(int width, int height, int bpp) {
  return Allocate(width, height, bpp, true);
}

std::unique_ptr<Surface> Surface::CreateUncleared(int width, int height, int bpp) {
  return Allocate(width, height, bpp, false);
}

// A zero width or height passes the checks and gives a surface without a buffer, so data_ can be
// null on a valid object.
std::unique_ptr<Surface> Surface::Allocate(int width, int height, int bpp, bool clear) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (bpp != 1 && bpp != 32) return nullptr;
  if (int64_t{width} * height > kMaxPixels) return nullptr;
  std::unique_ptr<Surface> s(new (std::nothrow) Surface);
  if (!s) return nullptr;
  s->width_ = width;
  s->height_ = height;
  s->bpp_ = bpp;
  // Mono rows round up to whole 32-bit words: 33 pixels give (33 + 31) / 32 = 2 words, so 8 bytes.
  s->stride_ = bpp == 32 ? size_t(width) * 4 : ((size_t(width) + 31) / 32) * 4;
  size_t bytes = s->stride_ * size_t(height);
  if (bytes) {
    s->data_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!s->data_) return nullptr;
    // Large surfaces (piece sheets, boards) are cleared right away; on fresh memory most of
    // that time goes to page faults, which huge pages cut by a factor of hundreds. The advice
    // covers the 2 MB-aligned interior and is only a hint: a kernel without them ignores it.
    if (bytes >= (size_t(4) << 20)) {
      const uintptr_t huge = uintptr_t(2) << 20;
      const uintptr_t start = reinterpret_cast<uintptr_t>(s->data_.get());
      // The start rounds up and the end rounds down, so the advice stays inside this buffer.
      const uintptr_t a = (start + huge - 1) & ~(huge - 1);
      const uintptr_t e = (start + bytes) & ~(huge - 1);
      if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
    }
    if (clear) std::memset(s->data_.get(), 0, bytes);
  }
  return s;
}

Pixel Surface::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (bpp_ == 32) return Row32(y)[x];
  // For x = 10 this tests byte 1 with the mask 0x80 >> 2 = 0x20.
  return (Row1(y)[x >> 3] & (0x80 >> (x & 7))) ? kWhitePixel : 0;
}

bool Surface::Bit(int x, int y) const {
  return Get(x, y) == kWhitePixel;
}

void Surface::Set(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (bpp_ == 32) {
    Row32(y)[x] = p & 0xFFFFFF;
  } else {
    // Grey (128, 128, 128) sums to 384 and turns white; (127, 127, 127) sums to 381 and turns
    // black.
    SetBit(x, y, MonoOf(p));
  }
}

void Surface::SetBit(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (bpp_ == 32) {
    Row32(y)[x] = on ? kWhitePixel : 0;
    return;
  }
  uint8_t& byte = Row1(y)[x >> 3];
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  byte = on ? (byte | bit) : (byte & ~bit);
}

void Surface::Fill(Pixel p) {
  if (!data_) return;
  if (bpp_ == 32) {
    for (int y = 0; y < height_; ++y) std::fill(Row32(y), Row32(y) + width_, p & 0xFFFFFF);
  } else {
    std::memset(data_.get(), MonoOf(p) ? 0xFF : 0, stride_ * height_);
  }
}

std::unique_ptr<Surface> Surface::Clone() const {
  auto s = Create(width_, height_, bpp_);
  // Equal size and depth give an equal stride, so one copy moves every row.
  if (s && data_) std::memcpy(s->data_.get(), data_.get(), stride_ * height_);
  return s;
}

}  // namespace gfx
