// The loupe on the headless back end: its picture is the composed screen under it, magnified
// without smoothing, and it never shows itself; its keys and setting stay within their bounds.
#include "engine/windows/loupe.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"

namespace {

class LoupeTest : public AidsTest {
 protected:
  // Checks that the magnified square on the screen shows the screen as it was before the
  // loupe (without), each pixel zoom x zoom times; pixels of the source off the screen show
  // black.
  void ExpectMagnified(const Loupe& loupe, const gfx::Surface& without, const char* name) {
    wm::WindowSystem& ws = app->Wm();
    auto shown = ws.Grab(gfx::Box::Xywh(0, 0, kW, kH));
    ASSERT_TRUE(shown);
    const int z = loupe.Zoom(), s = loupe.Size();
    const Rect src = loupe.SourceBox();
    const Point o = loupe.Origin();
    for (int y = 0; y < s; y++) {
      for (int x = 0; x < s; x++) {
        const int px = o.x + Loupe::kInset + x, py = o.y + Loupe::kInset + y;
        if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
        const int sx = src.x + x / z, sy = src.y + y / z;
        const bool on_screen = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
        const gfx::Pixel want = on_screen ? without.Get(sx, sy) : 0;
        ASSERT_EQ(shown->Get(px, py), want) << name << " at " << x << "," << y;
      }
    }
  }
};

TEST_F(LoupeTest, ShowsTheScreenUnderItMagnifiedAndNeverItself) {
  OpenBoard();
  wm::WindowSystem& ws = app->Wm();
  auto without = ws.Grab(gfx::Box::Xywh(0, 0, kW, kH));
  ASSERT_TRUE(without);
  Loupe loupe(ws);
  struct Case {
    const char* name;
    int x, y, size, zoom;
  };
  const Case cases[] = {
      {"middle 2x", 400, 300, 100, 2},
      {"small step 5x", 404, 302, 160, 5},
      {"step back 3x", 398, 301, 280, 3},
      {"top-left corner", 3, 4, 120, 4},
      {"bottom-right corner", kW - 2, kH - 3, 200, 5},
  };
  for (const Case& c : cases) {
    loupe.SetSize(c.size);
    loupe.SetZoom(c.zoom);
    // Moving keeps the loupe on the screen between cases: its own image lies over the
    // place it reads next.
    if (loupe.Shown()) {
      loupe.MoveLoupe(c.x, c.y);
    } else {
      ASSERT_TRUE(loupe.ShowLoupe(c.x, c.y));
    }
    ws.FlushNow();
    ExpectMagnified(loupe, *without, c.name);
    if (HasFatalFailure()) return;
  }
  loupe.HideLoupe();
  ws.FlushNow();
  auto after = ws.Grab(gfx::Box::Xywh(0, 0, kW, kH));
  for (int y = 0; y < kH; y += 7) {
    for (int x = 0; x < kW; x += 7) ASSERT_EQ(after->Get(x, y), without->Get(x, y));
  }
}

TEST_F(LoupeTest, KeysChangeSizeAndMagnificationWithinBounds) {
  OpenBoard();
  Loupe loupe(app->Wm());
  loupe.SetSize(120);
  loupe.SetZoom(3);
  ASSERT_TRUE(loupe.ShowLoupe(300, 300));
  struct Step {
    int vkey, ch;
    int size, zoom;
  };
  const Step steps[] = {
      {wm::kKeyLeft, 0, 100, 3},  {wm::kKeyLeft, 0, 100, 3},  {0, '+', 100, 4},
      {0, '+', 100, 5},           {0, '+', 100, 5},           {0, '-', 100, 4},
      {0, '-', 100, 3},           {0, '-', 100, 2},           {0, '-', 100, 2},
      {wm::kKeyRight, 0, 120, 2}, {wm::kKeyRight, 0, 140, 2},
  };
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_TRUE(loupe.OnKey(s.vkey, s.ch, 0)) << "step " << i;
    EXPECT_EQ(loupe.Size(), s.size) << "step " << i;
    EXPECT_EQ(loupe.Zoom(), s.zoom) << "step " << i;
    EXPECT_TRUE(loupe.Shown());
    i++;
  }
  for (int k = 0; k < 10; k++) EXPECT_TRUE(loupe.OnKey(wm::kKeyRight, 0, 0));
  EXPECT_EQ(loupe.Size(), Loupe::kMaxSize);
  // Other keys are not the loupe's; Esc and the loupe key close it.
  EXPECT_FALSE(loupe.OnKey('A', 0, 0));
  EXPECT_TRUE(loupe.OnKey(wm::kKeyEscape, 0, 0));
  EXPECT_FALSE(loupe.Shown());
  ASSERT_TRUE(loupe.ShowLoupe(300, 300));
  EXPECT_TRUE(loupe.OnKey('L', 0, 'L'));
  EXPECT_FALSE(loupe.Shown());
  EXPECT_FALSE(loupe.OnKey(wm::kKeyEscape, 0, 0));
}

TEST_F(LoupeTest, SettingReadsAndClampsSizeAndMagnification) {
  struct Case {
    const char* value;
    int size, zoom;
  };
  const Case cases[] = {
      {"200,4", 200, 4}, {"1000,9", 280, 5}, {"50,1", 100, 2},  {"-5,-5", 100, 2},
      {"180", 180, 2},   {"", 160, 2},       {"abc,x", 160, 2}, {"99999999999,3", 280, 3},
  };
  for (const Case& c : cases) {
    Loupe loupe(app->Wm());
    loupe.ApplySetting(c.value);
    EXPECT_EQ(loupe.Size(), c.size) << c.value;
    EXPECT_EQ(loupe.Zoom(), c.zoom) << c.value;
  }
  Loupe loupe(app->Wm());
  loupe.SetSize(240);
  loupe.SetZoom(5);
  EXPECT_STREQ(loupe.SettingValue().c_str(), "240,5");
}

TEST_F(LoupeTest, RefusedWithTheNoLoupeOptionOrWithoutAPuzzle) {
  OpenBoard();
  Loupe loupe(app->Wm());
  loupe.options = Loupe::kNoLoupeBit;
  EXPECT_FALSE(loupe.ShowLoupe(100, 100));
  loupe.options = 0;
  loupe.can_show = [] { return false; };
  EXPECT_FALSE(loupe.ShowLoupe(100, 100));
  EXPECT_TRUE(app->Wm().Sprites().empty());
  loupe.can_show = nullptr;
  EXPECT_TRUE(loupe.ShowLoupe(100, 100));
  // A modal operation hides it and shows it again where it was.
  loupe.Suspend();
  EXPECT_FALSE(loupe.Shown());
  loupe.Resume();
  EXPECT_TRUE(loupe.Shown());
  EXPECT_EQ(loupe.Origin().x, 100 - (loupe.Size() + Loupe::kMargin) / 2);
}

}  // namespace
