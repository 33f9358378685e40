#pragma once

#include <functional>

#include "engine/board/puz.h"
#include "engine/board/puzhooks.h"
#include "engine/render/pinflight.h"
#include "foundation/rect.h"
#include "platform/gfx/dc.h"

class GameSession;
class SPuz;
struct MouseEvent;

// The pin that waits in its rest area at the bottom left of a board window, with the loupe's
// icon beside it. Pinning a group sends the pin flying from its rest area to the group's
// holder, unpinning sends it back; a press on the rest area (or on a pinned group) takes the
// pin up, and it follows the mouse until it is put down on a piece (pinning that piece's group)
// or back in its rest area. A press on the loupe icon shows the loupe there.
class PinRest {
 public:
  static constexpr int kSide = Puz::kPinButtonSide;      // the cursor-sized squares
  static constexpr int kGap = Puz::kPinButtonGap;        // between the rest area and the loupe icon
  static constexpr int kMargin = Puz::kPinButtonMargin;  // from the window's edges
  // Flight times: between the rest area and a piece, and a held pin catching up with the
  // cursor; the picture moves every kStepMs.
  static constexpr uint32_t kFlightMs = 250;
  static constexpr uint32_t kFollowMs = 100;
  static constexpr uint32_t kStepMs = 16;

  explicit PinRest(GameSession& game);
  ~PinRest();
  PinRest(const PinRest&) = delete;
  PinRest& operator=(const PinRest&) = delete;

  // Window coordinates of the rest area and the loupe icon in a board window (-1 the main
  // board, above its action bar; else a box).
  Rect RestArea(int window) const;
  Rect LoupeIcon(int window) const;
  // Draws the pin (unless it is away from its rest) and the loupe icon inside clip.
  void Paint(gfx::Dc& dc, int window, const Rect& clip);
  // A mouse event of a board window; true when the pin took it.
  bool OnMouse(MouseEvent& m, int window);

  // The pin is in the hand (following the mouse).
  bool Held() const { return mode_ == Mode::kHeld; }
  // The pin is on its way to a holder or back to a rest area.
  bool Flying() const { return mode_ == Mode::kToPiece || mode_ == Mode::kToRest; }
  // Takes the pin up at a screen point of a window: it flies from from_screen (the top-left
  // corner of the picture where it was; none: from the cursor) to the cursor.
  void TakeUp(int window, Point screen, const Point* from_screen = nullptr);
  // The pin flies to a group's new holder (already pinned), from a window rectangle where it
  // was (the old holder's pin, in from_window) or, without one, from the holder's rest area.
  void FlyToPiece(const SPuz& holder, int from_window, const Rect* from);
  // The pin flies from a window rectangle of a board window back to that window's rest area.
  void FlyToRest(int window, const Rect& from);
  // One step of a flight (the main board's flight timer); a flight that has arrived lands.
  void Step();
  // Ends every flight at once (the game goes): the pin is back where the board draws it.
  void Cancel();
  // The pin picture's top-left corner on the screen while it is held or flying.
  gfx::Pt Position() const { return at_; }
  // The piece the pin was last put down on, or null.
  const SPuz* Holder() const { return holder_; }
  void Forget() { holder_ = nullptr; }

  // Shows the loupe at a screen point (the icon's press).
  std::function<void(Point screen)> show_loupe;

 private:
  enum class Mode { kNone, kHeld, kToPiece, kToRest };
  bool MakeSprite(gfx::Pt at);
  void StartFlight(gfx::Pt to, uint32_t ms);
  void Land();
  void PutBack();
  gfx::Pt ScreenOf(int window, const Rect& r) const;

  GameSession& game_;
  Mode mode_ = Mode::kNone;
  int sprite_ = 0;
  gfx::Pt at_{};
  PinFlight flight_;
  bool timer_ = false;
  int from_window_ = -1;  // the window whose rest area the held pin came from
  int target_window_ = -1;
  int target_piece_ = -1;  // the holder a flight lands on
  const SPuz* holder_ = nullptr;
};
