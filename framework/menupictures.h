#pragma once

#include <memory>

#include "platform/gfx/surface.h"

// The small pictures of the game's commands, drawn by the program itself: shown beside the
// texts of the game's menus and on the action bar's buttons. Pictures are numbered; pure
// magenta pixels are see-through.
class MenuPictures {
 public:
  static constexpr int kSize = 16;
  static constexpr int kCount = 30;
  // The picture drawn for a grey item of the game's menus that has no picture of its own.
  static constexpr int kGreyItem = 12;

  // Picture number (0 .. kCount - 1); null for another number.
  static std::shared_ptr<const gfx::Surface> Picture(int number);
  // The picture of a command, or null when the command has none.
  static std::shared_ptr<const gfx::Surface> ForCommand(int command);
  // The picture number of a command, or -1.
  static int NumberOf(int command);
};
