/*
 * Makes brushes and turns them into 8 x 8 blocks of pixels for drawing. The factories set the kind
 * and just the field that belongs to it. Resolve does the conversion for the destination's depth
 * at drawing time, so one brush serves both depths and any text and background colours.
 */
#include "platform/gfx/brush.h"

namespace gfx {

Brush Brush::Solid(Colour c) {
  Brush b;
  b.colour_ = c & 0xFFFFFF;
  return b;
}

Brush Brush::Hollow() {
  Brush b;
  b.kind_ = Kind::kHollow;
  return b;
}

Brush Brush::FromSurface(const Surface& s) {
  Brush b;
  // An empty surface gives the default solid white brush and keeps the modulo below from dividing
  // by zero.
  if (s.Width() <= 0 || s.Height() <= 0) return b;
  if (s.IsMono()) {
    std::array<uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (s.Bit(x % s.Width(), y % s.Height())) rows[y] |= static_cast<uint8_t>(0x80 >> x);
    return MonoPattern(rows);
  }
  // Copies of the brush share this array, which is held as const once stored.
  auto px = std::make_shared<std::array<Pixel, 64>>();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) (*px)[y * 8 + x] = s.Get(x % s.Width(), y % s.Height());
  b.kind_ = Kind::kPattern;
  b.pixels_ = std::move(px);
  return b;
}

Brush Brush::MonoPattern(const std::array<uint8_t, 8>& rows) {
  Brush b;
  b.kind_ = Kind::kMonoPattern;
  b.bits_ = rows;
  return b;
}

Brush Brush::Checker() {
  // 0xAA sets the even columns in even rows and 0x55 the odd columns in odd rows.
  return MonoPattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
}

void Brush::Resolve(bool mono_dest, Colour text, Colour background, ResolvedPattern* out) const {
  auto conv = [mono_dest](Colour c) -> Pixel {
    Pixel p = PixelOf(c);
    return mono_dest ? (MonoOf(p) ? kWhitePixel : 0) : p;
  };
  switch (kind_) {
    // A hollow brush resolves to its default white, so a caller that should draw nothing must ask
    // IsHollow first.
    case Kind::kHollow:
    case Kind::kSolid: {
      Pixel p = conv(colour_);
      for (auto& row : out->px)
        for (Pixel& v : row) v = p;
      out->solid = true;
      return;
    }
    case Kind::kMonoPattern: {
      // A 1-bit destination keeps the bits as they are.
      Pixel on = mono_dest ? kWhitePixel : conv(background);
      Pixel off = mono_dest ? 0 : conv(text);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out->px[y][x] = (bits_[y] & (0x80 >> x)) ? on : off;
      break;
    }
    case Kind::kPattern:
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          Pixel p = (*pixels_)[y * 8 + x];
          out->px[y][x] = mono_dest ? (MonoOf(p) ? kWhitePixel : 0) : p;
        }
      break;
  }
  // Found by comparing pixels, so a two-colour pattern with equal text and background colours also
  // counts as solid.
  out->solid = true;
  for (auto& row : out->px)
    for (Pixel v : row) out->solid = out->solid && v == out->px[0][0];
}

bool operator==(const Brush& a, const Brush& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Brush::Kind::kHollow:
      return true;
    case Brush::Kind::kSolid:
      return a.colour_ == b.colour_;
    case Brush::Kind::kMonoPattern:
      return a.bits_ == b.bits_;
    case Brush::Kind::kPattern:
      // Compares the pixels, not the pointers, so brushes made separately from equal pictures are
      // equal.
      return *a.pixels_ == *b.pixels_;
  }
  return false;
}

}  // namespace gfx
