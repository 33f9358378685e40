#pragma once

#include <vector>

#include "engine/dialogs/gamedialog.h"
#include "engine/sounds.h"
#include "foundation/vstring.h"

class SoundTable;

// The sounds window: for each sound event of the game, the file it plays (the program's own
// sound, a ".wav" file of the sounds folder, or any file chosen by browsing), whether it plays
// at all, and a button to hear it; and the mute switch of the whole program. OK applies the
// choices to the sound table and stores them; Cancel leaves everything as it was.
class WSound : public GameDialog {
 public:
  // Control ids. A row is numbered by its sound id (2700 ... 2706): its file list has that id,
  // and its browse button, check box and play button the row number plus 10, 20 and 30. Seven
  // rows never reach the next group, and the mute box lies below them all.
  static constexpr int kIdFirstRow = 2700;
  static constexpr int kBrowse = 10;
  static constexpr int kSwitch = 20;
  static constexpr int kPlay = 30;
  static constexpr int kIdMute = 2505;
  // The first item of every list: the program's own sound.
  static constexpr int kOwnSoundItem = 0;

  WSound(Window* owner, SoundTable& sounds, unsigned long* option_word);
  bool IsA(const char* name, bool exact = false) const override;

  // The file a row's list has chosen: "*" for the program's own sound, else the full path.
  VString Choice(int row) const;

 protected:
  bool OnCommand(int id) override;

 private:
  // Selects a path in a row's list, adding it first when the list lacks it.
  void ChooseIn(int row, const VString& path);
  void Browse(int row);
  void Play(int row);
  void Apply();

  SoundTable& sounds_;
  unsigned long* option_word_;
  VString folder_;
  // Per row, the path behind each item of its list.
  std::vector<VString> paths_[kSoundCount];
};

// Runs the sounds window on the program's sound table and option word; true when the player
// applied it with OK.
bool RunSoundWindow(Window* owner, SoundTable& sounds, unsigned long* option_word);
