/*
 * Shows the time played as a panel drawn into the main board's background. Tick compares the
 * elapsed second with the last one it asked to have painted and invalidates the panel's area when
 * it differs; the drawing itself is left to Paint. Both take the place from Area afresh, so the
 * panel follows the loupe icon, and an empty rectangle there switches both off.
 */
#include "engine/windows/boardclock.h"

#include <cstdio>

#include "engine/board/gamesession.h"
#include "engine/windows/pinrest.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace {

constexpr gfx::Colour kFace = gfx::Rgb(32, 40, 56);
constexpr gfx::Colour kEdgeLight = gfx::Rgb(110, 120, 140);
constexpr gfx::Colour kEdgeDark = gfx::Rgb(8, 10, 16);
constexpr gfx::Colour kRunning = gfx::Rgb(120, 230, 120);  // green while the clock runs
constexpr gfx::Colour kStopped = gfx::Rgb(200, 200, 200);  // light grey once it stopped

std::shared_ptr<const gfx::Font> ClockFont() {
  gfx::FontRequest req;
  req.face = "MS Sans Serif";
  req.points = 9;
  req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

}  // namespace

BoardClock::BoardClock(GameSession& game, const PinRest& pin)
    : game_(game), pin_(pin), font_(ClockFont()) {}

BoardClock::~BoardClock() = default;

VString BoardClock::Text(uint32_t ms) {
  const uint32_t s = ms / 1000;
  char buf[32];
  if (s < 3600) {
    std::snprintf(buf, sizeof buf, "%u:%02u", s / 60, s % 60);
  } else {
    // The minutes are the total minutes modulo 60: 3725 seconds give 1, then 62 % 60 = 2, then 5,
    // which reads "1:02:05".
    std::snprintf(buf, sizeof buf, "%u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
  }
  return VString(buf);
}

Rect BoardClock::Area() const {
  if ((options & kHideClockBit) || game_.puz.Count() == 0) return Rect{};
  // In the row of the pin's rest area and the loupe icon, right of them.
  const Rect icon = pin_.LoupeIcon(kMainBoard);
  if (icon.IsEmpty()) return Rect{};
  const int x = icon.Right() + PinRest::kGap;
  // A board too narrow for the whole panel shows none, rather than a cut one.
  if (x + kWidth > game_.puz.Board().Width()) return Rect{};
  return MakeRect(x, icon.y + (icon.h - kHeight) / 2, kWidth, kHeight);
}

void BoardClock::Paint(gfx::Dc& dc, int window, const Rect& clip) {
  if (window != kMainBoard) return;
  const Rect area = Area();
  if (area.IsEmpty() || !area.Intersects(clip)) return;
  gfx::Box box = ToBox(area);
  dc.FillBox(box, kFace);
  dc.Frame3D(box, 1, kEdgeLight, kEdgeDark);
  dc.SetFont(font_);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(game_.stats.Running() ? kRunning : kStopped);
  dc.DrawText(&box, Text(game_.stats.Elapsed()).c_str(),
              gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextSingleLine);
}

void BoardClock::Tick() {
  const Rect area = Area();
  if (area.IsEmpty()) {
    // No elapsed second equals -1, so the first tick after the panel comes back asks for a
    // repaint.
    shown_second_ = -1;
    return;
  }
  const int64_t second = game_.stats.Elapsed() / 1000;
  if (second == shown_second_) return;
  shown_second_ = second;
  game_.puz.Board().Invalidate(area);
}
