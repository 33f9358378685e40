/*
 * Shows special switches as check boxes over bits of the program's option word and stores them on
 * OK. The kBoxes table drives both directions: the constructor ticks the boxes from options_.word,
 * and Apply turns the ticks back into bits and saves. The rotation switch stands outside the table
 * with a field of its own and is written to the settings at the click, so Cancel does not take it
 * back.
 */
#include "options/wadvanced.h"

#include <cstring>

#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "options/programoptions.h"

namespace {

constexpr int kWidth = 440;

constexpr int kTextHeading = 12310;       // "Special options"
constexpr int kTextRotateOn = 12311;      // shown when the rotation switch is ticked
constexpr int kTextWarning = 12312;       // the warning above the switch
constexpr int kTextWarningLine2 = 12313;  // and its second line
constexpr int kTextReportCopied = 12314;  // the report is on the clipboard

}  // namespace

const WAdvanced::Box WAdvanced::kBoxes[] = {
    {2516, 0x2000, true},    {2517, 0x8000, false},   {8003, 0x100000, false},  {2512, 0x2, false},
    {2532, 0x200000, false}, {2533, 0x400000, false}, {2534, 0x1000000, false},
};
// Must stay below the table in this file: the header declares kBoxes without a size, so sizeof
// works only after the definition.
const int WAdvanced::kBoxCount = static_cast<int>(sizeof(kBoxes) / sizeof(kBoxes[0]));

uint32_t WAdvanced::Mask() {
  uint32_t mask = 0;
  for (const Box& b : kBoxes) mask |= b.bit;
  return mask;
}

WAdvanced::WAdvanced(Window* owner, ProgramOptions& options, std::function<std::string()> report)
    : WBaseInfo(owner, tr::TitleLabel(cmd::kSpecialOptions).c_str(), kWidth, kHelpTopic),
      options_(options),
      report_(std::move(report)) {
  AddHeading(tr::String(kTextHeading).c_str());
  AddRowButton(kIdReport, tr::String(kIdReport).c_str());
  AddSpace(6);
  AddLine(tr::String(kTextWarning).c_str());
  AddLine(tr::String(kTextWarningLine2).c_str());
  AddCheck(kIdForceDIRotate, tr::String(kIdForceDIRotate).c_str(), options_.force_di_rotate != 0);
  AddSpace(8);
  for (const Box& b : kBoxes) {
    // For an inverted box the comparison below swaps the meaning: 2516 is ticked while 0x2000 is
    // clear. Apply makes the same comparison the other way round, so a box left alone keeps its
    // bit.
    const bool set = (options_.word & b.bit) != 0;
    AddCheck(b.id, tr::String(b.id).c_str(), set != b.inverted);
  }
  AddButton(1, nullptr, true);
  AddButton(2);
}

bool WAdvanced::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WAdvanced")) return true;
  return !exact && WBaseInfo::IsA(name, false);
}

void WAdvanced::Apply() {
  // Bits outside the table are carried over, since the options window keeps its own switches in
  // the same word.
  uint32_t word = options_.word & ~Mask();
  for (const Box& b : kBoxes) {
    if (IsChecked(b.id) != b.inverted) word |= b.bit;
  }
  options_.word = word;
  options_.Save(Settings());
}

bool WAdvanced::OnCommand(int id) {
  switch (id) {
    case 1:
      Apply();
      Destroy(1);
      return true;
    case kIdReport:
      // The report is made at the press, not when the window opens; with an empty function the
      // button does nothing.
      if (report_) {
        App::Get()->Wm().SetClipboardText(report_());
        MessageBox(this, tr::String(kTextReportCopied).c_str(), "Quorvandil",
                   kMbOk | kMbIconInformation);
      }
      return true;
    case kIdForceDIRotate: {
      // Read at start: the switch is stored at once so that the next start uses it.
      const bool on = IsChecked(kIdForceDIRotate);
      options_.force_di_rotate = on ? 1 : 0;
      Settings().SetInt("Main", "ForceDIRotate", on ? 1 : 0);
      if (on) {
        MessageBox(this, tr::String(kTextRotateOn).c_str(), "Quorvandil",
                   kMbOk | kMbIconInformation);
      }
      return true;
    }
  }
  // Clicks on the table's boxes end here and count only at OK, while cancel and help go on to the
  // base class.
  if (ControlById(id) != nullptr && id != cmd::kCancel && id != cmd::kShowHelp) return true;
  return WBaseInfo::OnCommand(id);
}

bool RunAdvancedWindow(Window* owner, ProgramOptions& options,
                       std::function<std::string()> report) {
  auto* window = new WAdvanced(owner, options, std::move(report));
  return window->Run() == 1;
}
