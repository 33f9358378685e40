#pragma once

#include <cstdint>

#include "framework/wbaseinfo.h"

// The options of the game on the board, kept with it: competition, saving itself, hidden
// boxes, hidden score. OK changes the game's word; the game then counts as changed so that
// the choice is saved with it.
class WGameOptions : public WBaseInfo {
 public:
  struct Box {
    int id;
    uint32_t bit;
  };
  static const Box kBoxes[];
  static const int kBoxCount;
  static constexpr int kHelpTopic = 155;

  WGameOptions(Window* owner, uint32_t* game_word);
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;

 private:
  uint32_t* word_;
};

// Runs the game's options window on its word; true when OK changed it.
bool RunGameOptionsWindow(Window* owner, uint32_t* game_word);
