#pragma once

#include <memory>

#include "engine/dialogs/gamedialog.h"
#include "foundation/bytes.h"
#include "foundation/status.h"
#include "foundation/vstring.h"

class GameSession;
namespace gfx {
class Surface;
}

// How a game is saved (the flags of SaveGameWithDialog).
enum SaveFlags : unsigned {
  kSaveTellDone = 0x01,   // tell the player when the game is saved
  kSaveAlwaysAsk = 0x02,  // show the save dialog even for a game saved before
  kSaveNameFirst = 0x04,  // the dialog asks for a name so that the game can be saved
  kSaveAutomatic = 0x10,  // an automatic save: no dialog for a named game, settings untouched
};

// The save dialog: the game's name, the player and an optional password, whether the game
// saves itself, and the picture of the puzzle. It finds the file the game is saved to: a
// saved game of the same name and player in the shelf folder is replaced (after its password)
// or, for "save as another game", refused; otherwise a new file named after the name and
// player. OK sets the game's name, player, password check value and auto-save option.
class WSaveAs : public GameDialog {
 public:
  static constexpr int kWidth = 382, kHeight = 204;
  static constexpr int kIdName = 3100;
  static constexpr int kIdPlayer = 3101;
  static constexpr int kIdPassword = 3102;
  static constexpr int kIdAutoSave = 1163;
  static constexpr int kIdSave = 102;    // a saved game: save it under its name
  static constexpr int kIdSaveAs = 104;  // a saved game: save it as another game
  static constexpr int kIdHelp = 119;
  static constexpr int kMaxName = 32, kMaxPlayer = 30, kMaxPassword = 12;

  // target receives the file the game is to be written to when the dialog ends with OK.
  WSaveAs(Window* owner, GameSession& game, unsigned flags, VString* target);

  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;
  void OnControl(int id, int stage) override;
  void Paint(gfx::Dc& dc) override;

 private:
  // The checks of OK, 102 and 104; true when the game may be saved to *target_.
  bool Accept(int id);

  GameSession& game_;
  VString* target_;
  bool saved_before_;
  VString first_name_;
  std::unique_ptr<gfx::Surface> thumbnail_;
  Rect thumbnail_box_{};
};

// The name a new game is offered: the puzzle's title, "-", the piece count, the level and the
// cut style.
VString DefaultGameName(const GameSession& game);

// Error 1, the answer of a save the player cancelled; it is no failure to show, so it comes
// taken.
[[nodiscard]] Status CancelledSave();

// Saves the game, with the save dialog when the game has no name yet or flags ask for it.
// Cancelling the dialog gives CancelledSave(); when the game was to save itself but has no name,
// its auto-save is switched off and the player is told. The function CheckSave takes as its save.
[[nodiscard]] Status SaveGameWithDialog(Window* owner, GameSession& game, unsigned flags);
// The save dialog always, as "Save as..." does.
[[nodiscard]] Status RunSaveDialog(Window* owner, GameSession& game);
// The question before a changed game is closed: Yes, No or Cancel (GameSession's answers).
int AskSaveChanged(Window* owner);
// The save a fresh game needs at once when it plays in competition or saves itself: the
// dialog asks for its name.
[[nodiscard]] Status SaveNewGameIfAsked(Window* owner, GameSession& game);
