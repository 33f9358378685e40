// The clock on the main board: its text, where it lies beside the pin's rest area, and that
// the player's option takes it off the board.
#include "engine/windows/boardclock.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"
#include "engine/windows/pinrest.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

namespace {

TEST(BoardClockText, MinutesThenHours) {
  // Part seconds are dropped, not rounded, so 3599999 ms still reads 59:59. The hours field
  // appears from 3600000 ms on, and minutes get a leading zero only then: 61000 gives 1:01,
  // 36061000 gives 10:01:01.
  const struct Case {
    uint32_t ms;
    const char* text;
  } cases[] = {
      {0, "0:00"},        {999, "0:00"},        {61000, "1:01"},
      {3599999, "59:59"}, {3600000, "1:00:00"}, {36061000, "10:01:01"},
  };
  for (const Case& c : cases) EXPECT_STREQ(BoardClock::Text(c.ms), c.text) << c.ms;
}

class BoardClockTest : public AidsTest {};

TEST_F(BoardClockTest, ShownBesideTheLoupeIconUnlessTheOptionHidesIt) {
  PinRest pin(game);
  BoardClock clock(game, pin);
  EXPECT_TRUE(clock.Area().IsEmpty()) << "no clock without a game";
  OpenBoard();
  // A fatal assertion in a helper returns from that helper only, so the test must stop itself
  // here.
  if (HasFatalFailure()) return;
  // Kept for the loop below, where Area() turns empty once the hide bit is set.
  const Rect area = clock.Area();
  ASSERT_FALSE(area.IsEmpty());
  EXPECT_GT(area.x, pin.LoupeIcon(kMainBoard).Right());
  EXPECT_FALSE(area.Intersects(pin.LoupeIcon(kMainBoard)));

  for (uint32_t options : {0u, BoardClock::kHideClockBit}) {
    clock.options = options;
    auto s = gfx::Surface::Create(kW, kH, 32);
    ASSERT_NE(s, nullptr);
    gfx::Dc dc(s.get());
    const gfx::Colour magenta = gfx::Rgb(255, 0, 255);
    dc.FillBox(gfx::Box::Xywh(0, 0, kW, kH), magenta);
    clock.Paint(dc, kMainBoard, MakeRect(0, 0, kW, kH));
    // Any colour but the magenta fill counts as painted; a failed pixel read falls back to
    // magenta, so it counts as unpainted.
    const bool painted = dc.GetPixel(area.x + 2, area.y + 2).value_or(magenta) != magenta;
    EXPECT_EQ(painted, options == 0) << options;
    EXPECT_EQ(clock.Area().IsEmpty(), options != 0) << options;
  }
}

}  // namespace
