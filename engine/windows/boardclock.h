#pragma once

#include <cstdint>
#include <memory>

#include "foundation/rect.h"
#include "foundation/vstring.h"

class GameSession;
class PinRest;
namespace gfx {
class Dc;
class Font;
}  // namespace gfx

// The clock on the main board: the time played so far in a small panel beside the pin's rest
// area and the loupe icon, painted with the board's background (pieces lie over it). It is not
// shown without a game, nor with the player's option "no clock on the board".
class BoardClock {
 public:
  static constexpr uint32_t kHideClockBit = 0x20000;
  static constexpr int kWidth = 64, kHeight = 22;

  BoardClock(GameSession& game, const PinRest& pin);
  ~BoardClock();

  // Where the clock is on the main board (window coordinates); empty when none is shown.
  Rect Area() const;
  void Paint(gfx::Dc& dc, int window, const Rect& clip);
  // The idle routine's part: the panel is painted again when the second shown changes.
  void Tick();
  // Milliseconds as the clock shows them: "m:ss" under an hour, else "h:mm:ss".
  static VString Text(uint32_t ms);

  uint32_t options = 0;

 private:
  GameSession& game_;
  const PinRest& pin_;
  std::shared_ptr<const gfx::Font> font_;
  int64_t shown_second_ = -1;
};
