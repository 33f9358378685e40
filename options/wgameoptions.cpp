/*
 * Edits switch bits of one game's option word through a pointer, so the word must outlive the
 * window. The constructor ticks the boxes of kBoxes from the word, and OK writes them all back at
 * once; until then the word is untouched.
 */
#include "options/wgameoptions.h"

#include <cstring>

#include "framework/commands.h"
#include "framework/texts.h"
#include "puzzle/savedgame.h"

namespace {

constexpr int kWidth = 390;
constexpr int kTextHeading = 12320;

}  // namespace

const WGameOptions::Box WGameOptions::kBoxes[] = {
    {12321, kGameCompetition},
    {12322, kGameAutoSave},
    {12323, kGameBoxesHidden},
    {12324, kGameScoreHidden},
};
const int WGameOptions::kBoxCount = static_cast<int>(sizeof(kBoxes) / sizeof(kBoxes[0]));

WGameOptions::WGameOptions(Window* owner, uint32_t* game_word)
    : WBaseInfo(owner, tr::TitleLabel(cmd::kGameOptions).c_str(), kWidth, kHelpTopic),
      word_(game_word) {
  AddHeading(tr::String(kTextHeading).c_str());
  for (const Box& b : kBoxes) AddCheck(b.id, tr::String(b.id).c_str(), (*word_ & b.bit) != 0);
  AddButton(1, nullptr, true);
  AddButton(2);
}

bool WGameOptions::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WGameOptions")) return true;
  return !exact && WBaseInfo::IsA(name, false);
}

bool WGameOptions::OnCommand(int id) {
  if (id == 1) {
    // Working on a copy keeps the bits outside the table and lets the old and the new word be
    // compared.
    uint32_t word = *word_;
    for (const Box& b : kBoxes) {
      word = IsChecked(b.id) ? (word | b.bit) : (word & ~b.bit);
    }
    const bool changed = word != *word_;
    *word_ = word;
    // OK without a change ends with 2, so RunGameOptionsWindow returns false.
    Destroy(changed ? 1 : 2);
    return true;
  }
  if (ControlById(id) != nullptr && id != cmd::kCancel && id != cmd::kShowHelp) return true;
  return WBaseInfo::OnCommand(id);
}

bool RunGameOptionsWindow(Window* owner, uint32_t* game_word) {
  auto* window = new WGameOptions(owner, game_word);
  return window->Run() == 1;
}
