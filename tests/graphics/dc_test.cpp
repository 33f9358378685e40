/*
 * Tests fonts and drawing through DC, mostly by drawing on a small BmpMem and reading its pixels
 * back. Tiny pictures are turned into strings of letters by Row and compared with rows written out
 * in the test; the text styles are compared with a stored golden picture. DC borrows the bitmap's
 * own gfx::Dc, so one test also checks that its state is put back when the DC ends.
 */
#include "graphics/dc.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "support/golden.h"

namespace {

TEST(FontDesc, HeightAndSpec) {
  // The height is points times dpi over 72, rounded to the nearest whole number and negated: 8 at
  // 96 dpi gives 10.67 and so -11, while 8 at 300 gives 33.33 and so -33.
  struct Case {
    int points, dpi, height;
  } cases[] = {{8, 96, -11}, {10, 96, -13}, {12, 96, -16}, {9, 72, -9}, {8, 300, -33}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontDesc::Height(c.points, c.dpi), c.height) << c.points << "pt " << c.dpi << "dpi";
  }

  FontDesc d;
  d.face = "Arial";
  d.points = 10;
  struct Flags {
    unsigned flags;
    int weight;
    bool italic, underline, vertical, smooth;
  } flags[] = {
      {0, 400, false, false, false, false},
      {kFontThin, 100, false, false, false, false},
      {kFontBold | kFontItalic, 700, true, false, false, false},
      {kFontUnderline | kFontSmooth | 0x0008, 400, false, true, false, true},
      {kFontVertical, 400, false, false, true, false},
  };
  for (const Flags& f : flags) {
    d.flags = f.flags;
    // The request carries the size as a positive 13, although Height gives -13 for the same 10
    // points at 96 dpi.
    gfx::FontRequest s = d.Request(96);
    SCOPED_TRACE(f.flags);
    EXPECT_EQ(s.face, "Arial");
    EXPECT_EQ(s.pixels, 13);
    EXPECT_EQ(s.weight, f.weight);
    EXPECT_EQ(s.italic, f.italic);
    EXPECT_EQ(s.underline, f.underline);
    EXPECT_EQ(s.vertical, f.vertical);
    EXPECT_EQ(s.smooth, f.smooth);
  }
  d.flags = 0;
  // With no flags set, a turned baseline alone is enough to make the request vertical.
  d.escapement = 900;
  EXPECT_TRUE(d.Request(96).vertical);
}

TEST(DC, FontsAreSharedByDescription) {
  // The shared fonts outlive a single test, so they are dropped first; otherwise the count of 2
  // below could include fonts made elsewhere.
  ReleaseSharedObjects();
  FontDesc a;
  FontDesc b;
  b.flags = kFontBold;
  auto fa = SharedFont(a, 96);
  ASSERT_NE(fa, nullptr);
  EXPECT_EQ(SharedFont(a, 96), fa);
  EXPECT_NE(SharedFont(b, 96), fa);
  EXPECT_EQ(SharedFontCount(), 2);
  ReleaseSharedObjects();
  EXPECT_EQ(SharedFontCount(), 0);
}

// Rows of a tiny picture as letters, one per pixel, by a colour key.
std::string Row(const gfx::Surface& s, int y) {
  std::string out;
  for (int x = 0; x < s.Width(); ++x) {
    switch (s.Get(x, y)) {
      case 0xFFFFFF:
        out += 'W';
        break;
      case 0x808080:
        out += 'G';
        break;
      case 0x000000:
        out += 'K';
        break;
      case 0xFF0000:
        out += 'R';
        break;
      case 0x0000FF:
        out += 'B';
        break;
      default:
        // A colour outside the key becomes a question mark, so a wrong shade shows up in the
        // failed row and cannot pass for a known one.
        out += '?';
    }
  }
  return out;
}

TEST(DC, Frame3DRaisedAndSunken) {
  BmpMem bmp(nullptr, 6, 6);
  // A raised frame has white on the top and left and grey on the bottom and right, and grey owns
  // the two shared corners; a sunken one swaps the colours. Width 2 draws a second ring one pixel
  // further in, so row 1 reads W from the outer ring, WWW then G from the inner one, and G from
  // the outer.
  struct Case {
    bool raised;
    int width;
    const char* rows[6];
  } cases[] = {
      {true, 1, {"WWWWWG", "WKKKKG", "WKKKKG", "WKKKKG", "WKKKKG", "GGGGGG"}},
      {false, 1, {"GGGGGW", "GKKKKW", "GKKKKW", "GKKKKW", "GKKKKW", "WWWWWW"}},
      {true, 2, {"WWWWWG", "WWWWGG", "WWKKGG", "WWKKGG", "WGGGGG", "GGGGGG"}},
  };
  for (const Case& c : cases) {
    // Black wipes the previous case and makes pixels the frame leaves alone read as K.
    bmp.Surface()->Fill(0);
    {
      DC dc(bmp);
      dc.Frame3D(MakeRect(0, 0, 6, 6), c.raised, c.width);
    }
    for (int y = 0; y < 6; ++y) {
      EXPECT_EQ(Row(*bmp.Surface(), y), c.rows[y])
          << "raised " << c.raised << " width " << c.width << " row " << y;
    }
  }
}

TEST(DC, MaskedBlitKeepsTheBackgroundAroundTheShape) {
  // A 4 x 1 image (red, blue, black, black) through its mask (black, black, white, white).
  BmpMem image(nullptr, 4, 1);
  BmpMem mask(nullptr, 4, 1);
  const gfx::Pixel img[] = {0xFF0000, 0x0000FF, 0, 0};
  const gfx::Pixel msk[] = {0, 0, 0xFFFFFF, 0xFFFFFF};
  for (int x = 0; x < 4; ++x) {
    image.Row32(0)[x] = img[x];
    mask.Row32(0)[x] = msk[x];
  }
  BmpMem board(nullptr, 6, 1);
  board.Surface()->Fill(0x808080);
  {
    DC dc(board);
    // Black in the mask lets the image through and white keeps the board. Placed at x 1, the image
    // gives red at 1 and blue at 2; 3 and 4 stay grey under the white half, and 0 and 5 lie
    // outside it.
    dc.BlitMasked(MakeRect(1, 0, 4, 1), image, mask, 0, 0);
  }
  // Pixels are 0xRRGGBB: red shows as R, and the image's blue as B.
  EXPECT_EQ(Row(*board.Surface(), 0), "GRBGGG");
}

TEST(DC, PutsBackWhatItSelected) {
  BmpMem bmp(nullptr, 4, 4);
  // This is the same context the DC below works on, so values set here are the ones it has to
  // restore.
  gfx::Dc& g = bmp.Gdc();
  g.SetTextColour(0x123456);
  g.SetPen(gfx::Pen::Solid(0xABCDEF, 3));
  {
    DC dc(bmp);
    dc.SelectPen(0x0000FF);
    dc.SelectBrush(0xFF0000);
    dc.SetTextColour(0x00FF00);
    dc.SelectFont(FontDesc{});
    dc.ClipRect(MakeRect(0, 0, 1, 1));
    dc.Rectangle(MakeRect(0, 0, 4, 4));
  }
  EXPECT_EQ(g.TextColour(), 0x123456u);
  EXPECT_EQ(g.GetPen(), gfx::Pen::Solid(0xABCDEF, 3));
  EXPECT_EQ(g.Clip(), nullptr);
  // Only the clipped corner was drawn.
  EXPECT_EQ(bmp.Surface()->Get(0, 0), 0xFF0000u);  // the pen: colour 0x0000FF as a pixel
  EXPECT_EQ(bmp.Surface()->Get(1, 0), 0u);
}

TEST(DC, TextStylesGolden) {
  // Each cell shows one style: plain centred, shadow, outline, right and bottom, word wrap.
  BmpMem bmp(nullptr, 64, 60);
  bmp.Surface()->Fill(0xFFFFFF);
  {
    DC dc(bmp);
    FontDesc f;
    f.face = "Arial";
    f.points = 8;
    dc.SelectFont(f);
    dc.SetTextColour(gfx::Rgb(0, 0, 160));
    struct Cell {
      Rect r;
      const char* text;
      unsigned style;
    } cells[] = {
        {MakeRect(0, 0, 32, 15), "Ab", kStyleCentre | kStyleVCentre | kStyleSingleLine},
        {MakeRect(32, 0, 32, 15), "Ab", kStyleShadow | kStyleCentre | kStyleSingleLine},
        {MakeRect(0, 15, 32, 15), "Ab", kStyleOutline | kStyleCentre | kStyleVCentre},
        {MakeRect(32, 15, 32, 15), "Ab", kStyleRight | kStyleBottom | kStyleSingleLine},
        {MakeRect(0, 30, 64, 30), "wrap me now", kStyleWordWrap | kStyleCentre | kStyleVCentre},
    };
    for (const Cell& c : cells) {
      dc.FrameRect(c.r, gfx::Rgb(200, 200, 200));
      // DrawText returns a height, which must be positive for every style; the exact look is left
      // to the golden picture.
      int h = dc.DrawText(c.r, c.text, c.style, gfx::Rgb(255, 200, 0));
      EXPECT_GT(h, 0) << c.text;
    }
  }
  EXPECT_TRUE(testgolden::MatchesGolden(*bmp.Surface(), "graphics", "text_styles"));
}

TEST(DC, ShadowSitsOneDownAndRightOfTheInk) {
  // Plain (not smoothed) text in black with a red shadow: every ink pixel whose lower-right
  // neighbour is not ink has a red neighbour there, and red appears nowhere else.
  BmpMem bmp(nullptr, 40, 20);
  bmp.Surface()->Fill(0xFFFFFF);
  DC dc(bmp);
  dc.SelectFont(FontDesc{});
  dc.SetTextColour(0);
  dc.DrawText(MakeRect(2, 2, 36, 16), "Hi", kStyleShadow | kStyleSingleLine, 0x0000FF);
  const gfx::Surface& s = *bmp.Surface();
  int ink = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Exact comparison works only because the default font is not smoothed: blended edge pixels
      // would land in the last branch and fail.
      gfx::Pixel p = s.Get(x, y);
      if (p == 0) {
        ++ink;
        // The text rectangle spans x 2 to 37 and y 2 to 17, so for ink and shadow inside it both
        // diagonal neighbours lie on the 40 x 20 surface.
        gfx::Pixel below = s.Get(x + 1, y + 1);
        EXPECT_TRUE(below == 0 || below == 0xFF0000) << x << "," << y;
      } else if (p == 0xFF0000) {
        EXPECT_EQ(s.Get(x - 1, y - 1), 0u) << x << "," << y;
      } else {
        EXPECT_EQ(p, 0xFFFFFFu) << x << "," << y;
      }
    }
  }
  // Without this, a picture with no text at all would pass the loop above.
  EXPECT_GT(ink, 10);
}

}  // namespace
