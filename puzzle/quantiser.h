#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/gfxtypes.h"

// Colour reduction of RGB pictures to at most 256 colours: a palette chosen by median cut, a
// uniform colour cube, or a palette given by the caller, and the mapping of every pixel onto it
// with Floyd-Steinberg error diffusion, ordered dithering or none.
//
// Colour distances scale each channel's difference before squaring; the scales are a property of
// the palette the picture is mapped onto (few-colour palettes need a heavier red and blue).
class Quantiser {
 public:
  struct Weights {
    int red;
    int green;
    int blue;
  };
  static constexpr Weights kNormalWeights{2, 3, 1};
  // For the fixed 20-colour palette and screen palettes of at most 20 entries.
  static constexpr Weights kFewColourWeights{12, 2, 9};
  static constexpr int kFewColours = 20;

  enum class Dither { kNone, kDiffusion, kOrdered };

  // A picture of 8-bit RGB triples, top row first.
  struct Rgb {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
  };

  // The fixed palette of 20 colours and the default halftone palette (those 20, a 6 x 6 x 6
  // cube and a grey ramp: 256 distinct colours). Entries are gfx::Pixel values.
  static const std::vector<gfx::Pixel>& Fixed20();
  static const std::vector<gfx::Pixel>& Halftone();

  // At most max_colours colours (1 to 256) for the picture: boxes of its colour histogram are
  // split at their median along their widest weighted axis, and each box gives its mean colour.
  static std::vector<gfx::Pixel> MedianCut(const Rgb& picture, int max_colours, Weights weights);
  // A colour cube of at most max_colours entries (at least 8), with as many levels on each axis
  // as fit, green growing first, then red, then blue.
  static std::vector<gfx::Pixel> ColourCube(int max_colours);

  // Maps every pixel onto the palette (1 to 256 entries): out receives one palette index per
  // pixel, rows of out_stride bytes, top row first (a negative stride writes bottom-up from the
  // pointer given, which is then the top row's place).
  static void Map(const Rgb& picture, const std::vector<gfx::Pixel>& palette, Weights weights,
                  Dither dither, uint8_t* out, ptrdiff_t out_stride);

  // The weights a palette calls for: few-colour weights for palettes of at most 20 entries.
  static Weights WeightsFor(size_t palette_size) {
    return palette_size <= kFewColours ? kFewColourWeights : kNormalWeights;
  }
};
