/*
 * Tests how a background's colour, tint and texture are read from settings, recoloured and
 * painted, and how the piece reveal effects draw. Most cases set up a Background, paint it into an
 * off-screen surface and compare single pixels with the decoded texture or an expected colour. The
 * texture folder, the settings and the list of error boxes are shared by all Background objects,
 * so the fixture prepares them before each of its tests and checks the error boxes afterwards. The
 * seam check reads the shipped textures from the source tree, while the fixture's tests write
 * small pictures into a folder of their own.
 */
#include "engine/render/background.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dc.h"
#include "puzzle/jpegcodec.h"
#include "support/testenv.h"

namespace {

// Answers null when the file cannot be decoded. The pixels are cloned because the bitmap that
// holds them goes away on return.
std::unique_ptr<gfx::Surface> DecodeFile(const std::string& path) {
  File file(path.c_str());
  std::unique_ptr<BmpMem> bmp;
  Status st = DecodeJpegFromStream(&bmp, file, 0, kJpegFullColour, 0, nullptr, nullptr, nullptr);
  if (st.Failed() || !bmp) {
    st.Take();
    return nullptr;
  }
  return bmp->Surface()->Clone();
}

// Writes a gradient in which each pixel has its own colour, so a tile shifted by one pixel shows.
// The steps keep channels within a byte up to 6 by 4 pixels: x = 5 gives 250 and y = 3 gives 240.
// JPEG is lossy, so tests compare with the decoded texture, not with these formulas. A failed
// assertion here ends this helper, not the calling test.
void WriteJpeg(const std::string& path, int w, int h) {
  auto bmp = std::make_unique<BmpMem>(gfx::Surface::Create(w, h, 32));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) bmp->Surface()->Set(x, y, gfx::MakePixel(x * 50, y * 80, 120));
  File file(path.c_str());
  ASSERT_TRUE(EncodeJpegToStream(*bmp, nullptr, file, 0, 95, 0, nullptr).Ok());
}

// Sums the absolute differences of the three channels, from 0 for equal colours to 765 between
// black and white.
int Diff(gfx::Pixel a, gfx::Pixel b) {
  return std::abs(gfx::RedOf(a) - gfx::RedOf(b)) + std::abs(gfx::GreenOf(a) - gfx::GreenOf(b)) +
         std::abs(gfx::BlueOf(a) - gfx::BlueOf(b));
}

// Gives each test an empty texture folder and fails any test that leaves an error box behind.
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testenv::NewDir("textures");
    Background::SetTextureFolder(dir_.c_str());
    Settings().Open("Qvdl", false);
    // Boxes left by earlier tests would otherwise be blamed on this one in TearDown.
    testenv::ClearErrorBoxes();
  }
  void TearDown() override {
    Background::SetTextureFolder("");
    // A test that provokes an error box on purpose must clear it before it ends. The message is
    // read only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(testenv::ErrorBoxes().empty()) << testenv::ErrorBoxes().front();
  }

  // Paints onto a fresh surface of the window's size. A null area means the whole window; the size
  // is handed to the background on each call, so callers may change it between paints.
  std::unique_ptr<gfx::Surface> Paint(Background& bk, int w, int h, const Rect* area,
                                      int mode = kBkPaintScreen) {
    auto s = gfx::Surface::Create(w, h, 32);
    // Magenta marks the pixels the paint did not reach; the tests look for it outside the area.
    s->Fill(gfx::MakePixel(255, 0, 255));
    gfx::Dc dc(s.get());
    bk.SetWindowSize(w, h);
    bk.PaintBackgroundRect(dc, mode, area);
    return s;
  }

  std::string dir_;
};

// Tiled over a board, a texture's right edge meets its left one and its bottom meets its top:
// the colour steps across those seams must look like the steps inside the picture.
TEST(BackgroundTextures, EachShippedTextureTilesWithoutASeam) {
  std::string folder = std::string(QV_SOURCE_DIR) + "/data/textures/";
  for (const char* name : {"tex_0.jpg", "tex_1.jpg", "tex_2.jpg", "tex_3.jpg", "tex_4.jpg"}) {
    auto t = DecodeFile(folder + name);
    ASSERT_TRUE(t) << name;
    const int w = t->Width(), h = t->Height();
    double across_seam = 0, across_inside = 0, down_seam = 0, down_inside = 0;
    for (int y = 0; y < h; y++) {
      // In a tiled board the last column stands directly left of the next tile's first column, so
      // these two are neighbours.
      across_seam += Diff(t->Get(w - 1, y), t->Get(0, y));
      for (int x = 1; x < w; x++) across_inside += Diff(t->Get(x - 1, y), t->Get(x, y));
    }
    for (int x = 0; x < w; x++) {
      down_seam += Diff(t->Get(x, h - 1), t->Get(x, 0));
      for (int y = 1; y < h; y++) down_inside += Diff(t->Get(x, y - 1), t->Get(x, y));
    }
    // Turns the sums into means per pixel pair: each row has one pair across the seam but w - 1
    // pairs inside, and the same holds for columns with h - 1.
    across_seam /= h;
    down_seam /= w;
    across_inside /= double(h) * (w - 1);
    down_inside /= double(w) * (h - 1);
    // The seam may be 30 percent rougher than the inside plus one unit: with an inside mean of 10,
    // up to 14 passes. The extra unit keeps very smooth textures from failing on tiny differences.
    EXPECT_LE(across_seam, 1.3 * across_inside + 1) << name << " left-right seam";
    EXPECT_LE(down_seam, 1.3 * down_inside + 1) << name << " top-bottom seam";
  }
  BmpMem picture;
  File bmp((folder + "picclr.bmp").c_str());
  ASSERT_TRUE(picture.ReadBmp(bmp, 0).Ok());
  EXPECT_GE(picture.Width(), 128);
}

TEST(BackgroundColours, RecolourSettingsAndEffectiveColour) {
  auto s = gfx::Surface::Create(2, 1, 32);
  s->Set(0, 0, gfx::MakePixel(200, 100, 0));  // grey level 100
  s->Set(1, 0, gfx::MakePixel(255, 255, 255));
  Background::Recolour(*s, kBackgroundWhite, kBackgroundTint);
  // The tint weighs more the darker the pixel: level 100 gains 73 green and 140 blue over its base
  // of 99, while the white pixel below gains nothing and stays grey.
  EXPECT_EQ(s->Get(0, 0), gfx::MakePixel(99, 99 + 73, 99 + 140));
  EXPECT_EQ(s->Get(1, 0), gfx::MakePixel(254, 254, 254));

  struct Case {
    const char* value;
    bool ok;
    gfx::Colour colour;
    uint32_t tint;
    const char* texture;
  };
  // Numbers may be hexadecimal or decimal, and -1 wraps to 0xFFFFFFFF, the value of kNoTint. A
  // colour alone is enough: tint and texture then come out as none. A bare 0x or a word is
  // refused.
  const Case cases[] = {
      {"0xFFFFFF,0xFFFFFFFF,tex_3.jpg", true, 0xFFFFFF, kNoTint, "tex_3.jpg"},
      {"0x102030,0xE67900,", true, 0x102030, 0xE67900, ""},
      {"255,-1,wood.jpg", true, 255, kNoTint, "wood.jpg"},
      {"0xa0b0c0", true, 0xA0B0C0, kNoTint, ""},
      {"0x,0x1,x", false, 0, 0, ""},
      {"green,0,x", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    gfx::Colour colour = 0;
    uint32_t tint = 0;
    VString texture;
    ASSERT_EQ(Background::ParseSetting(c.value, &colour, &tint, &texture), c.ok) << c.value;
    // After a refusal the outputs are not compared, so their contents are left open here.
    if (!c.ok) continue;
    EXPECT_EQ(colour, c.colour) << c.value;
    EXPECT_EQ(tint, c.tint) << c.value;
    EXPECT_STREQ(texture, c.texture) << c.value;
  }
  EXPECT_STREQ(Background::FormatSetting(0xFFFFFF, kNoTint, "tex_0.jpg"),
               "0xFFFFFF,0xFFFFFFFF,tex_0.jpg");
  // Numbers are written without padding, and the last comma stays even when there is no texture.
  EXPECT_STREQ(Background::FormatSetting(0, 0xE67900, ""), "0x0,0xE67900,");

  Background bk;
  bk.SetColours(gfx::Rgb(200, 100, 0), gfx::Rgb(0, 50, 255), 0);
  EXPECT_TRUE(bk.Recolouring());
  // The effective colour is the mean of colour and tint per channel, rounded down: (200 + 0) / 2 =
  // 100, (100 + 50) / 2 = 75, (0 + 255) / 2 = 127.
  EXPECT_EQ(bk.EffectiveColour(), gfx::Rgb(100, 75, 127));
  bk.SetColours(gfx::Rgb(200, 100, 0), kNoTint, 0);
  EXPECT_EQ(bk.EffectiveColour(), gfx::Rgb(200, 100, 0));
  // A shallow display shows one blended colour and no texture.
  bk.SetDisplayBits(8);
  bk.SetColours(kBackgroundWhite, kBackgroundTint, 0);
  // Here Colour() itself returns the blend, so nothing is left to recolour.
  EXPECT_EQ(bk.Colour(), gfx::Rgb(127, 188, 242));
  EXPECT_FALSE(bk.Recolouring());
  EXPECT_FALSE(bk.Flags() & kBkTexture);
}

TEST_F(BackgroundTest, MissingTextureFallsBackToTex0ThenTheFirstTextureThenSolid) {
  WriteJpeg(dir_ + "/tex_0.jpg", 4, 4);
  // Texture 7 is written before 5, so a fallback that took the files in order of creation would
  // fail the second step.
  WriteJpeg(dir_ + "/tex_7.jpg", 4, 4);
  WriteJpeg(dir_ + "/tex_5.jpg", 4, 4);
  struct Step {
    const char* remove;
    const char* want;  // empty: solid colour
  };
  // The steps build on each other: each removes one more file, until the folder is empty.
  const Step steps[] = {{nullptr, "tex_0.jpg"},
                        {"tex_0.jpg", "tex_5.jpg"},
                        {"tex_5.jpg", "tex_7.jpg"},
                        {"tex_7.jpg", ""}};
  for (const Step& s : steps) {
    if (s.remove) std::remove((dir_ + "/" + s.remove).c_str());
    Background bk;
    bk.SetColours(kBackgroundWhite, kNoTint, 0);
    // No tex_9.jpg exists in any step, yet the call must succeed, even when it ends with a solid
    // colour.
    ASSERT_TRUE(bk.SetTexture("tex_9.jpg", false).Ok());
    std::string want = *s.want ? dir_ + "/" + s.want : "";
    EXPECT_EQ(std::string(bk.TexturePath()), want);
    EXPECT_EQ((bk.Flags() & kBkTexture) != 0, *s.want != 0) << s.want;
  }
  // A texture file that is not a picture leaves the solid colour and says why.
  testenv::WriteText(dir_ + "/tex_0.jpg", "not a picture");
  Background bk;
  bk.SetWindowSize(8, 8);
  bk.SetColours(gfx::Rgb(10, 20, 30), kNoTint, 0);
  Status st = bk.SetTexture("tex_0.jpg", false);
  EXPECT_TRUE(st.Failed());
  st.Take();
  EXPECT_FALSE(bk.Flags() & kBkTexture);
  auto s = Paint(bk, 8, 8, nullptr);
  EXPECT_EQ(s->Get(7, 7), gfx::PixelOf(gfx::Rgb(10, 20, 30)));
  // Found by the defaults, the damaged texture is reported once, at the first paint.
  Background defaults;
  // Loading picks the damaged tex_0.jpg but reports nothing yet; the box comes with the first
  // paint, and the second paint must not add another.
  defaults.LoadBackground("puzz", true);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  Paint(defaults, 8, 8, nullptr);
  Paint(defaults, 8, 8, nullptr);
  EXPECT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_FALSE(defaults.Flags() & kBkTexture);
  // The expected box has to go, or TearDown would fail the test.
  testenv::ClearErrorBoxes();
}

TEST_F(BackgroundTest, SettingsOfEachWindowRoundTripAndDefaultsApply) {
  WriteJpeg(dir_ + "/tex_0.jpg", 4, 4);
  WriteJpeg(dir_ + "/tex_2.jpg", 4, 4);
  Settings().Set("Bkg", "box3", "0x102030,0xFFFFFFFF,tex_2.jpg");
  Settings().Set("Bkg", "crea", "0xC0C0C0,0x000080,");
  // An empty value counts as no setting, so this window and the next take their defaults.
  Settings().Set("Bkg", "puzz", "");
  Settings().Set("Bkg", "nopuz", "");

  Background box;
  box.LoadBackground("box3", false);
  EXPECT_EQ(box.Colour(), 0x102030u);
  EXPECT_EQ(box.Tint(), kNoTint);
  EXPECT_TRUE(box.Flags() & kBkTexture);
  EXPECT_EQ(std::string(box.TexturePath()), dir_ + "/tex_2.jpg");
  box.SetColours(0xABCDEF, 0x123456, 0);
  box.SaveBackground();
  // Saving uses the name given to LoadBackground and stores the bare texture name, not its full
  // path, along with the new colours.
  EXPECT_STREQ(Settings().Get("Bkg", "box3"), "0xABCDEF,0x123456,tex_2.jpg");
  Background again;
  again.LoadBackground("box3", false);
  EXPECT_EQ(again.Colour(), 0xABCDEFu);
  EXPECT_EQ(again.Tint(), 0x123456u);

  Background crea;
  crea.LoadBackground("crea", false);  // two colours, no texture: solid
  EXPECT_FALSE(crea.Flags() & kBkTexture);

  Background puzz;
  puzz.LoadBackground("puzz", false);
  EXPECT_EQ(puzz.Colour(), kBackgroundWhite);
  EXPECT_EQ(puzz.Tint(), kBackgroundTint);
  EXPECT_TRUE(puzz.Flags() & kBkFromDefaults);
  EXPECT_STREQ(puzz.TextureName(), "tex_0.jpg");
  box.LoadBackground("box3", true);  // a reset ignores the setting
  EXPECT_EQ(box.Tint(), kBackgroundTint);

  Background nopuz;
  // This window's defaults have no texture, although tex_0.jpg is there to be found.
  nopuz.LoadBackground("nopuz", false);
  EXPECT_FALSE(nopuz.Flags() & kBkTexture);
}

TEST_F(BackgroundTest, PaintingTilesStretchesAndFillsExactlyTheArea) {
  // Five does not divide the window width of 16, so the last tile in each row is cut.
  WriteJpeg(dir_ + "/tex_0.jpg", 5, 3);
  Background bk;
  bk.SetWindowSize(16, 12);
  bk.SetColours(kBackgroundWhite, kNoTint, 0);
  ASSERT_TRUE(bk.SetTexture("tex_0.jpg", false).Ok());
  ASSERT_TRUE(bk.Texture());
  const gfx::Surface& tex = *bk.Texture();
  const gfx::Pixel kUntouched = gfx::MakePixel(255, 0, 255);

  Rect area{3, 2, 10, 6};
  auto tiled = Paint(bk, 16, 12, &area);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 16; x++) {
      // Tiles are counted from the window's corner, not the area's: the area's first pixel (3, 2)
      // must show texture pixel (3, 2), not (0, 0). Partial repaints would otherwise not line up
      // with what is already on screen.
      gfx::Pixel want = area.Contains(x, y) ? tex.Get(x % 5, y % 3) : kUntouched;
      ASSERT_EQ(tiled->Get(x, y), want) << x << "," << y;
    }
  // An area reaching past the window is cut at its edge.
  Rect past{-4, -4, 100, 100};
  auto whole = Paint(bk, 16, 12, &past);
  // Window pixel (15, 11) falls on texture pixel (15 % 5, 11 % 3) = (0, 2).
  EXPECT_EQ(whole->Get(15, 11), tex.Get(0, 2));

  // Stretched: a partial repaint gives the same pixels as the whole window's paint.
  bk.SetStretch(true);
  auto full = Paint(bk, 16, 12, nullptr);
  auto part = Paint(bk, 16, 12, &area);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 16; x++)
      ASSERT_EQ(part->Get(x, y), area.Contains(x, y) ? full->Get(x, y) : kUntouched)
          << x << "," << y;
  EXPECT_EQ(full->Get(0, 0), tex.Get(0, 0));

  // Recoloured, the texture on screen is the recoloured picture.
  bk.SetStretch(false);
  bk.SetColours(kBackgroundWhite, kBackgroundTint, 0);
  ASSERT_TRUE(bk.SetTexture("tex_0.jpg", true).Ok());
  auto plain = DecodeFile(dir_ + "/tex_0.jpg");
  Background::Recolour(*plain, kBackgroundWhite, kBackgroundTint);
  auto recoloured = Paint(bk, 16, 12, nullptr);
  // Pixel (7, 4) lies in the second tile both ways: 7 % 5 = 2 and 4 % 3 = 1.
  EXPECT_EQ(recoloured->Get(7, 4), plain->Get(2, 1));

  // Solid colour.
  bk.SetColours(gfx::Rgb(1, 2, 3), kNoTint, 0);
  bk.SetTexture("", true).Take();
  auto solid = Paint(bk, 16, 12, &area);
  EXPECT_EQ(solid->Get(3, 2), gfx::PixelOf(gfx::Rgb(1, 2, 3)));
  EXPECT_EQ(solid->Get(2, 2), kUntouched);
}

TEST_F(BackgroundTest, AssemblyOutlineShowsOnScreenOnlyAndContrastsWithTheBackground) {
  Background bk;
  Rect assembly{10, 10, 20, 20};
  bk.SetAssemblyOutline(&assembly);
  struct Case {
    gfx::Colour colour;
    int mode;
    bool no_outline;
    gfx::Colour ink;  // at the frame's top-left pixel
  };
  // A light background gets dark ink and a dark one white; middle grey gets dots of black and
  // white, since neither alone would stand out much. Where no outline is due, the expected ink is
  // the background itself.
  const Case cases[] = {
      {kBackgroundWhite, kBkPaintScreen, false, gfx::Rgb(64, 64, 64)},
      {gfx::Rgb(0, 0, 60), kBkPaintScreen, false, kBackgroundWhite},
      {gfx::Rgb(128, 128, 128), kBkPaintScreen, false, gfx::Rgb(0, 0, 0)},  // dotted
      {kBackgroundWhite, kBkPaintPrint, false, kBackgroundWhite},
      {kBackgroundWhite, kBkPaintScreen, true, kBackgroundWhite},
  };
  for (const Case& c : cases) {
    bk.SetColours(c.colour, kNoTint, 0);
    bk.SetNoOutline(c.no_outline);
    auto s = Paint(bk, 40, 40, nullptr, c.mode);
    // The frame lies outside the assembly area: its corner is at (8, 8), two pixels before the
    // area's (10, 10).
    EXPECT_EQ(s->Get(8, 8), gfx::PixelOf(c.ink)) << c.colour << " mode " << c.mode;
    EXPECT_EQ(s->Get(20, 20), gfx::PixelOf(c.colour)) << "inside";
  }
  bk.SetColours(gfx::Rgb(128, 128, 128), kNoTint, 0);
  // The last case left the outline switched off on this same object.
  bk.SetNoOutline(false);
  auto dotted = Paint(bk, 40, 40, nullptr);
  // Two pixels along from the black corner dot the pattern is white.
  EXPECT_EQ(dotted->Get(10, 8), gfx::PixelOf(kBackgroundWhite));
}

TEST(BackgroundReveal, EffectsDrawOnlyInsideThePieceAndStayInsideTheSheets) {
  // Sheets of 4 x 4: the piece is the left half (mask black there), its picture red.
  auto image = gfx::Surface::Create(4, 4, 32);
  auto mask = gfx::Surface::Create(4, 4, 1);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      bool inside = x < 2;
      // A set mask bit means outside the piece, a clear one inside.
      mask->SetBit(x, y, !inside);
      image->Set(x, y, inside ? gfx::MakePixel(200, 0, 0) : 0);
    }
  const gfx::Colour kBlue = gfx::Rgb(0, 0, 200);
  struct Case {
    const char* name;
    std::unique_ptr<PieceEffect> effect;
    gfx::Colour inside;
  };
  // Fade runs from 0, board only, to 256, picture only: at 128 red is 200 * 128 / 256 = 100 and
  // the board's blue also 100. The silhouette's number works from its flat colour towards the
  // picture, so its half case mixes green with red and keeps no blue from the board.
  Case cases[] = {
      {"fade none", std::make_unique<RevealFade>(0), kBlue},
      {"fade half", std::make_unique<RevealFade>(128), gfx::Rgb(100, 0, 100)},
      {"fade full", std::make_unique<RevealFade>(256), gfx::Rgb(200, 0, 0)},
      {"silhouette", std::make_unique<RevealSilhouette>(gfx::Rgb(0, 200, 0), 0),
       gfx::Rgb(0, 200, 0)},
      {"silhouette half", std::make_unique<RevealSilhouette>(gfx::Rgb(0, 200, 0), 128),
       gfx::Rgb(100, 100, 0)},
  };
  for (Case& c : cases) {
    auto board = gfx::Surface::Create(8, 8, 32);
    board->Fill(gfx::PixelOf(kBlue));
    gfx::Dc dc(board.get());
    // With the sheets placed from their corner at (2, 2), board pixel (3, 5) reads sheet pixel (1,
    // 3), inside the piece, and (4, 2) reads (2, 0), outside it.
    c.effect->DrawPiece(dc, gfx::Box::Xywh(2, 2, 4, 4), *image, *mask, {0, 0});
    EXPECT_EQ(board->Get(2, 2), gfx::PixelOf(c.inside)) << c.name;
    EXPECT_EQ(board->Get(3, 5), gfx::PixelOf(c.inside)) << c.name;
    EXPECT_EQ(board->Get(4, 2), gfx::PixelOf(kBlue)) << c.name << ": outside the piece";
    // A place in the sheets that runs past them draws only what lies inside.
    c.effect->DrawPiece(dc, gfx::Box::Xywh(0, 0, 8, 8), *image, *mask, {-2, 3});
    // Board pixel (0, 0) maps to sheet pixel (-2, 3), left of the sheet, so it must stay blue.
    EXPECT_EQ(board->Get(0, 0), gfx::PixelOf(kBlue)) << c.name;
  }
}

}  // namespace
