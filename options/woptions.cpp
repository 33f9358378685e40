#include "options/woptions.h"

#include <cstring>

#include "foundation/inifile.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/texts.h"
#include "options/programoptions.h"

namespace {

constexpr int kWidth = 420;

// Group headings of the window.
constexpr int kTextHeading = 12300;
constexpr int kTextNewGames = 12301;
constexpr int kTextPlaying = 12302;
constexpr int kTextLooks = 12303;
constexpr int kTextPicking = 12304;
// Added to the tips of the new-game boxes: the game on the board keeps its own word.
constexpr int kTextTipNewGames = 571;

constexpr int kFirstNewGameBox = 2500;
constexpr int kLastNewGameBox = 2504;

}  // namespace

// The boxes in the order they are shown: five defaults of new games, three of playing, six of
// looks and effects.
const WOptions::Box WOptions::kBoxes[] = {
    {2500, 0x20, false},    {2501, 0x40, false},      {2502, 0x80, false},
    {2503, 0x200, false},   {2504, 0x100, false},     {2506, 0x800000, false},
    {2514, 0x800, false},   {2525, 0x4000000, false}, {2513, 0x400, true},
    {2531, 0x80000, false}, {2515, 0x1000, false},    {2511, 0x10, false},
    {2519, 0x20000, false}, {2520, 0x40000, false},
};
const int WOptions::kBoxCount = static_cast<int>(sizeof(kBoxes) / sizeof(kBoxes[0]));

uint32_t WOptions::Mask() {
  uint32_t mask = 0;
  for (const Box& b : kBoxes) mask |= b.bit;
  return mask;
}

WOptions::WOptions(Window* owner, ProgramOptions& options,
                   std::function<void(Window* owner)> sounds)
    : WBaseInfo(owner, tr::TitleLabel(cmd::kOptions).c_str(), kWidth, kHelpTopic),
      options_(options),
      sounds_(std::move(sounds)) {
  AddHeading(tr::String(kTextHeading).c_str());
  const uint32_t word = options_.word;
  for (int i = 0; i < kBoxCount; i++) {
    const Box& b = kBoxes[i];
    if (i == 0) AddGroup(tr::String(kTextNewGames).c_str());
    if (b.id == 2506) AddGroup(tr::String(kTextPlaying).c_str());
    if (b.id == 2513) AddGroup(tr::String(kTextLooks).c_str());
    const VString text = tr::String(b.id);
    VString tip;
    if (b.id >= kFirstNewGameBox && b.id <= kLastNewGameBox) {
      tip = text;
      tip.Append(tr::String(kTextTipNewGames).c_str());
    }
    const bool set = (word & b.bit) != 0;
    AddCheck(b.id, text.c_str(), set != b.inverted, tip.IsEmpty() ? nullptr : tip.c_str());
  }
  AddGroup(tr::String(kTextPicking).c_str());
  const int mode = options_.click_release;
  AddRadio(kIdClickToggle, tr::String(kIdClickToggle).c_str(), mode == 1, true);
  AddRadio(kIdClickHold, tr::String(kIdClickHold).c_str(), mode == 2, false);
  AddRadio(kIdClickAuto, tr::String(kIdClickAuto).c_str(), mode != 1 && mode != 2, false);
  AddSpace(6);
  AddRowButton(kIdSounds, tr::Label(kIdSounds).c_str());
  AddButton(1, nullptr, true);
  AddButton(2);
}

bool WOptions::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WOptions")) return true;
  return !exact && WBaseInfo::IsA(name, false);
}

void WOptions::Apply() {
  // The sounds window may have stored the mute bit meanwhile: only this window's bits change.
  uint32_t word = options_.word & ~Mask();
  for (const Box& b : kBoxes) {
    if (IsChecked(b.id) != b.inverted) word |= b.bit;
  }
  options_.word = word;
  if (IsChecked(kIdClickToggle)) {
    options_.click_release = 1;
  } else if (IsChecked(kIdClickHold)) {
    options_.click_release = 2;
  } else {
    options_.click_release = 0;
  }
  options_.Save(Settings());
}

bool WOptions::OnCommand(int id) {
  if (id == 1) {
    Apply();
    Destroy(1);
    return true;
  }
  if (id == kIdSounds) {
    if (sounds_) sounds_(this);
    return true;
  }
  // A click on a box or a radio button only changes what the window shows until OK.
  if (ControlById(id) != nullptr && id != cmd::kCancel && id != cmd::kShowHelp) return true;
  return WBaseInfo::OnCommand(id);
}

bool RunOptionsWindow(Window* owner, ProgramOptions& options,
                      std::function<void(Window* owner)> sounds) {
  auto* window = new WOptions(owner, options, std::move(sounds));
  return window->Run() == 1;
}
