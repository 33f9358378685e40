/*
 * Draws small shapes through a Dc and compares the surface, turned into text by Ascii, with a
 * picture written in the source. The Shapes test walks the kCases table and gives each case a
 * fresh white surface and Dc, so no pen, clip or origin carries over to the next. Two further
 * tests cover a 1-bit surface and the stack of saved Dc states. Boxes are left, top, right,
 * bottom, with the right and bottom edges outside.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/dc.h"

namespace gfx {
namespace {

// These must stay constexpr, since Ascii uses them as case labels.
constexpr Colour kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);

// The surface as text, one line per row: '.' white, '#' black, 'r', 'g', 'b', else '?'.
std::string Ascii(const Surface& s) {
  std::string out;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      switch (ColourOf(s.Get(x, y))) {
        case 0xFFFFFF:
          out += '.';
          break;
        case 0:
          out += '#';
          break;
        case kRed:
          out += 'r';
          break;
        case kGreen:
          out += 'g';
          break;
        case kBlue:
          out += 'b';
          break;
        default:
          out += '?';
      }
    }
    out += '\n';
  }
  return out;
}

struct Case {
  const char* name;
  int w, h;
  void (*draw)(Dc&);
  const char* want;
};

const Case kCases[] = {
    {"line leaves out its last point", 7, 3, [](Dc& dc) { dc.Line(0, 0, 6, 2); },
     "##.....\n"
     "..###..\n"
     ".....#.\n"},
    {"rectangle: outline inside, brush within", 7, 5,
     [](Dc& dc) {
       dc.SetBrush(Brush::Solid(kRed));
       dc.Rectangle({1, 0, 7, 5});
     },
     ".######\n"
     ".#rrrr#\n"
     ".#rrrr#\n"
     ".#rrrr#\n"
     ".######\n"},
    {"wide pen stays inside the box", 6, 6,
     [](Dc& dc) {
       dc.SetPen(Pen::Solid(kBlue, 2));
       dc.SetBrush(Brush::Hollow());
       dc.Rectangle({0, 0, 6, 6});
     },
     "bbbbbb\n"
     "bbbbbb\n"
     "bb..bb\n"
     "bb..bb\n"
     "bbbbbb\n"
     "bbbbbb\n"},
    {"dotted pen, opaque gaps", 8, 2,
     [](Dc& dc) {
       dc.SetPen(Pen::Dotted(kRed));
       dc.SetBackColour(kBlue);
       // Opaque mode fills the gaps with the back colour, so this row has no white; the
       // transparent line below leaves its gaps alone.
       dc.Line(0, 0, 8, 0);
       dc.SetBackMode(BackMode::kTransparent);
       dc.Line(1, 1, 8, 1);
     },
     "rbrbrbrb\n"
     ".r.r.r.r\n"},
    {"3-D frame", 6, 5,
     [](Dc& dc) {
       // The top right and bottom left corners of both rings take the second colour, here blue.
       dc.Frame3D({0, 0, 6, 5}, 2, kGreen, kBlue);
     },
     "gggggb\n"
     "ggggbb\n"
     "gg..bb\n"
     "gbbbbb\n"
     "bbbbbb\n"},
    {"checker brush follows the brush origin", 6, 2,
     [](Dc& dc) {
       dc.SetBrush(Brush::Checker());
       dc.SetTextColour(kRed);
       dc.SetBackColour(kGreen);
       dc.FillBox({0, 0, 3, 2}, dc.GetBrush());
       // Moving the origin by one shifts the pattern: at x = 3 the first row would be red with the
       // old origin and is green with the new one.
       dc.SetBrushOrigin({1, 0});
       dc.FillBox({3, 0, 6, 2}, dc.GetBrush());
     },
     "grggrg\n"
     "rgrrgr\n"},
    {"origin, clip and base clip", 7, 4,
     [](Dc& dc) {
       const Region base(Box{0, 0, 6, 4});
       // The base clip is in surface coordinates, and the origin set later does not move it. The
       // fill starts at surface column 1 and the base cuts it off before column 6; the excluded
       // box lands on the single pixel (3, 1).
       dc.SetBaseClip(&base);
       dc.SetOrigin({2, 1});
       dc.ExcludeClip({1, 0, 2, 1});
       dc.FillBox({-1, 0, 6, 2}, kRed);
     },
     ".......\n"
     ".rr.rr.\n"
     ".rrrrr.\n"
     ".......\n"},
    // Painted twice, a corner would be white again.
    {"xor polyline paints its corners once", 5, 4,
     [](Dc& dc) {
       dc.SetPen(Pen::Solid(0xFFFFFF));
       // White xor white gives black, so the lines show as '#'. The last point, (0, 3), is left
       // out.
       dc.SetDrawMode(DrawMode::kXor);
       const Pt pts[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
       dc.Polyline(pts);
     },
     "#####\n"
     "....#\n"
     "....#\n"
     ".####\n"},
    {"polygon: fill and closed outline", 6, 5,
     [](Dc& dc) {
       dc.SetBrush(Brush::Solid(kGreen));
       // The points themselves lie on the outline, so x = 5 is painted, unlike the right edge of a
       // Rectangle.
       const Pt pts[] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
       dc.Polygon(pts);
     },
     "######\n"
     "#gggg#\n"
     "#gggg#\n"
     "#gggg#\n"
     "######\n"},
    {"ellipse", 7, 7,
     [](Dc& dc) {
       dc.SetBrush(Brush::Solid(kRed));
       dc.Ellipse({0, 0, 7, 7});
     },
     "..###..\n"
     ".#rrr#.\n"
     "#rrrrr#\n"
     "#rrrrr#\n"
     "#rrrrr#\n"
     ".#rrr#.\n"
     "..###..\n"},
    {"rounded rectangle", 8, 6,
     [](Dc& dc) {
       dc.SetBrush(Brush::Solid(kBlue));
       dc.RoundRect({0, 0, 8, 6}, 4, 4);
     },
     ".######.\n"
     "#bbbbbb#\n"
     "#bbbbbb#\n"
     "#bbbbbb#\n"
     "#bbbbbb#\n"
     ".######.\n"},
    {"frame, invert and pixels", 5, 4,
     [](Dc& dc) {
       dc.FrameBox({0, 0, 5, 4}, Brush::Solid(kRed));
       dc.InvertBox({1, 1, 3, 2});
       dc.IntersectClip({0, 0, 4, 4});
       dc.SetPixel(3, 2, kBlue);
       dc.SetPixel(4, 2, kBlue);  // clipped away
     },
     "rrrrr\n"
     "r##.r\n"
     "r..br\n"
     "rrrrr\n"},
};

TEST(GfxDraw, Shapes) {
  for (const Case& c : kCases) {
    auto s = Surface::Create(c.w, c.h, 32);
    s->Fill(0xFFFFFF);
    Dc dc(s.get());
    c.draw(dc);
    EXPECT_EQ(Ascii(*s), c.want) << c.name;
  }
}

// Shapes on a 1-bit surface: colours become the nearer of black and white.
TEST(GfxDraw, OnMonoSurface) {
  auto s = Surface::Create(5, 3, 1);
  Dc dc(s.get());
  dc.FillBox({0, 0, 5, 3}, Rgb(250, 250, 250));
  dc.SetBrush(Brush::Solid(Rgb(20, 20, 20)));
  dc.SetPen(Pen::None());
  dc.Rectangle({1, 1, 4, 2});
  EXPECT_EQ(Ascii(*s),
            ".....\n"
            ".###.\n"
            ".....\n");
}

TEST(GfxDraw, SaveAndRestore) {
  auto s = Surface::Create(4, 4, 32);
  Dc dc(s.get());
  dc.SetTextColour(kRed);
  dc.IntersectClip({0, 0, 2, 2});
  EXPECT_EQ(dc.Save(), 1);
  dc.SetTextColour(kGreen);
  dc.SetPen(Pen::Solid(kBlue, 3));
  dc.SetClip(nullptr);
  dc.SetBrushOrigin({3, 3});
  EXPECT_EQ(dc.Save(), 2);
  dc.SetBackMode(BackMode::kTransparent);
  EXPECT_EQ(dc.Save(), 3);
  // A positive number names a level returned by Save, and -1 means the newest one. Restoring level
  // 2 also uses it up, so the second Restore(2) fails and only level 1 is left for Restore(-1).
  EXPECT_TRUE(dc.Restore(2));  // back to the state saved second, dropping the third
  EXPECT_EQ(dc.GetBackMode(), BackMode::kOpaque);
  EXPECT_EQ(dc.TextColour(), kGreen);
  EXPECT_FALSE(dc.Restore(2));
  EXPECT_TRUE(dc.Restore(-1));
  EXPECT_EQ(dc.TextColour(), kRed);
  EXPECT_EQ(dc.GetPen(), Pen());
  EXPECT_EQ(dc.BrushOrigin(), (Pt{0, 0}));
  EXPECT_EQ(dc.ClipBounds(), (Box{0, 0, 2, 2}));
  EXPECT_FALSE(dc.Restore(-1));
  EXPECT_FALSE(dc.Restore(0));
  EXPECT_TRUE(dc.GetPixel(1, 1).has_value());
  // (2, 1) is on the 4 x 4 surface but outside the restored 2 x 2 clip, so reading it gives no
  // value.
  EXPECT_FALSE(dc.GetPixel(2, 1).has_value());
}

}  // namespace
}  // namespace gfx
