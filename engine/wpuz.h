#pragma once

#include <memory>

#include "engine/boardpaint.h"
#include "engine/screensignals.h"
#include "framework/event.h"
#include "framework/window.h"

class GameSession;

// A board window: the main board or a piece box. It paints the pieces of its window index
// from the board model and turns the mouse into picks, drags, drops and turns.
class WSPuz : public Window {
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

  // Click-or-release mode ("ClickRele"): 0 automatic, 1 a click picks and the next click
  // drops, 2 a press picks and the release drops.
  static int click_release_mode;
  static constexpr uint32_t kClickMs = 420;
  static constexpr uint32_t kSlowMs = 250;
  static constexpr int kClickSlack = 6;

 protected:
  void OnMouse(MouseEvent& m);
  void OnPress(MouseEvent& m);
  void OnRelease(MouseEvent& m);
  void SyncClient();

  void Untie();

  GameSession& game_;
  int index_;
  BoardPaint paint_;
  wm::WinId tied_ = wm::kNoWindow;  // the platform window the board model marks

  // The last left press: where (screen), when, and whether the pick it made is a click that
  // waits for the next press to drop.
  Point press_at_;
  uint32_t press_time_ = 0;
  bool click_picked_ = false;
};

// The main board. It owns the engine's screen signals while it lives.
class WPuz : public WSPuz {
 public:
  WPuz(Window* parent, GameSession& game);
  ~WPuz() override;
  bool IsA(const char* name, bool exact = false) const override;
  ScreenSignals& Signals() { return *signals_; }

 private:
  std::unique_ptr<ScreenSignals> signals_;
};

// Puts the main board into a window (the program's main window): a child board window over
// its whole client area, showing the game. The caller resizes it with its parent.
WPuz* ShowBoard(Window* parent, GameSession& game);
