/*
 * Draws a small flag for a language code and returns it as the bytes of a BMP file. DrawFlag
 * creates a 32-bit surface, Draw paints it with filled rectangles or equal bands, and the result
 * is encoded at 24 bits. If creating or encoding fails, the returned vector is empty.
 */
#include "tools/dixc/flags.h"

#include <memory>

#include "platform/gfx/dib.h"
#include "platform/gfx/surface.h"

namespace {

using gfx::MakePixel;
using gfx::Pixel;

constexpr Pixel kRed = MakePixel(200, 16, 46);
constexpr Pixel kWhite = MakePixel(255, 255, 255);
constexpr Pixel kBlue = MakePixel(0, 56, 168);
constexpr Pixel kYellow = MakePixel(252, 200, 0);
constexpr Pixel kBlack = MakePixel(0, 0, 0);
constexpr Pixel kGold = MakePixel(255, 206, 0);
constexpr Pixel kGreen = MakePixel(0, 146, 70);
constexpr Pixel kGrey = MakePixel(176, 176, 176);
constexpr Pixel kEdge = MakePixel(96, 96, 96);

// x1 and y1 are exclusive, so neighbouring rectangles can share an edge value without overlapping.
void FillRect(gfx::Surface& s, int x0, int y0, int x1, int y1, Pixel p) {
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) s.Set(x, y, p);
}

// Equal bands across the picture: horizontal (top to bottom) or vertical (left to right).
void Bands(gfx::Surface& s, bool vertical, std::initializer_list<Pixel> colours) {
  int n = static_cast<int>(colours.size()), i = 0;
  int side = vertical ? s.Width() : s.Height();
  for (Pixel p : colours) {
    // Multiplying before dividing spreads the remainder and ends the last band exactly at side: 16
    // rows in 9 bands have edges 0, 1, 3, 5, 7, 8, 10, 12, 14, 16.
    int a = side * i / n, b = side * (i + 1) / n;
    if (vertical)
      FillRect(s, a, 0, b, s.Height(), p);
    else
      FillRect(s, 0, a, s.Width(), b, p);
    i++;
  }
}

void Draw(gfx::Surface& s, const std::string& language) {
  const int w = s.Width(), h = s.Height();
  if (language == "eng") {  // a red cross on white
    s.Fill(kWhite);
    // Each bar is 4 pixels thick: rows 6 to 9 and columns 10 to 13 of 24 x 16.
    FillRect(s, 0, h / 2 - 2, w, h / 2 + 2, kRed);
    FillRect(s, w / 2 - 2, 0, w / 2 + 2, h, kRed);
  } else if (language == "cas") {  // red, yellow twice as wide, red
    Bands(s, false, {kRed, kYellow, kYellow, kRed});
  } else if (language == "cat") {  // nine stripes, yellow and red
    Bands(s, false, {kYellow, kRed, kYellow, kRed, kYellow, kRed, kYellow, kRed, kYellow});
  } else if (language == "deu") {
    Bands(s, false, {kBlack, kRed, kGold});
  } else if (language == "fra") {
    Bands(s, true, {kBlue, kWhite, kRed});
  } else if (language == "ita") {
    Bands(s, true, {kGreen, kWhite, kRed});
  } else {
    s.Fill(kGrey);
  }
  // A thin edge keeps light flags apart from a light menu.
  FillRect(s, 0, 0, w, 1, kEdge);
  FillRect(s, 0, h - 1, w, h, kEdge);
  FillRect(s, 0, 0, 1, h, kEdge);
  FillRect(s, w - 1, 0, w, h, kEdge);
}

}  // namespace

std::vector<uint8_t> DrawFlag(const std::string& language) {
  std::unique_ptr<gfx::Surface> s = gfx::Surface::Create(kFlagWidth, kFlagHeight, 32);
  std::vector<uint8_t> bmp;
  if (!s) return bmp;
  Draw(*s, language);
  // Clearing drops whatever a failed encoding may have left behind.
  if (gfx::Dib::EncodeFile(*s, 24, nullptr, &bmp) != gfx::GfxStatus::kOk) bmp.clear();
  return bmp;
}
