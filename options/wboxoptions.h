#pragma once

#include "framework/wbaseinfo.h"

class Boxes;
class GameSession;

// The options of one piece box (its pop-up menu's command 1116): its background, chosen with
// the background chooser, and whether the game keeps that background for itself, so that the
// saved game brings it back whatever the box's program-wide background is then.
class WBoxOptions : public WBaseInfo {
 public:
  static constexpr int kIdKeep = 12332;       // the game keeps this box's background
  static constexpr int kIdBackground = 6018;  // the background chooser
  static constexpr int kHelpTopic = 155;

  WBoxOptions(Window* owner, GameSession& game, Boxes& boxes, int box);
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;

 private:
  void Apply();

  GameSession& game_;
  Boxes& boxes_;
  int box_;
};

// Runs the box options window for box; true when OK was pressed.
bool RunBoxOptionsWindow(Window* owner, GameSession& game, Boxes& boxes, int box);
