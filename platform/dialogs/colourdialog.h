#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/dialogs/dialogframe.h"
#include "platform/gfx/gfxtypes.h"

namespace dlg {

// The captions of the colour dialog; the program may give translated ones.
struct ColourTexts {
  std::string title = "Colour";
  std::string basic = "&Basic colours:";
  std::string custom = "&Custom colours:";
  std::string define = "&Define Custom Colours >>";
  std::string ok = "OK";
  std::string cancel = "Cancel";
  std::string help = "&Help";
  std::string add = "&Add to Custom Colours";
  std::string red = "&Red:";
  std::string green = "&Green:";
  std::string blue = "Bl&ue:";
  std::string solid = "Colour|Solid";
};

using CustomColours = std::array<uint32_t, 16>;

// Lets the user choose a colour among 48 basic and 16 custom ones, or (in the full form, or
// after "Define Custom Colours") mix one and add it to the custom colours. True with *colour
// and *custom as the user left them; false when cancelled. On the headless back end it answers
// from the script: "#RRGGBB" or a colour number, "cancel".
bool ChooseColour(wm::WinId owner, gfx::Colour* colour, CustomColours* custom, bool full,
                  const ColourTexts& texts = ColourTexts());

// The dialog itself, for showing without running it (pictures of it, tests).
class ColourDialog {
 public:
  ColourDialog(wm::WinId owner, gfx::Colour colour, const CustomColours& custom, bool full,
               const ColourTexts& texts);
  DialogFrame& Frame() { return frame_; }
  gfx::Colour Colour() const { return colour_; }
  const CustomColours& Custom() const { return custom_; }
  void Expand();
  static constexpr int kCompactWidth = 222;
  static constexpr int kFullWidth = 448;
  static constexpr int kHeight = 298;

 private:
  bool OnMsg(wm::Msg& m);
  void Paint(gfx::Dc& dc);
  void SetColour(gfx::Colour c, bool from_edits = false);
  gfx::Box BasicBox(int i) const;
  gfx::Box CustomBox(int i) const;

  ColourTexts texts_;
  DialogFrame frame_;
  gfx::Colour colour_;
  CustomColours custom_;
  bool full_ = false;
  int custom_slot_ = 0;
  ctl::Button* define_ = nullptr;
  ctl::Edit* rgb_[3] = {};
  bool updating_ = false;
};

}  // namespace dlg
