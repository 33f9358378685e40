#pragma once

#include "engine/dialogs/gamedialog.h"

class GameSession;

// The piece-size dialog: a slider of the running game's piece-size factor, in percent, between
// the smallest pieces and puzzle the game allows and the largest that fits the screen, with the
// play size it gives. OK resizes the game; its pieces keep their state.
class WResize : public GameDialog {
 public:
  static constexpr int kIdSlider = 3068;
  static constexpr int kIdPercent = 3067;
  static constexpr int kIdSize = 3066;

  WResize(Window* owner, GameSession& game);
  bool IsA(const char* name, bool exact = false) const override;

  int Percent() const;
  int MinPercent() const { return min_; }
  int MaxPercent() const { return max_; }

 protected:
  bool OnCommand(int id) override;
  void OnSlider(int id, int position) override;

 private:
  GameSession& game_;
  int min_ = 100, max_ = 100;
};

// Runs the dialog on the game; true when the pieces were resized. Errors are shown.
bool RunResizeDialog(Window* owner, GameSession& game);
