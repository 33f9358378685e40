#pragma once

#include <memory>

#include "engine/board/boardmenus.h"
#include "engine/render/boardpaint.h"
#include "engine/render/screensignals.h"
#include "framework/event.h"
#include "framework/window.h"

class GameSession;
class MultiSPuzs;
class XPopMenu;
class SPuz;

// A board window: the main board or a piece box. It paints the pieces of its window index
// from the board model and turns the mouse into picks, drags, drops, turns, pins, rubber-band
// selections and pop-up menus.
class WSPuz : public Window, public BoardMenus {
 public:
  WSPuz(Window* parent, GameSession& game, int index);
  ~WSPuz() override;

  // Makes the platform window at rect (the parent's client coordinates, or the screen) and
  // ties the board model's window to it.
  bool Open(const Rect& rect);
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  int Index() const { return index_; }
  BoardPaint& Painter() { return paint_; }

  // Opens the pop-up menu of what lies at a window point: the rubber-band selection's, a
  // piece's (unless pieces is false) or the board's.
  void PopMenuAt(int x, int y, bool pieces) override;
  // The items of the rubber-band selection's menu.
  static void FillSelectionMenu(XPopMenu& menu, const MultiSPuzs& sel);
  // Fills a piece's pop-up menu (opened at a window point) with its items and their
  // shortcut texts.
  void FillPieceMenu(XPopMenu& menu, SPuz& piece, Point at);
  // The piece commands of a piece's menu (turning, lifting, pinning, showing the partner),
  // with the point the menu was opened at.
  void PieceCommand(int id, SPuz& piece, Point at);

  // Click-or-release mode ("ClickRele"): 0 automatic, 1 a click picks and the next click
  // drops, 2 a press picks and the release drops.
  static int click_release_mode;
  static constexpr uint32_t kClickMs = 420;
  static constexpr uint32_t kSlowMs = 250;
  static constexpr int kClickSlack = 6;
  // A release this close to its press (width x height of the spanned area) is a click.
  static constexpr int kClickArea = 32;
  static constexpr int kHelpPiece = 112;
  // The rubber band's frame follows the click-or-release mode: thin in the automatic mode,
  // dotted when a click picks and the next click drops, thick when the release drops.
  enum class BandStyle { kThin, kDotted, kThick };
  static BandStyle BandStyleFor(int mode);
  static constexpr gfx::Colour kBandColour = 0xFFFFFF;
  static void DrawBandFrame(gfx::Dc& dc, const Rect& area, int mode);
  // Enter or the keypad separator held: presses turn pieces (and may start a rubber band).
  static bool turn_key_held;

 protected:
  void OnMouse(MouseEvent& m);
  void OnPress(MouseEvent& m);
  void OnMove(MouseEvent& m);
  void OnRelease(MouseEvent& m);
  void OnSetCursor(const PointEvent& p);
  // Alt with a button on a piece: pins and unpins its group.
  void PinClick(SPuz& piece, bool left);
  void TurnClick(SPuz& piece, bool left_turn, int x, int y);
  int ShowMenu(XPopMenu& menu, int x, int y);
  void SyncClient();
  void Untie();
  bool Option(uint32_t bit) const;

  GameSession& game_;
  int index_;
  BoardPaint paint_;
  wm::WinId tied_ = wm::kNoWindow;  // the platform window the board model marks

  // The last left press: where (screen and window), when, and whether the pick it made is a
  // click that waits for the next press to drop.
  Point press_at_;
  Point press_client_;
  uint32_t press_time_ = 0;
  int last_press_ = MA_NONE;
  bool click_picked_ = false;
  // A left press on empty board: a move far enough from it draws a rubber band.
  bool band_pending_ = false;
};

// The main board. It owns the engine's screen signals while it lives, and hands its keys to
// the game object.
class WPuz : public WSPuz {
 public:
  WPuz(Window* parent, GameSession& game);
  ~WPuz() override;
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  ScreenSignals& Signals() { return *signals_; }

 private:
  std::unique_ptr<ScreenSignals> signals_;
};

// Puts the main board into a window (the program's main window): a child board window over
// its whole client area, showing the game. The caller resizes it with its parent.
WPuz* ShowBoard(Window* parent, GameSession& game);
