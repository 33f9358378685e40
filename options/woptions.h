#pragma once

#include <cstdint>
#include <functional>

#include "framework/wbaseinfo.h"

class ProgramOptions;

// The options window: the switches of the program's option word as check boxes in groups (the
// defaults of new games, playing, looks), the three ways a click picks up a piece, and the
// button that opens the sounds window. OK stores the word at once; Cancel changes nothing.
class WOptions : public WBaseInfo {
 public:
  // One check box and the bit of the option word it shows; an inverted box is ticked while
  // its bit is clear.
  struct Box {
    int id;
    uint32_t bit;
    bool inverted;
  };
  static const Box kBoxes[];
  static const int kBoxCount;
  // The radio buttons and the click-release mode each chooses.
  static constexpr int kIdClickToggle = 2522;  // mode 1
  static constexpr int kIdClickHold = 2523;    // mode 2
  static constexpr int kIdClickAuto = 2524;    // mode 0
  static constexpr int kIdSounds = 2550;
  static constexpr int kHelpTopic = 155;
  // Every bit the window shows.
  static uint32_t Mask();

  // sounds opens the sounds window (button 2550) over this one; that window stores what it
  // changes itself.
  WOptions(Window* owner, ProgramOptions& options, std::function<void(Window* owner)> sounds);
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;

 private:
  void Apply();

  ProgramOptions& options_;
  std::function<void(Window* owner)> sounds_;
};

// Runs the options window on the program's options record; true when the player stored it with
// OK (the record and "Options4" hold the new word).
bool RunOptionsWindow(Window* owner, ProgramOptions& options,
                      std::function<void(Window* owner)> sounds);
