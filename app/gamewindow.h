#pragma once

#include <memory>

#include "engine/background.h"
#include "engine/gamesession.h"
#include "engine/wedpuz.h"
#include "framework/mainwindow.h"

class WPuz;
class PlayAids;

// The main window with the game in it: the main board fills its client area, painted over the
// board background of section "Bkg", with the game's sounds, the play aids (preview, loupe,
// boxes, action bar) and the game object's commands wired to the dialogs that carry them out.
class GameMainWindow : public MainWindow {
 public:
  // file: the puzzle (offered in the load dialog) or saved game to open once the window is
  // shown; empty opens nothing.
  explicit GameMainWindow(const char* file);
  ~GameMainWindow() override;
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  GameSession& Game() { return game_; }
  WPuz* Board() { return board_; }

  // Opens a file into the game: a puzzle through the load dialog, a saved game after its
  // password. The running game is offered to be saved first. True when a game was opened.
  bool OpenFile(const char* file);
  // Opens the puzzle editor on a picture; the puzzle made opens in the load dialog.
  void MakeFromPicture(const char* picture);
  // A picture arrived on the clipboard: the player is asked whether to make a puzzle of it.
  void OfferClipboardPicture();
  // Lets the player choose a puzzle or saved game of the shelf folder, then opens it.
  void ChooseAndOpen();

 protected:
  void Opened() override;

 private:
  // Shows the game just opened: board, background, title, aids, sounds.
  void ShowGame();
  void WireCommands();
  // The program's idle routine: the loupe's closing, the offer to leave edges-only play once
  // the border is done, the sender's closing message of a solved puzzle.
  void Idle();
  // Whether the running game may go (after offering to save it).
  bool MayReplaceGame();
  // Stores the option word and the loupe's size and magnification as the player left them.
  void SaveOptions();
  // After a save the player asked for: its word in the status line, or its error.
  void Saved(Status st);
  // How the puzzle editor reaches the game: the shelf folder, closing the game on the board,
  // opening the puzzle made.
  MakerHooks MakingHooks();

  VString file_;
  GameSession game_;
  Background background_;
  WPuz* board_ = nullptr;
  std::unique_ptr<PlayAids> aids_;
};

// The start-up's last step: the main window titled title, with file opened in it, and the
// message loop until the player closes it. Sounds play from the sound table meanwhile and end
// with the loop. Returns the loop's exit code.
int RunGameWindow(const char* title, const char* file);
