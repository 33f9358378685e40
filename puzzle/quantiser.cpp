#include "puzzle/quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using gfx::Pixel;

// The histogram keeps 5 bits of red, 6 of green and 5 of blue: green carries most of what the
// eye sees, and 65536 cells stay small enough to scan for every split.
constexpr int kRBits = 5, kGBits = 6, kBBits = 5;
constexpr int kRCells = 1 << kRBits, kGCells = 1 << kGBits, kBCells = 1 << kBBits;
constexpr int kCells = kRCells * kGCells * kBCells;

inline int CellOf(int r, int g, int b) {
  return (r >> (8 - kRBits)) << (kGBits + kBBits) | (g >> (8 - kGBits)) << kBBits |
         (b >> (8 - kBBits));
}

struct Histogram {
  std::vector<uint32_t> count = std::vector<uint32_t>(kCells);
  std::vector<uint64_t> sum = std::vector<uint64_t>(3 * static_cast<size_t>(kCells));
};

struct Box {
  int lo[3];
  int hi[3];  // inclusive cell indices on each axis: red, green, blue
  uint64_t population = 0;
  uint64_t volume = 0;  // weighted squared extent, for choosing what to split late
};

inline int CellIndex(int r, int g, int b) {
  return r << (kGBits + kBBits) | g << kBBits | b;
}

// Shrinks the box to the cells that hold pixels and counts them.
void Shrink(const Histogram& h, Box& box, const Quantiser::Weights& w) {
  int lo[3] = {box.hi[0], box.hi[1], box.hi[2]};
  int hi[3] = {box.lo[0], box.lo[1], box.lo[2]};
  uint64_t population = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; r++) {
    for (int g = box.lo[1]; g <= box.hi[1]; g++) {
      for (int b = box.lo[2]; b <= box.hi[2]; b++) {
        uint32_t n = h.count[CellIndex(r, g, b)];
        if (!n) continue;
        population += n;
        lo[0] = std::min(lo[0], r), hi[0] = std::max(hi[0], r);
        lo[1] = std::min(lo[1], g), hi[1] = std::max(hi[1], g);
        lo[2] = std::min(lo[2], b), hi[2] = std::max(hi[2], b);
      }
    }
  }
  box.population = population;
  if (!population) return;
  std::copy(lo, lo + 3, box.lo);
  std::copy(hi, hi + 3, box.hi);
  uint64_t dr = static_cast<uint64_t>(box.hi[0] - box.lo[0]) * (8 * w.red);
  uint64_t dg = static_cast<uint64_t>(box.hi[1] - box.lo[1]) * (4 * w.green);
  uint64_t db = static_cast<uint64_t>(box.hi[2] - box.lo[2]) * (8 * w.blue);
  box.volume = dr * dr + dg * dg + db * db;
}

bool Splittable(const Box& b) {
  return b.population > 1 && (b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2]);
}

// Splits box at the median of its population along its widest weighted axis; the upper part
// goes to upper.
void Split(const Histogram& h, Box& box, Box& upper, const Quantiser::Weights& w) {
  const int scale[3] = {8 * w.red, 4 * w.green, 8 * w.blue};
  int axis = 0;
  for (int a = 1; a < 3; a++) {
    if ((box.hi[a] - box.lo[a]) * scale[a] > (box.hi[axis] - box.lo[axis]) * scale[axis]) axis = a;
  }
  int n = box.hi[axis] - box.lo[axis] + 1;
  std::vector<uint64_t> slice(static_cast<size_t>(n));
  for (int r = box.lo[0]; r <= box.hi[0]; r++) {
    for (int g = box.lo[1]; g <= box.hi[1]; g++) {
      for (int b = box.lo[2]; b <= box.hi[2]; b++) {
        int at[3] = {r, g, b};
        slice[static_cast<size_t>(at[axis] - box.lo[axis])] += h.count[CellIndex(r, g, b)];
      }
    }
  }
  // The last slice of the lower part: where the running count first reaches half, but never
  // the last slice, so that both parts keep pixels.
  uint64_t running = 0;
  int cut = 0;
  for (; cut < n - 2; cut++) {
    running += slice[static_cast<size_t>(cut)];
    if (running * 2 >= box.population) break;
  }
  upper = box;
  box.hi[axis] = box.lo[axis] + cut;
  upper.lo[axis] = box.hi[axis] + 1;
  Shrink(h, box, w);
  Shrink(h, upper, w);
}

Pixel MeanOf(const Histogram& h, const Box& box) {
  uint64_t n = 0, sr = 0, sg = 0, sb = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; r++) {
    for (int g = box.lo[1]; g <= box.hi[1]; g++) {
      for (int b = box.lo[2]; b <= box.hi[2]; b++) {
        int c = CellIndex(r, g, b);
        n += h.count[c];
        sr += h.sum[3 * static_cast<size_t>(c)];
        sg += h.sum[3 * static_cast<size_t>(c) + 1];
        sb += h.sum[3 * static_cast<size_t>(c) + 2];
      }
    }
  }
  if (!n) return 0;
  return gfx::MakePixel(static_cast<int>((sr + n / 2) / n), static_cast<int>((sg + n / 2) / n),
                        static_cast<int>((sb + n / 2) / n));
}

inline long Distance(int r, int g, int b, Pixel p, const Quantiser::Weights& w) {
  long dr = static_cast<long>(r - gfx::RedOf(p)) * w.red;
  long dg = static_cast<long>(g - gfx::GreenOf(p)) * w.green;
  long db = static_cast<long>(b - gfx::BlueOf(p)) * w.blue;
  return dr * dr + dg * dg + db * db;
}

int Nearest(int r, int g, int b, const std::vector<Pixel>& palette, const Quantiser::Weights& w) {
  int best = 0;
  long best_distance = Distance(r, g, b, palette[0], w);
  for (size_t i = 1; i < palette.size() && best_distance; i++) {
    long d = Distance(r, g, b, palette[i], w);
    if (d < best_distance) best_distance = d, best = static_cast<int>(i);
  }
  return best;
}

// Nearest palette entries by histogram cell, found on first use from the cell's centre.
class InverseMap {
 public:
  InverseMap(const std::vector<Pixel>& palette, const Quantiser::Weights& w)
      : palette_(palette), weights_(w), cache_(kCells, -1) {}
  int operator()(int r, int g, int b) {
    int cell = CellOf(r, g, b);
    int16_t& entry = cache_[static_cast<size_t>(cell)];
    if (entry < 0) {
      // Small palettes are searched with the colour itself: their entries lie far apart and a
      // cell's centre can sit on the wrong side of a boundary.
      if (palette_.size() <= 32) return Nearest(r, g, b, palette_, weights_);
      int cr = (r & ~((1 << (8 - kRBits)) - 1)) + (1 << (7 - kRBits));
      int cg = (g & ~((1 << (8 - kGBits)) - 1)) + (1 << (7 - kGBits));
      int cb = (b & ~((1 << (8 - kBBits)) - 1)) + (1 << (7 - kBBits));
      entry = static_cast<int16_t>(Nearest(cr, cg, cb, palette_, weights_));
    }
    return entry;
  }

 private:
  const std::vector<Pixel>& palette_;
  Quantiser::Weights weights_;
  std::vector<int16_t> cache_;
};

constexpr int kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

inline int Clamp255(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

const std::vector<Pixel>& Quantiser::Fixed20() {
  static const std::vector<Pixel> palette = [] {
    static const uint8_t rgb[20][3] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0},
        {128, 0, 128},   {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {0, 0, 255},
        {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {255, 255, 0},
        {255, 255, 255}, {192, 220, 192}, {240, 202, 166}, {240, 251, 255}, {164, 160, 160},
    };
    std::vector<Pixel> p;
    for (const auto& c : rgb) p.push_back(gfx::MakePixel(c[0], c[1], c[2]));
    return p;
  }();
  return palette;
}

const std::vector<Pixel>& Quantiser::Halftone() {
  static const std::vector<Pixel> palette = [] {
    std::vector<Pixel> p = Fixed20();
    auto add = [&p](Pixel c) {
      if (p.size() < 256 && std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
    };
    for (int r = 0; r < 6; r++) {
      for (int g = 0; g < 6; g++) {
        for (int b = 0; b < 6; b++) add(gfx::MakePixel(r * 51, g * 51, b * 51));
      }
    }
    // Greys between the cube's own, filling the table to 256 entries.
    for (int step = 8; p.size() < 256 && step > 0; step /= 2) {
      for (int v = step; v < 256 && p.size() < 256; v += 2 * step) add(gfx::MakePixel(v, v, v));
    }
    return p;
  }();
  return palette;
}

std::vector<Pixel> Quantiser::MedianCut(const Rgb& picture, int max_colours, Weights weights) {
  max_colours = std::clamp(max_colours, 1, 256);
  auto h = std::make_unique<Histogram>();
  for (int y = 0; y < picture.height; y++) {
    const uint8_t* p = picture.data + static_cast<size_t>(y) * picture.stride;
    for (int x = 0; x < picture.width; x++, p += 3) {
      size_t c = static_cast<size_t>(CellOf(p[0], p[1], p[2]));
      h->count[c]++;
      h->sum[3 * c] += p[0];
      h->sum[3 * c + 1] += p[1];
      h->sum[3 * c + 2] += p[2];
    }
  }
  std::vector<Box> boxes(1);
  Box& all = boxes[0];
  all.lo[0] = all.lo[1] = all.lo[2] = 0;
  all.hi[0] = kRCells - 1, all.hi[1] = kGCells - 1, all.hi[2] = kBCells - 1;
  Shrink(*h, all, weights);
  if (!all.population) return {0};
  while (static_cast<int>(boxes.size()) < max_colours) {
    // The first half of the splits goes to the most populated boxes, the rest to the widest,
    // so that both common colours and rare but distinct ones get entries.
    bool by_population = static_cast<int>(boxes.size()) * 2 <= max_colours;
    int pick = -1;
    for (size_t i = 0; i < boxes.size(); i++) {
      if (!Splittable(boxes[i])) continue;
      if (pick < 0) {
        pick = static_cast<int>(i);
        continue;
      }
      const Box& b = boxes[i];
      const Box& best = boxes[static_cast<size_t>(pick)];
      if (by_population ? b.population > best.population : b.volume > best.volume) {
        pick = static_cast<int>(i);
      }
    }
    if (pick < 0) break;
    Box upper;
    Split(*h, boxes[static_cast<size_t>(pick)], upper, weights);
    boxes.push_back(upper);
  }
  std::vector<Pixel> palette;
  for (const Box& b : boxes) {
    if (b.population) palette.push_back(MeanOf(*h, b));
  }
  return palette;
}

std::vector<Pixel> Quantiser::ColourCube(int max_colours) {
  max_colours = std::clamp(max_colours, 8, 256);
  int levels = 2;
  while ((levels + 1) * (levels + 1) * (levels + 1) <= max_colours) levels++;
  int n[3] = {levels, levels, levels};  // red, green, blue
  const int order[3] = {1, 0, 2};
  for (bool grown = true; grown;) {
    grown = false;
    for (int axis : order) {
      int trial[3] = {n[0], n[1], n[2]};
      trial[axis]++;
      if (trial[0] * trial[1] * trial[2] <= max_colours) {
        n[axis]++;
        grown = true;
      }
    }
  }
  auto level = [](int i, int count) { return (i * 255 + (count - 1) / 2) / (count - 1); };
  std::vector<Pixel> palette;
  for (int r = 0; r < n[0]; r++) {
    for (int g = 0; g < n[1]; g++) {
      for (int b = 0; b < n[2]; b++) {
        palette.push_back(gfx::MakePixel(level(r, n[0]), level(g, n[1]), level(b, n[2])));
      }
    }
  }
  return palette;
}

void Quantiser::Map(const Rgb& picture, const std::vector<Pixel>& palette, Weights weights,
                    Dither dither, uint8_t* out, ptrdiff_t out_stride) {
  if (palette.empty() || picture.width <= 0) return;
  InverseMap nearest(palette, weights);
  const int w = picture.width;
  auto row_out = [&](int y) { return out + static_cast<ptrdiff_t>(y) * out_stride; };

  if (dither == Dither::kDiffusion) {
    // Floyd-Steinberg, serpentine, with the errors of the current and the next row; one spare
    // entry at each end keeps the neighbours of the edge pixels inside the arrays.
    std::vector<int> cur(3 * static_cast<size_t>(w + 2)), next(cur.size());
    for (int y = 0; y < picture.height; y++) {
      const uint8_t* in = picture.data + static_cast<size_t>(y) * picture.stride;
      uint8_t* o = row_out(y);
      std::fill(next.begin(), next.end(), 0);
      bool left_to_right = (y & 1) == 0;
      int dir = left_to_right ? 1 : -1;
      for (int i = 0; i < w; i++) {
        int x = left_to_right ? i : w - 1 - i;
        size_t e = 3 * static_cast<size_t>(x + 1);
        int v[3];
        for (int c = 0; c < 3; c++) v[c] = Clamp255(in[3 * x + c] + (cur[e + c] + 8) / 16);
        int index = nearest(v[0], v[1], v[2]);
        o[x] = static_cast<uint8_t>(index);
        Pixel p = palette[static_cast<size_t>(index)];
        int got[3] = {gfx::RedOf(p), gfx::GreenOf(p), gfx::BlueOf(p)};
        for (int c = 0; c < 3; c++) {
          int err = v[c] - got[c];
          cur[e + 3 * dir + c] += err * 7;
          next[e - 3 * dir + c] += err * 3;
          next[e + c] += err * 5;
          next[e + 3 * dir + c] += err;
        }
      }
      std::swap(cur, next);
    }
    return;
  }

  // Ordered dithering spreads each pixel by up to about half the spacing of a cube of as many
  // colours as the palette has.
  int spread = dither == Dither::kOrdered
                   ? static_cast<int>(256.0 / std::cbrt(static_cast<double>(palette.size())))
                   : 0;
  for (int y = 0; y < picture.height; y++) {
    const uint8_t* in = picture.data + static_cast<size_t>(y) * picture.stride;
    uint8_t* o = row_out(y);
    for (int x = 0; x < w; x++, in += 3) {
      int d = spread ? (2 * kBayer8[y & 7][x & 7] - 63) * spread / 128 : 0;
      o[x] = static_cast<uint8_t>(
          nearest(Clamp255(in[0] + d), Clamp255(in[1] + d), Clamp255(in[2] + d)));
    }
  }
}
