#pragma once

#include <functional>

#include "engine/puz.h"
#include "framework/rect.h"
#include "platform/gfx/dc.h"

class GameSession;
class SPuz;
struct MouseEvent;

// The pin that waits in its rest area at the bottom left of a board window, with the loupe's
// icon beside it. A press on the rest area takes the pin up; it follows the mouse until it is
// put down on a piece (pinning that piece's group) or back in its rest area. A press on the
// loupe icon shows the loupe there.
class PinRest {
 public:
  static constexpr int kSide = Puz::kPinButtonSide;      // the cursor-sized squares
  static constexpr int kGap = Puz::kPinButtonGap;        // between the rest area and the loupe icon
  static constexpr int kMargin = Puz::kPinButtonMargin;  // from the window's edges

  explicit PinRest(GameSession& game);
  ~PinRest();
  PinRest(const PinRest&) = delete;
  PinRest& operator=(const PinRest&) = delete;

  // Window coordinates of the rest area and the loupe icon in a board window (-1 the main
  // board, above its action bar; else a box).
  Rect RestArea(int window) const;
  Rect LoupeIcon(int window) const;
  // Draws the pin (unless it is held) and the loupe icon inside clip.
  void Paint(gfx::Dc& dc, int window, const Rect& clip);
  // A mouse event of a board window; true when the pin took it.
  bool OnMouse(MouseEvent& m, int window);

  bool Held() const { return sprite_ != 0; }
  // Takes the pin up at a screen point of a window (from its rest area or a pinned piece).
  void TakeUp(int window, Point screen);
  // The piece the pin was last put down on, or null.
  const SPuz* Holder() const { return holder_; }
  void Forget() { holder_ = nullptr; }

  // Shows the loupe at a screen point (the icon's press).
  std::function<void(Point screen)> show_loupe;

 private:
  void PutBack();

  GameSession& game_;
  int sprite_ = 0;
  int from_window_ = -1;
  const SPuz* holder_ = nullptr;
};
