#pragma once

#include <cstdint>
#include <functional>

#include "engine/windows/actionbar.h"
#include "engine/windows/boardclock.h"
#include "engine/windows/boxes.h"
#include "engine/windows/loupe.h"
#include "engine/windows/pinrest.h"
#include "engine/windows/preview.h"

class GameSession;
class GameStats;
class WPuz;
struct KeyEvent;
struct MouseEvent;

// The aids around the main board gathered for the program: the preview, the loupe, the piece
// boxes and the action bar, tied to the game object's hooks so that its commands, keys and the
// board windows' mouse reach them.
class PlayAids {
 public:
  // board is the main board; the box windows lie in its parent (or on the screen).
  PlayAids(GameSession& game, WPuz* board);
  ~PlayAids();
  PlayAids(const PlayAids&) = delete;
  PlayAids& operator=(const PlayAids&) = delete;

  // Sets the game object's hooks of the aids (the others are left as they are).
  void Install();
  // After a game was opened or restored: the box windows, the preview panels, the action bar.
  void GameOpened();
  // Before the game goes: the loupe, the floating preview and the box windows.
  void GameClosing();

  // The idle routine's part: the clock on the board follows the time, and a loupe opened
  // while modifier keys were held closes once they are all let go, when no piece is picked,
  // no modal window runs and the keyboard focus is on a board window or the preview window.
  void Idle();
  // A solved game's result (its time and final score) in the action bar's text, once per game
  // shown; answers whether it was put there now.
  bool ShowResult();
  // A passing word in the action bar's text (a save done), for a few seconds; then the bar's
  // own text (or the result of a solved game) comes back.
  static constexpr uint32_t kStatusMs = 4000;
  void ShowStatus(const VString& text);
  // Where the board shows a solved game's result (window coordinates), empty before.
  Rect ResultArea();
  // The result line of a solved game.
  static VString ResultText(const GameStats& stats);

  // A key while the loupe is shown: its size, magnification and closing keys.
  bool LoupeKey(KeyEvent& k);
  // The board windows' mouse, offered before their own rules: the loupe follows the mouse, the
  // pin's rest area and the loupe icon take their presses, and a left press on a preview panel
  // (where no piece is) drags the panel.
  bool FilterMouse(MouseEvent& m, int window);
  // What the engine's signals ask of the aids: a box grows to hold a group dropped in it, the
  // pieces under a window's panel are counted again.
  void GrowBox(int box, const Rect& cells) { boxes.GrowToFit(box, cells); }
  void RefreshOverlay(int window) { preview.CountUnderPanel(window); }

  // The program's option bits ("Options4").
  void SetOptions(uint32_t options);

  // The main board's background hook with the guide picture, the preview panel, the pin's rest
  // area and the loupe icon drawn over what inner paints.
  BoardPaint::Background WrapBackground(BoardPaint::Background inner);

  // The main board's background colour (the panel and guide picture fade towards it).
  std::function<gfx::Colour()> board_colour;

  Preview preview;
  Loupe loupe;
  Boxes boxes;
  PinRest pin;
  BoardClock clock;
  WindowRefOf<QVAcBar> bar;

 private:
  void PaintResult(gfx::Dc& dc, const Rect& clip);
  void SetBarText(const VString& text, gfx::Colour colour);

  GameSession& game_;
  WPuz* board_;
  uint32_t options_ = 0;
  unsigned loupe_mods_ = 0;  // the modifier keys held when the loupe was opened
  bool modal_hook_installed_ = false;
  bool result_shown_ = false;
  VString bar_text_;  // the bar's own text, shown again after a passing word
  gfx::Colour bar_colour_ = 0;
  uint32_t status_until_ = 0;  // tick when the passing word goes; 0 while none is shown
};
