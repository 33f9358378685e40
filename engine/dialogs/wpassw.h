#pragma once

#include "engine/dialogs/gamedialog.h"
#include "foundation/bytes.h"
#include "foundation/status.h"
#include "foundation/vstring.h"

class GameSession;

// The password dialog: asks the password of a saved game and answers OK (1) only when the
// typed text is that password. In its confirmation form the player types a new password a
// second time and it answers 1 when both are the same (without regard to case). A wrong
// password ends it with 0.
class WPassw : public GameDialog {
 public:
  static constexpr int kIdPassword = 3200;
  static constexpr int kMaxPassword = 12;

  // check: the stored check value of the saved game. confirm: the new password (the
  // confirmation form) or null.
  WPassw(Window* owner, const char* game_name, const BYTES& check, const VString* confirm);

  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;

 private:
  BYTES check_;
  VString confirm_;
  bool confirming_;
};

// Asks for the password of a saved game named game_name; true when the right one was typed.
// A wrong password is told to the player.
bool RunPasswordDialog(Window* owner, const char* game_name, const BYTES& check);
// Has the player type a new password again; true when it is the same.
bool RunPasswordConfirm(Window* owner, const char* game_name, const VString& password);

// The question of a saved game played in a window of width x height, larger than this screen
// allows: true goes on loading.
bool AskLargerWindow(Window* owner, int width, int height);

// Opens a saved game into game, asking its password first when it has one, and whether to go
// on when it was played in a larger window than this screen allows. A wrong or
// cancelled password gives status 1 (CancelledSave, taken) and leaves the game and the file as they
// were.
[[nodiscard]] Status LoadSavedGame(Window* owner, GameSession& game, const char* path);
