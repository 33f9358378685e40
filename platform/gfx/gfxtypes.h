#pragma once

#include <algorithm>
#include <cstdint>

// Basic value types of the drawing layer. The layer works in plain ints; the program's 16-bit
// rectangles are converted at its boundary.
namespace gfx {

// A colour as the program stores it: red in bits 0-7, green in 8-15, blue in 16-23.
using Colour = uint32_t;
// A pixel of a 32-bit surface: blue in bits 0-7, green in 8-15, red in 16-23, top byte zero.
// In memory that is the byte order of a 32-bit BMP row.
using Pixel = uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
constexpr Pixel PixelOf(Colour c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr Colour ColourOf(Pixel p) {
  return PixelOf(p);
}  // the swap is its own inverse
constexpr int RedOf(Pixel p) {
  return (p >> 16) & 0xFF;
}
constexpr int GreenOf(Pixel p) {
  return (p >> 8) & 0xFF;
}
constexpr int BlueOf(Pixel p) {
  return p & 0xFF;
}
constexpr Pixel MakePixel(int r, int g, int b) {
  return static_cast<Pixel>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}
constexpr Pixel kWhitePixel = 0xFFFFFF;

struct Pt {
  int x = 0;
  int y = 0;
  friend bool operator==(const Pt&, const Pt&) = default;
};

// A rectangle by its edges; right and bottom are exclusive.
struct Box {
  int l = 0;
  int t = 0;
  int r = 0;
  int b = 0;

  static constexpr Box Xywh(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
  int Width() const { return r - l; }
  int Height() const { return b - t; }
  bool Empty() const { return r <= l || b <= t; }
  bool Contains(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
  Box Intersect(const Box& o) const {
    return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
  }
  Box Offset(int dx, int dy) const { return {l + dx, t + dy, r + dx, b + dy}; }
  Box Inflate(int dx, int dy) const { return {l - dx, t - dy, r + dx, b + dy}; }
  friend bool operator==(const Box&, const Box&) = default;
};

// Results of the layer's fallible operations; the program maps them to its own status codes.
enum class [[nodiscard]] GfxStatus : int{
    kOk = 0,
    kTruncated,    // the data ends before its headers say it does
    kBadHeader,    // sizes, offsets or counts that cannot be right
    kUnsupported,  // a valid layout this layer does not read
    kTooLarge,     // more pixels than a surface may hold
    kNoMemory,
    kIoError,  // a file could not be opened, read or written
    kNoFont,   // no usable font face was found
};

// A short English description of a status, for details and test output.
const char* GfxStatusText(GfxStatus s);

}  // namespace gfx
