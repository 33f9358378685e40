/*
 * Checks Dc::StretchBlt in its nearest and smooth modes, first against numbers worked by hand and
 * then against itself. Short grey rows are stretched and read back as plain integers. A noise
 * picture is then drawn twice into surfaces of equal size, once whole and once through a clip, and
 * compared pixel by pixel. A destination box with swapped edges asks for a mirrored picture.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gfx/dc.h"

namespace gfx {
namespace {

std::unique_ptr<Surface> Row(std::initializer_list<int> greys) {
  auto s = Surface::Create(static_cast<int>(greys.size()), 1, 32);
  int x = 0;
  for (int g : greys) s->Set(x++, 0, MakePixel(g, g, g));
  return s;
}

// Reading blue alone is enough, because Row stores the same value in the three channels.
std::vector<int> Greys(const Surface& s) {
  std::vector<int> out;
  for (int x = 0; x < s.Width(); ++x) out.push_back(BlueOf(s.Get(x, 0)));
  return out;
}

// One row through each resampling: the numbers are the area averages and linear blends.
TEST(GfxStretch, Rows) {
  struct Case {
    const char* name;
    std::initializer_list<int> src;
    int dst_w;  // negative mirrors
    StretchMode mode;
    // For "average by thirds" a target pixel spans 1.5 source pixels, so the first is (0 * 1 + 90
    // * 0.5) / 1.5 = 30. For "bilinear doubles" the target centre 1.5 falls at 1.5 / 2 - 0.5 =
    // 0.25 of the way between the two sources, giving 50.
    std::vector<int> want;
  } cases[] = {
      {"nearest doubles", {10, 20}, 4, StretchMode::kNearest, {10, 10, 20, 20}},
      {"nearest halves at centres", {10, 20, 30, 40}, 2, StretchMode::kNearest, {20, 40}},
      {"average halves", {10, 20, 30, 40}, 2, StretchMode::kSmooth, {15, 35}},
      {"average by thirds", {0, 90, 180}, 2, StretchMode::kSmooth, {30, 150}},
      {"bilinear doubles", {0, 200}, 4, StretchMode::kSmooth, {0, 50, 150, 200}},
      {"same size copies", {1, 2, 3}, 3, StretchMode::kSmooth, {1, 2, 3}},
      {"mirror", {10, 20, 30}, -3, StretchMode::kNearest, {30, 20, 10}},
      {"mirror smooth", {0, 200}, -4, StretchMode::kSmooth, {200, 150, 50, 0}},
  };
  for (const Case& c : cases) {
    auto src = Row(c.src);
    const int w = c.dst_w < 0 ? -c.dst_w : c.dst_w;
    auto dst = Surface::Create(w, 1, 32);
    Dc dc(dst.get()), sdc(src.get());
    // Width -3 becomes a box from 3 to 0, which still covers columns 0 to 2 of the target.
    const Box to = c.dst_w < 0 ? Box{w, 0, 0, 1} : Box{0, 0, w, 1};
    dc.StretchBlt(to, sdc, src->Bounds(), kRopSrcCopy, c.mode);
    EXPECT_EQ(Greys(*dst), c.want) << c.name;
  }
}

// Drawing through a clip produces exactly the pixels of the unclipped picture there, in both
// modes and mirrored, so the partial computation lines up with the whole.
TEST(GfxStretch, ClippedPartMatchesWhole) {
  const unsigned seed = 99;
  std::mt19937 rng(seed);
  auto src = Surface::Create(23, 17, 32);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x) src->Set(x, y, rng() & 0xFFFFFF);
  Dc sdc(src.get());
  // From the 21 by 14 source box: enlarged, enlarged and mirrored both ways, shrunk, and shrunk
  // with left and right swapped.
  const Box boxes[] = {{2, 3, 40, 30}, {40, 30, 2, 3}, {1, 1, 12, 9}, {12, 1, 1, 9}};
  for (StretchMode mode : {StretchMode::kNearest, StretchMode::kSmooth})
    for (const Box& to : boxes) {
      auto whole = Surface::Create(44, 34, 32);
      auto part = Surface::Create(44, 34, 32);
      Dc wdc(whole.get()), pdc(part.get());
      wdc.StretchBlt(to, sdc, Box{1, 2, 22, 16}, kRopSrcCopy, mode);
      const Region clip = Region::Ellipse(Box{5, 4, 30, 25});
      pdc.SetClip(&clip);
      pdc.StretchBlt(to, sdc, Box{1, 2, 22, 16}, kRopSrcCopy, mode);
      for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 44; ++x)
          ASSERT_EQ(part->Get(x, y), clip.Contains(x, y) ? whole->Get(x, y) : 0u)
              << "mode " << int(mode) << " box " << to.l << "," << to.t << " at " << x << "," << y
              << ", seed " << seed;
    }
}

}  // namespace
}  // namespace gfx
