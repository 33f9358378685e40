#pragma once

#include "engine/background.h"
#include "engine/gamesession.h"
#include "framework/mainwindow.h"

class WPuz;

// The main window with the game in it: the main board fills its client area, painted over the
// board background of section "Bkg", with the game's sounds.
class GameMainWindow : public MainWindow {
 public:
  // file: the puzzle (opened at the last level and cut style chosen) or saved game to open once
  // the window is shown; empty opens nothing.
  explicit GameMainWindow(const char* file);
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  GameSession& Game() { return game_; }
  WPuz* Board() { return board_; }

 protected:
  void Opened() override;

 private:
  // Opens file into the game and shows it on the board; errors are shown to the player.
  void OpenFile(const char* file);

  VString file_;
  GameSession game_;
  Background background_;
  WPuz* board_ = nullptr;
};

// The start-up's last step: the main window titled title, with file opened in it, and the
// message loop until the player closes it. Sounds play from the sound table meanwhile and end
// with the loop. Returns the loop's exit code.
int RunGameWindow(const char* title, const char* file);
