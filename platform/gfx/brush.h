#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

namespace gfx {

// A pattern of 8 x 8 pixels, ready for one destination: Pixel values for a 32-bit surface, or
// 0 / 0xFFFFFF for a 1-bit one.
struct ResolvedPattern {
  Pixel px[8][8];
  bool solid = false;  // every pixel is px[0][0]
};

// How areas are filled: nothing, one colour, or an 8 x 8 pattern repeated from the device
// context's brush origin. A two-colour (1-bit) pattern takes the text colour for 0 bits and the
// background colour for 1 bits when it is used, as monochrome pictures do in transfers.
class Brush {
 public:
  enum class Kind { kHollow, kSolid, kPattern, kMonoPattern };

  Brush() = default;  // solid white
  static Brush Solid(Colour c);
  static Brush Hollow();
  // The top-left 8 x 8 pixels of a surface (repeated when it is smaller); a 1-bit surface gives a
  // two-colour pattern.
  static Brush FromSurface(const Surface& s);
  // A two-colour pattern from 8 rows of 8 bits, the leftmost pixel in the highest bit.
  static Brush MonoPattern(const std::array<uint8_t, 8>& rows);
  // The 50 % checker: 1 bits where x + y is even.
  static Brush Checker();

  Kind GetKind() const { return kind_; }
  bool IsHollow() const { return kind_ == Kind::kHollow; }
  Colour GetColour() const { return colour_; }

  // The pattern as it is drawn on a destination of the given depth with the given text and
  // background colours.
  void Resolve(bool mono_dest, Colour text, Colour background, ResolvedPattern* out) const;

  friend bool operator==(const Brush& a, const Brush& b);

 private:
  Kind kind_ = Kind::kSolid;
  Colour colour_ = 0xFFFFFF;
  std::array<uint8_t, 8> bits_{};
  std::shared_ptr<const std::array<Pixel, 64>> pixels_;
};

// How lines are drawn. A dotted pen sets every other pixel along a line (the gaps take the
// background colour when the background mode is opaque); like the classic device interface, a
// dotted pen wider than one pixel draws solid.
struct Pen {
  enum class Style { kSolid, kDot, kNone };
  Style style = Style::kSolid;
  int width = 1;
  Colour colour = 0;

  static Pen Solid(Colour c, int width = 1) { return {Style::kSolid, width, c}; }
  static Pen Dotted(Colour c) { return {Style::kDot, 1, c}; }
  static Pen None() { return {Style::kNone, 0, 0}; }
  friend bool operator==(const Pen&, const Pen&) = default;
};

}  // namespace gfx
