#pragma once

#include <cstdint>

class IniFile;

// Bits of the program's option word with a meaning of their own here (the sound bits are the
// sound table's); the others are switches read where their behaviour lives.
constexpr uint32_t kOptionStale = 0x1;  // left over from old versions: always cleared on load
constexpr uint32_t kOptionNewCompetition = 0x20;
constexpr uint32_t kOptionNewAutoSave = 0x40;
constexpr uint32_t kOptionPrintBands = 0x100000;
constexpr uint32_t kOptionNoDirectPixels = 0x2000;  // the memory bitmaps without direct pixels

// The player's program-wide preferences: the option word and the few values kept beside it in
// section "Main" of the settings.
class ProgramOptions {
 public:
  // Reads the record afresh from section "Main", taking over the keys of older versions once (they
  // are removed). A record that had to change on the way is written back at once.
  void Load(IniFile& ini);
  // Writes the option word, the loupe (when the record has one) and the click-release mode;
  // the record is no longer dirty.
  void Save(IniFile& ini);

  uint32_t word = 0;
  // The loupe's size and magnification; without a stored value the loupe keeps its own.
  bool has_loupe = false;
  int loupe_size = 0;
  int loupe_zoom = 0;
  int click_release = 0;  // 0 automatic, 1 and 2 the two fixed modes
  int no_sparkle = 0;
  int no_shadow = 0;
  int solid_shadow = 0;
  int void_creating_puzzles = 0;
  int force_di_rotate = 0;
  bool dirty = false;
};

// The program's options record, loaded at start.
ProgramOptions& TheOptions();
