// The cut saved as SVG, checked as a cutter would use it: every path closed, and the paths
// rasterised by librsvg tiling the picture exactly as the pieces' masks do.
#include "options/svgcut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "graphics/bmpmem.h"
#include "options/outlinetrace.h"
#include "platform/gfx/png.h"
#include "support/testenv.h"

namespace {

CutResult Cut(int w, int h, int columns, int rows, int style, uint32_t seed) {
  CutParams p;
  p.width = w;
  p.height = h;
  p.columns = columns;
  p.rows = rows;
  p.style = style;
  p.seed = seed;
  CutResult cut;
  EXPECT_TRUE(CutPieces(p, &cut).Ok());
  return cut;
}

// Rasterises an SVG text with rsvg-convert at its own size.
std::unique_ptr<gfx::Surface> Rasterise(const std::string& svg, const std::string& name) {
  const std::string dir = testenv::NewDir("svg_raster");
  const std::string in = dir + "/" + name + ".svg", out = dir + "/" + name + ".png";
  testenv::WriteText(in, svg);
  const std::string cmd = "rsvg-convert -b white -o '" + out + "' '" + in + "'";
  if (std::system(cmd.c_str()) != 0) return nullptr;
  std::unique_ptr<gfx::Surface> s;
  if (gfx::Png::Read(out, &s) != gfx::GfxStatus::kOk) return nullptr;
  return s;
}

// The drawing with its paths filled half black and no lines: where one piece covers a pixel
// it is mid grey, where two do it is darker, where none does it stays white.
std::string Filled(std::string svg, const char* fill) {
  const std::string from = "fill=\"none\" stroke=\"#000000\"";
  const size_t at = svg.find(from);
  EXPECT_NE(at, std::string::npos);
  svg.replace(at, from.size(), std::string("fill=\"#000000\" ") + fill + " stroke=\"none\"");
  return svg;
}

TEST(SvgCut, PathsAreClosedAndTileThePictureLikeTheMasks) {
  struct Case {
    const char* name;
    int style;
  };
  const Case cases[] = {{"classic", kCutClassic},
                        {"starry", kCutStarry},
                        {"steps", kCutSteps},
                        {"debris", kCutDebris},
                        {"squares", kCutSquares}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t seed = 77;
    const CutResult cut = Cut(240, 160, 6, 4, c.style, seed);
    SvgCutOptions options;
    options.title = "Tiles & <cuts>";
    std::string svg;
    ASSERT_TRUE(MakeSvgCut(cut, options, &svg).Ok());
    EXPECT_NE(svg.find("<title>Tiles &amp; &lt;cuts&gt;</title>"), std::string::npos);
    // One path per piece, each made of closed loops only.
    const std::regex path_re("<path id=\"piece(\\d+)\" d=\"([^\"]*)\"/>");
    int paths = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path_re);
         it != std::sregex_iterator(); ++it) {
      const std::string d = (*it)[2];
      EXPECT_EQ(d.front(), 'M');
      EXPECT_EQ(d.substr(d.size() - 1), "Z");
      // Every loop that starts also closes.
      size_t moves = 0, closes = 0;
      for (char ch : d) {
        moves += ch == 'M';
        closes += ch == 'Z';
      }
      EXPECT_EQ(moves, closes);
      paths++;
    }
    EXPECT_EQ(paths, static_cast<int>(cut.pieces.size()));

    auto grey = Rasterise(Filled(svg, "fill-opacity=\"0.5\""), c.name);
    ASSERT_NE(grey, nullptr) << "rsvg-convert failed";
    ASSERT_EQ(grey->Width(), cut.width);
    ASSERT_EQ(grey->Height(), cut.height);
    int gaps = 0, overlaps = 0;
    for (int y = 0; y < cut.height; y++) {
      for (int x = 0; x < cut.width; x++) {
        const int v = gfx::GreenOf(grey->Get(x, y));
        gaps += v > 160;
        overlaps += v < 96;
      }
    }
    EXPECT_EQ(gaps, 0) << "picture pixels no path covers";
    EXPECT_EQ(overlaps, 0) << "pixels two paths cover";

    // Each piece's path fills exactly the pixels of its mask.
    for (int n : {0, 7, 14, 23}) {
      SCOPED_TRACE(n);
      PieceShape shape = PieceShape::FromCut(cut, n);
      shape.rotation = 0;
      const Rect box = shape.outline;
      shape.Move(-box.x, -box.y);
      BmpMem mask(nullptr, box.w, box.h, true);
      DrawMask(mask, shape, true);
      std::string one = svg;
      const std::regex others("<path id=\"piece(\\d+)\"[^>]*/>\n");
      std::string kept;
      for (auto it = std::sregex_iterator(svg.begin(), svg.end(), others);
           it != std::sregex_iterator(); ++it) {
        if (std::stoi((*it)[1]) == n) kept = (*it)[0];
      }
      one = std::regex_replace(svg, others, "");
      one.insert(one.find("</g>"), kept);
      auto solid = Rasterise(Filled(one, "fill-opacity=\"1\""), "one");
      ASSERT_NE(solid, nullptr);
      int wrong = 0;
      for (int y = 0; y < cut.height; y++) {
        for (int x = 0; x < cut.width; x++) {
          const bool in_box = x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
          const bool masked = in_box && !mask.Surface()->Bit(x - box.x, y - box.y);
          const bool drawn = gfx::GreenOf(solid->Get(x, y)) < 128;
          wrong += masked != drawn;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(SvgCut, AThousandPieceCutWithItsPictureOpensInLibrsvg) {
  const CutResult cut = Cut(2000, 1250, 40, 25, kCutClassic, 5);
  ASSERT_EQ(cut.pieces.size(), 1000u);
  BmpMem picture(nullptr, cut.width, cut.height);
  ASSERT_TRUE(picture.Ok());
  picture.Surface()->Fill(gfx::MakePixel(90, 140, 60));
  SvgCutOptions options;
  options.title = "Elephants";
  options.picture = &picture;
  const std::string path = testenv::NewDir("svg_big") + "/big.svg";
  ASSERT_TRUE(SaveSvgCut(cut, options, path.c_str()).Ok());
  const std::string svg = testenv::ReadText(path);
  EXPECT_NE(svg.find("data:image/jpeg;base64,/9j/"), std::string::npos);
  auto shown = Rasterise(svg, "big");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 2000);
  // The picture lies under the lines: a point inside a piece shows its colour.
  const gfx::Pixel p = shown->Get(25, 25);
  EXPECT_NEAR(gfx::GreenOf(p), 140, 8);
}

TEST(OutlineTrace, LoopsOfAShapeWithAHoleAndADiagonalTouch) {
  // 5 x 5: a ring around a hole, and a lone pixel touching the ring only at a corner.
  const char* rows[] = {"###..", "#.#..", "###..", "...#.", "....."};
  const OutlineLoops loops = TraceOutline(5, 5, [&](int x, int y) { return rows[y][x] == '#'; });
  ASSERT_EQ(loops.size(), 3u);
  // The ring's outside, its hole and the lone pixel: 4 corners each.
  for (const auto& loop : loops) EXPECT_EQ(loop.size(), 4u);
}

}  // namespace
