#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/board/gamesession.h"
#include "engine/making/wedpuz.h"
#include "engine/render/background.h"
#include "framework/mainwindow.h"
#include "shelf/wdir.h"

class WPuz;
class PlayAids;
class ScoreDesk;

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
  ScoreDesk* Scores() { return scores_.get(); }

  // Opens a file into the game: a puzzle through the load dialog, a saved game after its
  // password. The running game is offered to be saved first. True when a game was opened.
  bool OpenFile(const char* file);
  // Opens the file with the choices already made (the load dialog's, for a puzzle), without
  // asking anything first. True when a game was opened.
  bool OpenChosen(const char* file, const OpenRequest& request);
  // Opens the puzzle editor on a picture; the puzzle made opens in the load dialog.
  void MakeFromPicture(const char* picture);
  // A picture arrived on the clipboard: the player is asked whether to make a puzzle of it.
  void OfferClipboardPicture();
  // The options windows (commands 1106 and 1112; the shelf window's F3 and Ctrl+F12 too):
  // what the player stores there takes effect at once. True when the player pressed OK.
  bool OpenOptionsWindow();
  bool OpenAdvancedWindow();
  // The options of the game on the board (command 1008).
  bool OpenGameOptionsWindow();
  // The defaults a new game takes from the program's option word.
  static uint32_t NewGameOptions(uint32_t program_word);
  // Closes the game on the board (after the save question) and opens the shelf window with
  // select selected ("*": the file opened last) beside the board; what the player chooses there
  // is done once it has closed. An open shelf window comes to the front instead (or opens again
  // on select when a file is named).
  void OpenShelf(const char* select);
  // A puzzle opened from outside the puzzle root: the player is asked whether a copy goes onto
  // the current shelf (with its saved games and rankings; the shelf window then shows it), the
  // puzzle is played where it lies, or nothing is opened.
  void OfferShelfCopy(const char* file);

  // Tells the game object that its game goes.
  void GameClosing();
  // The shelf window while it is open.
  WDir* ShelfWindow() { return shelf_.Get(); }

 protected:
  void Opened() override;

 private:
  // Does what the player chose in the shelf window.
  void AfterShelf(const ShelfResult& r);
  // Takes the shelf window away without a choice.
  void CloseShelf();
  // Shows the game just opened: board, background, title, aids, sounds.
  void ShowGame();
  void WireCommands();
  void WireOptionCommands();
  // The stored option word as the running program uses it: the run's own switches added, the
  // game's aids, tips, bitmaps and sounds told.
  void TakeOptionWord(uint32_t stored_word);
  // The system report of this run, for the special options window.
  std::string SystemReport();
  // The program's idle routine: the loupe's closing, the offer to leave edges-only play once
  // the border is done, the sender's closing message of a solved puzzle.
  void Idle();
  // The program's top-level windows on the screen (the main window among them).
  int VisibleTopWindows() const;
  // Whether the running game may go (after offering to save it).
  bool MayReplaceGame();
  // Stores the option word and the loupe's size and magnification as the player left them.
  void SaveOptions();
  // After a save the player asked for: its word in the status line, or its error.
  void Saved(Status st);
  // How the puzzle editor reaches the game: the shelf folder, closing the game on the board,
  // opening the puzzle made.
  MakerHooks MakingHooks();
  // The sender's message of the puzzle for its opening or its end, with the sender's link.
  void ShowSenderMessage(bool closing);

  VString file_;
  GameSession game_;
  Background background_;
  WPuz* board_ = nullptr;
  WindowRefOf<WPuz> board_ref_;  // asked when the board may have gone first
  std::unique_ptr<PlayAids> aids_;
  std::unique_ptr<ScoreDesk> scores_;
  // The idle routine posted the shelf command and it has not run yet.
  bool shelf_posted_ = false;
  // The gift player gave its certificate for the solved gift.
  bool gift_certified_ = false;
  // What the first shelf window selects (the file played last).
  VString first_select_;
  WindowRefOf<WDir> shelf_;
  ShelfResult shelf_choice_;
};

// The start-up's last step: the main window titled title, with file opened in it, and the
// message loop until the player closes it. Sounds play from the sound table meanwhile and end
// with the loop. Returns the loop's exit code.
int RunGameWindow(const char* title, const char* file);

// The gift player's way of playing: the one puzzle it was started on, opened without the shelf
// question; no shelf, no making of puzzles; the gift certificate once it is solved.
void SetGiftPlayMode(bool on);
bool GiftPlayMode();
