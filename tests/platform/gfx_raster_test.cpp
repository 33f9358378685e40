#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/surface.h"

namespace gfx {
namespace {

// The meaning of a code, bit by bit, straight from its truth table.
uint32_t Reference(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const int idx = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
    r |= uint32_t((rop >> idx) & 1) << bit;
  }
  return r;
}

std::unique_ptr<Surface> Noise(int w, int h, std::mt19937* rng) {
  auto s = Surface::Create(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->Set(x, y, (*rng)() & 0xFFFFFF);
  return s;
}

// Every one of the 256 codes, fast path or not, through a patterned brush with an origin, on
// a box that starts at an odd column.
TEST(GfxRaster, EveryRopMatchesItsTruthTable) {
  const unsigned seed = 1234;
  std::mt19937 rng(seed);
  auto src = Noise(13, 7, &rng);
  auto pat_s = Noise(8, 8, &rng);
  const Brush brush = Brush::FromSurface(*pat_s);
  const Pt origin{3, 5};
  for (int rop = 0; rop < 256; ++rop) {
    auto dst = Noise(16, 9, &rng);
    auto before = dst->Clone();
    Dc dc(dst.get());
    Dc sdc(src.get());
    dc.SetBrush(brush);
    dc.SetBrushOrigin(origin);
    dc.Blt(Box::Xywh(1, 1, 13, 7), sdc, {0, 0}, static_cast<uint8_t>(rop));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t want = before->Get(x, y);
        if (x >= 1 && x < 14 && y >= 1 && y < 8) {
          const uint32_t p = pat_s->Get(((x - origin.x) % 8 + 8) % 8, ((y - origin.y) % 8 + 8) % 8);
          want = Reference(static_cast<uint8_t>(rop), p, src->Get(x - 1, y - 1), want);
        }
        ASSERT_EQ(dst->Get(x, y), want) << "rop 0x" << std::hex << rop << std::dec << " at (" << x
                                        << ", " << y << "), seed " << seed;
      }
  }
}

// Monochrome to colour: 1 bits take the destination's background colour, 0 bits its text
// colour. Colour to monochrome: the source's background colour becomes 1, all else 0.
TEST(GfxRaster, MonoColourConversions) {
  auto mono = Surface::Create(4, 1, 1);
  mono->SetBit(1, 0, true);
  mono->SetBit(3, 0, true);
  auto colour = Surface::Create(4, 1, 32);
  Dc cdc(colour.get());
  cdc.SetTextColour(Rgb(255, 0, 0));
  cdc.SetBackColour(Rgb(0, 0, 255));
  Dc mdc(mono.get());
  cdc.Blt(Box::Xywh(0, 0, 4, 1), mdc, {0, 0}, kRopSrcCopy);
  const Pixel red = PixelOf(Rgb(255, 0, 0)), blue = PixelOf(Rgb(0, 0, 255));
  EXPECT_EQ(colour->Get(0, 0), red);
  EXPECT_EQ(colour->Get(1, 0), blue);
  EXPECT_EQ(colour->Get(2, 0), red);
  EXPECT_EQ(colour->Get(3, 0), blue);

  colour->Set(0, 0, PixelOf(Rgb(1, 2, 3)));
  colour->Set(1, 0, 0x000000);
  colour->Set(2, 0, PixelOf(Rgb(1, 2, 3)));
  colour->Set(3, 0, 0xFFFFFF);
  cdc.SetBackColour(Rgb(1, 2, 3));
  auto out = Surface::Create(4, 1, 1);
  Dc odc(out.get());
  odc.Blt(Box::Xywh(0, 0, 4, 1), cdc, {0, 0}, kRopSrcCopy);
  EXPECT_TRUE(out->Bit(0, 0));
  EXPECT_FALSE(out->Bit(1, 0));
  EXPECT_TRUE(out->Bit(2, 0));
  EXPECT_FALSE(out->Bit(3, 0));  // white is not the background colour here

  // Mono to mono keeps the bits; AND on a 1-bit surface works bit by bit.
  odc.Blt(Box::Xywh(0, 0, 4, 1), mdc, {0, 0}, kRopSrcAnd);
  EXPECT_FALSE(out->Bit(0, 0));
  EXPECT_FALSE(out->Bit(1, 0));
  EXPECT_FALSE(out->Bit(2, 0));
  EXPECT_FALSE(out->Bit(3, 0));
}

// The half-tone of a selected piece: the piece's mask and image through the checker brush
// leave every other pixel of the background showing.
TEST(GfxRaster, HalftoneThroughCheckerBrush) {
  auto board = Surface::Create(4, 4, 32);
  board->Fill(0x0000FF);
  auto image = Surface::Create(4, 4, 32);
  image->Fill(0xFF0000);
  auto mask = Surface::Create(4, 4, 32);  // black where the piece is
  Dc bdc(board.get()), idc(image.get()), mdc(mask.get());
  bdc.SetBrush(Brush::Checker());
  bdc.SetTextColour(0);
  bdc.SetBackColour(0xFFFFFF);
  bdc.Blt(Box::Xywh(0, 0, 4, 4), mdc, {0, 0}, kRopMaskWherePat);
  bdc.Blt(Box::Xywh(0, 0, 4, 4), idc, {0, 0}, kRopSrcAndPatOr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(board->Get(x, y), (x + y) % 2 == 0 ? 0xFF0000u : 0x0000FFu) << x << "," << y;
}

// Copies within one surface read each pixel before it is overwritten, in every direction and
// through a clip of several boxes.
TEST(GfxRaster, OverlappingCopies) {
  struct Case {
    int dx, dy;
    bool clipped;
  } cases[] = {{1, 0, false}, {-1, 0, false},  {0, 1, false}, {0, -1, false},
               {2, 3, false}, {-3, -2, false}, {1, 1, true},  {-1, -1, true}};
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    auto s = Noise(12, 12, &rng);
    auto before = s->Clone();
    Dc dc(s.get());
    const Box dst = Box::Xywh(4 + c.dx, 4 + c.dy, 5, 5);
    Region clip;
    if (c.clipped) {
      clip = Region::Combine(Region(Box::Xywh(0, 0, 12, 12)), Region(Box::Xywh(5, 5, 2, 2)),
                             Region::Op::kDiff);
      dc.SetClip(&clip);
    }
    dc.Blt(dst, dc, {4, 4}, kRopSrcCopy);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool moved = dst.Contains(x, y) && (!c.clipped || clip.Contains(x, y));
        const Pixel want = moved ? before->Get(x - c.dx, y - c.dy) : before->Get(x, y);
        ASSERT_EQ(s->Get(x, y), want) << "dx " << c.dx << " dy " << c.dy << " at " << x << "," << y;
      }
  }
}

// Clipping: the destination keeps its pixels outside the clip and where the source box runs
// off the source surface.
TEST(GfxRaster, ClipAndSourceEdges) {
  auto src = Surface::Create(4, 4, 32);
  src->Fill(0x00FF00);
  auto dst = Surface::Create(8, 8, 32);
  Dc dc(dst.get()), sdc(src.get());
  dc.IntersectClip(Box::Xywh(0, 0, 6, 8));
  dc.Blt(Box::Xywh(-2, 2, 10, 10), sdc, {0, 0}, kRopSrcCopy);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool in = x < 2 && y >= 2 && y < 6;  // source columns 2..3 land on 0..1
      EXPECT_EQ(dst->Get(x, y), in ? 0x00FF00u : 0u) << x << "," << y;
    }
  // A context without a surface draws nothing and does not crash.
  Dc none;
  none.Blt(Box::Xywh(0, 0, 4, 4), sdc, {0, 0}, kRopSrcCopy);
  none.FillBox(Box::Xywh(0, 0, 4, 4), Rgb(1, 2, 3));
}

}  // namespace
}  // namespace gfx
