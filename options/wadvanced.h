#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/wbaseinfo.h"

class ProgramOptions;

// The special options window: switches for unusual computers (how pieces are turned, bitmaps,
// threads, printing in bands, simple edges, the loupe, the sound method, old display drivers)
// and the button that copies the system report to the clipboard. The rotation switch is stored
// the moment it changes; the others with OK.
class WAdvanced : public WBaseInfo {
 public:
  struct Box {
    int id;
    uint32_t bit;
    bool inverted;  // ticked while the bit is clear
  };
  static const Box kBoxes[];
  static const int kBoxCount;
  static constexpr int kIdReport = 8000;
  static constexpr int kIdForceDIRotate = 8001;
  static constexpr int kHelpTopic = 155;  // the options page tells of these switches too
  static uint32_t Mask();

  // report makes the system report's text (button 8000 puts it on the clipboard).
  WAdvanced(Window* owner, ProgramOptions& options, std::function<std::string()> report);
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;

 private:
  void Apply();

  ProgramOptions& options_;
  std::function<std::string()> report_;
};

// Runs the special options window; true when the player stored it with OK.
bool RunAdvancedWindow(Window* owner, ProgramOptions& options, std::function<std::string()> report);
