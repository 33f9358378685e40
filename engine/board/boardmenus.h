#pragma once

// A board window that shows the game's pop-up menus: the command table asks the window under
// the cursor for its menu (the menu key) without knowing the window's kind.
class BoardMenus {
 public:
  virtual ~BoardMenus() = default;
  // The menu of the board or of the piece at window point x, y (pieces: a piece there counts).
  virtual void PopMenuAt(int x, int y, bool pieces) = 0;
};
