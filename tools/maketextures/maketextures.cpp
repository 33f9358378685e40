// Makes the board textures and the colour picture from fixed seeds, so that every run writes
// the same files. Each texture is a 256 x 256 tile built only from noise whose lattice repeats
// every 256 pixels (and stripes with a whole number of periods per tile), so the right edge
// continues into the left one and the bottom into the top: tiled over a board, no seam shows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/background.h"
#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/png.h"
#include "platform/gfx/surface.h"
#include "puzzle/jpegcodec.h"

namespace {

constexpr int kTile = 256;
constexpr double kPi = 3.14159265358979323846;

// A lattice value in 0 .. 1 for a cell of one noise layer.
double Lattice(int i, int j, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFFF) / 16777215.0;
}

// Smooth value noise with fx x fy cells across the tile, wrapping at the tile's edges.
double Noise(double x, double y, int fx, int fy, uint32_t seed) {
  double u = x * fx / kTile, v = y * fy / kTile;
  int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
  double a = u - i, b = v - j;
  a = a * a * (3 - 2 * a);
  b = b * b * (3 - 2 * b);
  auto at = [&](int di, int dj) {
    return Lattice(((i + di) % fx + fx) % fx, ((j + dj) % fy + fy) % fy, seed);
  };
  double top = at(0, 0) + (at(1, 0) - at(0, 0)) * a;
  double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * a;
  return top + (bottom - top) * b;
}

// Octaves of noise from fx x fy cells upwards, each twice as fine and half as strong; 0 .. 1.
double Fbm(double x, double y, int fx, int fy, int octaves, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; o++) {
    sum += weight * Noise(x, y, fx << o, fy << o, seed + o * 101);
    total += weight;
    weight *= 0.5;
  }
  return sum / total;
}

struct Rgb {
  double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}

gfx::Pixel PixelOf(Rgb c) {
  auto q = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return gfx::MakePixel(q(c.r), q(c.g), q(c.b));
}

// Soft felt: fine fibres over a barely clouded cloth.
Rgb Felt(int x, int y) {
  double cloud = Fbm(x, y, 4, 4, 3, 11);
  double fibre = Fbm(x, y, 64, 64, 2, 12);
  double streak = Noise(x, y, 128, 16, 13);
  double v = 0.55 + 0.12 * (cloud - 0.5) + 0.18 * (fibre - 0.5) + 0.08 * (streak - 0.5);
  return Scale(Rgb{112, 178, 128}, v / 0.55);
}

// Planks of wood: rings running across, warped by slow noise, with fine grain along them.
Rgb Wood(int x, int y) {
  double warp = Fbm(x, y, 2, 4, 3, 21);
  double t = static_cast<double>(y) * 7 / kTile + 1.6 * warp;
  double ring = 0.5 + 0.5 * std::cos(2 * kPi * t);
  ring = std::pow(ring, 3);
  double grain = Noise(x, y, 8, 128, 22);
  double v = 0.25 * ring + 0.25 * grain + 0.2 * Fbm(x, y, 4, 32, 2, 23);
  return Mix(Rgb{204, 158, 104}, Rgb{128, 82, 44}, v * 1.4);
}

// Cork: warm granules with dark pits and light flecks.
Rgb Cork(int x, int y) {
  double base = Fbm(x, y, 16, 16, 3, 31);
  double fine = Noise(x, y, 64, 64, 32);
  Rgb c = Mix(Rgb{206, 156, 100}, Rgb{170, 118, 70}, base * 1.3 - 0.15);
  if (fine > 0.72) c = Mix(c, Rgb{112, 72, 40}, (fine - 0.72) * 4);
  if (fine < 0.22) c = Mix(c, Rgb{226, 188, 138}, (0.22 - fine) * 4);
  return c;
}

// Linen: a plain weave of 64 threads each way, each thread a little uneven.
Rgb Linen(int x, int y) {
  constexpr int kThreads = 64;
  double across = 0.5 + 0.5 * std::cos(2 * kPi * y * kThreads / kTile);
  double down = 0.5 + 0.5 * std::cos(2 * kPi * x * kThreads / kTile);
  bool over = ((x * kThreads / kTile) + (y * kThreads / kTile)) % 2 == 0;
  double thread = over ? across : down;
  double slub = Noise(x, y, 16, kThreads, 41) * 0.5 + Noise(x, y, kThreads, 16, 42) * 0.5;
  double v = 0.82 + 0.10 * thread + 0.10 * (slub - 0.5) + 0.05 * (Fbm(x, y, 4, 4, 2, 43) - 0.5);
  return Scale(Rgb{232, 222, 200}, v);
}

// Slate: dark blue-grey stone with slow clouds and faint diagonal layers.
Rgb Slate(int x, int y) {
  double cloud = Fbm(x, y, 4, 4, 4, 51);
  // Along the diagonal the noise is read at (x + y, x - y), which wraps with the tile too.
  double layers = Noise((x + y) % kTile, ((x - y) % kTile + kTile) % kTile, 4, 64, 52);
  double v = 0.85 + 0.30 * (cloud - 0.5) + 0.12 * (layers - 0.5);
  return Scale(Rgb{78, 86, 98}, v);
}

// The colour picture: hues across, from white at the top through the full colours to black at
// the bottom, and a strip of greys below.
std::unique_ptr<gfx::Surface> ColourPicture() {
  constexpr int kW = 256, kH = 160, kGreys = 16;
  auto s = gfx::Surface::Create(kW, kH, 32);
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      if (y >= kH - kGreys) {
        int g = x * 255 / (kW - 1);
        s->Set(x, y, gfx::MakePixel(g, g, g));
        continue;
      }
      double h = x * 6.0 / kW;
      int sector = static_cast<int>(h);
      double f = h - sector;
      Rgb full;
      switch (sector) {
        case 0:
          full = {255, 255 * f, 0};
          break;
        case 1:
          full = {255 * (1 - f), 255, 0};
          break;
        case 2:
          full = {0, 255, 255 * f};
          break;
        case 3:
          full = {0, 255 * (1 - f), 255};
          break;
        case 4:
          full = {255 * f, 0, 255};
          break;
        default:
          full = {255, 0, 255 * (1 - f)};
          break;
      }
      double t = static_cast<double>(y) / (kH - kGreys - 1);
      Rgb c = t < 0.5 ? Mix(Rgb{255, 255, 255}, full, t * 2) : Mix(full, Rgb{0, 0, 0}, t * 2 - 1);
      s->Set(x, y, PixelOf(c));
    }
  }
  return s;
}

struct Texture {
  const char* file;
  Rgb (*make)(int, int);
};
const Texture kTextures[] = {{"tex_0.jpg", Felt},
                             {"tex_1.jpg", Wood},
                             {"tex_2.jpg", Cork},
                             {"tex_3.jpg", Linen},
                             {"tex_4.jpg", Slate}};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: maketextures FOLDER [PREVIEW_FOLDER]\n");
    return 2;
  }
  std::string folder = argv[1];
  for (const Texture& t : kTextures) {
    auto bmp = std::make_unique<BmpMem>(gfx::Surface::Create(kTile, kTile, 32));
    for (int y = 0; y < kTile; y++)
      for (int x = 0; x < kTile; x++) bmp->Surface()->Set(x, y, PixelOf(t.make(x, y)));
    std::string path = folder + "/" + t.file;
    File file(path.c_str());
    Status st = EncodeJpegToStream(*bmp, nullptr, file, 0, 90, kJpegOptimise, nullptr);
    if (st.Failed()) {
      std::fprintf(stderr, "maketextures: %s\n", st.Text().c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  BmpMem picture(ColourPicture());
  std::string path = folder + "/picclr.bmp";
  File file(path.c_str());
  Status st = picture.WriteBmp(file, 24);
  if (st.Failed()) {
    std::fprintf(stderr, "maketextures: %s\n", st.Text().c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());

  // Boards painted with each texture as the game paints them: in its own colours, and for the
  // default texture also recoloured with the default colours.
  if (argc == 3) {
    Background::SetTextureFolder(folder.c_str());
    std::string previews = argv[2];
    int n = 0;
    for (const Texture& t : kTextures) {
      for (bool recoloured : {false, true}) {
        if (recoloured && n != 0) continue;
        Background bk;
        bk.SetWindowSize(1280, 800);
        bk.SetColours(kBackgroundWhite, recoloured ? kBackgroundTint : kNoTint, 0);
        bk.SetTexture(t.file, false).Take();
        auto screen = gfx::Surface::Create(1280, 800, 32);
        gfx::Dc dc(screen.get());
        bk.PaintBackgroundRect(dc, kBkPaintScreen, nullptr);
        std::string out = previews + "/board_" + std::string(t.file, 5) +
                          (recoloured ? "_recoloured" : "") + ".png";
        if (gfx::Png::Write(*screen, out) != gfx::GfxStatus::kOk) {
          std::fprintf(stderr, "maketextures: cannot write %s\n", out.c_str());
          return 1;
        }
        std::printf("%s\n", out.c_str());
      }
      n++;
    }
  }
  return 0;
}
