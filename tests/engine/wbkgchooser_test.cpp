// The background chooser played with clicks on the headless back end: the setting it writes for
// each kind of choice, the colours it takes from the colour picture (checked against the
// picture file itself), its Default and Cancel, the remembered size of the colour picture, the
// one-colour form for the frame, and its picture.
#include "engine/dialogs/wbkgchooser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "dialog_fixture.h"
#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dc.h"
#include "support/golden.h"

namespace {

const std::string kTextures = std::string(QV_SOURCE_DIR) + "/data/textures";

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

class BkgChooserTest : public DialogTest {
 protected:
  void SetUp() override {
    Background::SetTextureFolder(kTextures.c_str());
    File file((kTextures + "/picclr.bmp").c_str());
    ASSERT_TRUE(picture.ReadBmp(file, 0).Ok());
  }
  void TearDown() override { Background::SetTextureFolder(""); }

  // The colour of the picture file at (x, y).
  gfx::Colour PictureColour(int x, int y) { return gfx::ColourOf(picture.Surface()->Get(x, y)); }

  // Runs fn once the input queued so far has been handled.
  void WhenSettled(std::function<void()> fn) {
    app->SetIdleRoutine([this, fn, done = false]() mutable {
      if (done || app->Wm().HasInput()) return;
      done = true;
      fn();
    });
  }

  static WBkgChooser& Chooser(GameDialog& d) { return static_cast<WBkgChooser&>(d); }
  void ClickTile(WBkgChooser& w, const char* texture) {
    for (int i = 0; i < w.TileCount(); i++) {
      if (std::string(w.TileTexture(i).c_str()) == texture) {
        Click(w.TileOnScreen(i));
        return;
      }
    }
    ADD_FAILURE() << "no tile of " << texture;
  }
  // A click on the colour picture at (x, y) of its area.
  void ClickPicture(WBkgChooser& w, int x, int y) {
    const Rect r = w.PictureOnScreen();
    hb->Click(r.x + x, r.y + y);
  }
  // The chooser's pixels at a point of the colour picture's area, as the screen shows them.
  gfx::Colour ShownAt(WBkgChooser& w, int x, int y) {
    app->Wm().UpdateAll();
    const Rect r = w.PictureOnScreen();
    auto s = app->Wm().Grab(gfx::Box::Xywh(r.x + x, r.y + y, 1, 1));
    return s ? gfx::ColourOf(s->Get(0, 0)) : 0xFFFFFFFFu;
  }

  // A background of a 64 x 64 window, painted.
  static std::unique_ptr<gfx::Surface> Painted(Background& bk) {
    auto s = gfx::Surface::Create(64, 64, 32);
    gfx::Dc dc(s.get());
    bk.SetWindowSize(64, 64);
    bk.PaintBackgroundRect(dc, kBkPaintScreen, nullptr);
    return s;
  }
  static bool SamePixels(const gfx::Surface& a, const gfx::Surface& b) {
    for (int y = 0; y < a.Height(); y++)
      for (int x = 0; x < a.Width(); x++)
        if (a.Get(x, y) != b.Get(x, y)) return false;
    return true;
  }

  BmpMem picture;
};

// A texture with a light and a dark colour clicked in the colour picture: the setting holds
// exactly those colours of the picture file and the texture's name, and a background loaded
// from it paints like the one the chooser set.
TEST_F(BkgChooserTest, TextureWithTwoColoursFromThePicture) {
  Background bk;
  bk.LoadBackground("puzz", false);
  // A light yellow from the top of the picture and a deep blue from its lower half.
  const gfx::Colour light = PictureColour(60, 12), dark = PictureColour(180, 120);
  ASSERT_GT(gfx::RedOf(gfx::PixelOf(light)), 200);
  ASSERT_LT(gfx::RedOf(gfx::PixelOf(dark)) + gfx::GreenOf(gfx::PixelOf(dark)), 100);
  OnDialog([&](GameDialog& d) {
    WBkgChooser& w = Chooser(d);
    ClickTile(w, "tex_2.jpg");
    ClickPicture(w, 60, 12);
    ClickControl(w, WBkgChooser::kIdDark);
    ClickPicture(w, 180, 120);
    WhenSettled([&] {
      EXPECT_EQ(w.Light(), light);
      EXPECT_EQ(w.Dark(), dark);
      // What the picture shows where it was clicked is the colour taken.
      EXPECT_EQ(ShownAt(w, 180, 120), dark);
      ClickControl(w, 1);
    });
  });
  ASSERT_TRUE(RunBackgroundChooser(nullptr, bk));
  EXPECT_EQ(std::string(Settings().Get("Bkg", "puzz").c_str()),
            Hex(light) + "," + Hex(dark) + ",tex_2.jpg");
  EXPECT_EQ(bk.Colour(), light);
  EXPECT_EQ(bk.Tint(), dark);
  EXPECT_TRUE(bk.Recolouring());

  Background again;
  again.LoadBackground("puzz", false);
  EXPECT_EQ(again.Colour(), light);
  EXPECT_EQ(again.Tint(), dark);
  EXPECT_STREQ(again.TextureName(), "tex_2.jpg");
  EXPECT_TRUE(SamePixels(*Painted(bk), *Painted(again)));
}

// The other kinds of choice, each from a recoloured default background: the value written and
// what a background loaded from it shows.
TEST_F(BkgChooserTest, OwnColoursSolidColourAndDefault) {
  const gfx::Colour red = PictureColour(2, 40);
  struct Case {
    const char* name;
    const char* setting_before;  // "" for none
    std::function<void(WBkgChooser&)> play;
    std::string value;
    bool texture;
    bool recolouring;
  } cases[] = {
      {"own colours", "",
       [this](WBkgChooser& w) {
         ClickTile(w, "tex_1.jpg");
         ClickControl(w, WBkgChooser::kIdNoRecolour);
       },
       "0xFFFFFF,0xFFFFFFFF,tex_1.jpg", true, false},
      {"solid colour", "",
       [this](WBkgChooser& w) {
         ClickTile(w, "");
         ClickPicture(w, 2, 40);
       },
       Hex(red) + ",0xFFFFFFFF,", false, false},
      {"default", "0x123456,0xFFFFFFFF,",
       [this](WBkgChooser& w) { ClickControl(w, WBkgChooser::kIdDefault); },
       "0xFFFFFF,0xE67900,tex_0.jpg", true, true},
  };
  for (const Case& c : cases) {
    Settings().Set("Bkg", "box3", c.setting_before);
    Background bk;
    bk.LoadBackground("box3", false);
    bool dark_enabled = true;
    OnDialog([&](GameDialog& d) {
      WBkgChooser& w = Chooser(d);
      c.play(w);
      WhenSettled([&] {
        dark_enabled = app->Wm().IsEnabled(w.ControlById(WBkgChooser::kIdDark)->Handle());
        ClickControl(w, 1);
      });
    });
    ASSERT_TRUE(RunBackgroundChooser(nullptr, bk)) << c.name;
    EXPECT_EQ(std::string(Settings().Get("Bkg", "box3").c_str()), c.value) << c.name;
    // Only a recoloured texture has a dark colour to pick.
    EXPECT_EQ(dark_enabled, c.recolouring) << c.name;

    Background again;
    again.LoadBackground("box3", false);
    EXPECT_EQ((again.Flags() & kBkTexture) != 0, c.texture) << c.name;
    EXPECT_EQ(again.Recolouring(), c.recolouring) << c.name;
    auto shown = Painted(again);
    if (!c.texture) {
      EXPECT_EQ(gfx::ColourOf(shown->Get(0, 0)), red) << c.name;
      EXPECT_EQ(gfx::ColourOf(shown->Get(63, 63)), red) << c.name;
    }
    EXPECT_TRUE(SamePixels(*Painted(bk), *shown)) << c.name;
  }
}

// Cancel after changing everything leaves the setting and the background as they were.
TEST_F(BkgChooserTest, CancelChangesNothing) {
  const char kBefore[] = "0xFF00,0x800000,tex_3.jpg";
  Settings().Set("Bkg", "crea", kBefore);
  Background bk;
  bk.LoadBackground("crea", false);
  OnDialog([&](GameDialog& d) {
    WBkgChooser& w = Chooser(d);
    EXPECT_STREQ(w.TextureName(), "tex_3.jpg");
    ClickTile(w, "tex_4.jpg");
    ClickPicture(w, 100, 100);
    ClickControl(w, WBkgChooser::kIdDefault);
    WhenSettled([&] { Key(wm::kKeyEscape); });
  });
  EXPECT_FALSE(RunBackgroundChooser(nullptr, bk));
  EXPECT_STREQ(Settings().Get("Bkg", "crea"), kBefore);
  EXPECT_EQ(bk.Colour(), gfx::Rgb(0, 0xFF, 0));
  EXPECT_EQ(bk.Tint(), 0x800000u);
  EXPECT_STREQ(bk.TextureName(), "tex_3.jpg");
}

// Dragging the grip resizes the colour picture and a coarser resolution shows it in blocks;
// both are remembered for the next chooser, which picks what it shows.
TEST_F(BkgChooserTest, PictureSizeAndResolutionAreRemembered) {
  Background bk;
  bk.LoadBackground("nopuz", false);
  OnDialog([&](GameDialog& d) {
    WBkgChooser& w = Chooser(d);
    EXPECT_EQ(w.AreaWidth(), picture.Width());
    EXPECT_EQ(w.AreaHeight(), picture.Height());
    const Rect g = w.GripOnScreen();
    const int x = g.x + g.w / 2, y = g.y + g.h / 2;
    hb->ButtonDown(x, y);
    hb->MouseMove(x + 60, y + 50);
    hb->MouseMove(x + 144, y + 90);
    hb->ButtonUp(x + 144, y + 90);
    w.Focus(WBkgChooser::kIdBlocks);
    WhenSettled([&] {
      Key(wm::kKeyEnd);
      Key(wm::kKeyEscape);
    });
  });
  EXPECT_FALSE(RunBackgroundChooser(nullptr, bk));
  EXPECT_EQ(Settings().GetInt("PicClr", "sx"), picture.Width() + 144);
  EXPECT_EQ(Settings().GetInt("PicClr", "sy"), picture.Height() + 90);
  EXPECT_EQ(Settings().GetInt("PicClr", "res"), WBkgChooser::kMaxBlock);
  EXPECT_STREQ(Settings().Get("Bkg", "nopuz"), "");

  gfx::Colour picked = 0, shown = 1, block_corner = 2;
  OnDialog([&](GameDialog& d) {
    WBkgChooser& w = Chooser(d);
    EXPECT_EQ(w.AreaWidth(), picture.Width() + 144);
    EXPECT_EQ(w.AreaHeight(), picture.Height() + 90);
    EXPECT_EQ(w.BlockSize(), WBkgChooser::kMaxBlock);
    ClickPicture(w, 40, 40);
    WhenSettled([&] {
      picked = w.Light();
      shown = ShownAt(w, 40, 40);
      block_corner = ShownAt(w, 32, 47);  // the same 16 x 16 block
      Key(wm::kKeyEscape);
    });
  });
  EXPECT_FALSE(RunBackgroundChooser(nullptr, bk));
  EXPECT_EQ(picked, shown);
  EXPECT_EQ(picked, block_corner);
}

// Remembered values that cannot be shown (a settings file edited by hand, a smaller screen
// than before) give a chooser that still fits the screen.
TEST_F(BkgChooserTest, RememberedValuesOutOfRangeAreBroughtWithinIt) {
  struct Case {
    const char *sx, *sy, *res;
  } cases[] = {{"99999", "-7", "0"}, {"3", "40000", "1000"}, {"abc", "", "-3"}};
  for (const Case& c : cases) {
    Settings().Set("PicClr", "sx", c.sx);
    Settings().Set("PicClr", "sy", c.sy);
    Settings().Set("PicClr", "res", c.res);
    Background bk;
    bk.LoadBackground("puzz", false);
    OnDialog([&](GameDialog& d) {
      WBkgChooser& w = Chooser(d);
      const gfx::Box b = app->Wm().WindowRectOnScreen(d.Handle());
      EXPECT_GE(b.l, 0) << c.sx;
      EXPECT_GE(b.t, 0) << c.sx;
      EXPECT_LE(b.r, 1024) << c.sx;
      EXPECT_LE(b.b, 768) << c.sx;
      EXPECT_GE(w.AreaWidth(), WBkgChooser::kMinAreaWidth) << c.sx;
      EXPECT_GE(w.AreaHeight(), WBkgChooser::kMinAreaHeight) << c.sx;
      EXPECT_GE(w.BlockSize(), WBkgChooser::kMinBlock) << c.sx;
      EXPECT_LE(w.BlockSize(), WBkgChooser::kMaxBlock) << c.sx;
      Key(wm::kKeyEscape);
    });
    EXPECT_FALSE(RunBackgroundChooser(nullptr, bk));
  }
}

// A damaged colour picture is reported; the chooser goes on without it and clicks where it
// would be take no colour.
TEST_F(BkgChooserTest, DamagedColourPictureIsReported) {
  const std::string dir = UniqueDir("textures");
  const std::string bmp = testenv::ReadText(kTextures + "/picclr.bmp");
  testenv::WriteText(dir + "/picclr.bmp", bmp.substr(0, bmp.size() / 2));
  testenv::WriteText(dir + "/tex_1.jpg", testenv::ReadText(kTextures + "/tex_1.jpg"));
  Background::SetTextureFolder(dir.c_str());
  Background bk;
  bk.LoadBackground("puzz", false);
  testenv::ClearErrorBoxes();
  OnDialog([&](GameDialog& d) {
    WBkgChooser& w = Chooser(d);
    EXPECT_EQ(w.TileCount(), 2);
    ClickPicture(w, 60, 12);
    ClickTile(w, "tex_1.jpg");
    WhenSettled([&] {
      EXPECT_EQ(w.Light(), kBackgroundWhite);
      ClickControl(w, 1);
    });
  });
  EXPECT_TRUE(RunBackgroundChooser(nullptr, bk));
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_NE(testenv::ErrorBoxes()[0].find("picclr.bmp"), std::string::npos)
      << testenv::ErrorBoxes()[0];
  testenv::ClearErrorBoxes();
  EXPECT_EQ(std::string(Settings().Get("Bkg", "puzz").c_str()), "0xFFFFFF,0xE67900,tex_1.jpg");
}

// The frame's colour: one colour from the picture, no textures; Cancel keeps the colour.
TEST_F(BkgChooserTest, FrameColour) {
  for (bool ok : {true, false}) {
    gfx::Colour colour = gfx::Rgb(1, 2, 3);
    OnDialog([&](GameDialog& d) {
      WBkgChooser& w = Chooser(d);
      EXPECT_EQ(w.ControlById(WBkgChooser::kIdDark), nullptr);
      EXPECT_EQ(w.ControlById(WBkgChooser::kIdDefault), nullptr);
      ClickPicture(w, 120, 30);
      WhenSettled([&] {
        if (ok)
          ClickControl(w, 1);
        else
          Key(wm::kKeyEscape);
      });
    });
    EXPECT_EQ(RunFrameColourChooser(nullptr, &colour), ok);
    EXPECT_EQ(colour, ok ? PictureColour(120, 30) : gfx::Rgb(1, 2, 3)) << ok;
  }
}

TEST_F(BkgChooserTest, Picture) {
  Background bk;
  bk.LoadBackground("puzz", false);
  std::unique_ptr<gfx::Surface> shot;
  OnDialog([&](GameDialog& d) {
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(d.Handle());
    Key(wm::kKeyEscape);
  });
  EXPECT_FALSE(RunBackgroundChooser(nullptr, bk));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "engine", "wbkgchooser"));
}

}  // namespace
