#pragma once

#include <cstdint>

#include "foundation/vstring.h"
#include "framework/eventhandler.h"

class GameSession;
class Puz;
class XPopMenu;

// The game's command and key table: what the board's menus, the action bar and the keys do to
// the game. Events sent to the board (Puz) come here; the board itself is the model the
// commands work on. One per game object, made with it.
class PuzCommands : public EventHandler {
 public:
  explicit PuzCommands(GameSession& game);

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  // The board's pop-up menu, of kind Puz::kMenuBoard or Puz::kMenuClock.
  void FillPopMenu(XPopMenu& menu, int kind) override;
  // The argument a menu item sends with its command: the switches go the other way from how
  // they are now.
  intptr_t MenuArgument(int id) const;
  // The shortcut text shown beside a command in the game's menus, empty for none.
  static VString ShortcutText(int command);

  // Shows a message box through the hooks (or the framework's).
  int Ask(const char* text, unsigned style);
  // Answers that the feature of a command is not available yet.
  void NotAvailable(int command);
  // A mouse button was pressed while Alt was down: releasing Alt opens no menu then.
  static bool alt_used_with_mouse;

 private:
  bool Command(int id, intptr_t arg);
  bool Key(KeyEvent& key);
  bool BoxKey(KeyEvent& key, bool has_piece);
  void HandleCommandKey(int id, intptr_t arg);
  void Hook(int id, intptr_t arg);
  void Zoom(double factor);
  void SetEdgesOnly(bool on);
  void CloseGame(int id);
  void PopMenuUnderCursor();

  GameSession& game_;
  Puz& puz_;
  int last_command_ = 0;  // what F8 sends again
  intptr_t last_arg_ = 0;
  bool alt_arrange_ = false;  // the arrange command came with Alt held
};
