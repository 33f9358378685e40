#include "options/programoptions.h"

#include <cstdlib>

#include "engine/sounds.h"
#include "foundation/inifile.h"
#include "foundation/textfmt.h"
#include "foundation/vstring.h"

namespace {

const char kMain[] = "Main";

// An old single-bit key becomes its bit of the word; the key goes so that it is taken over
// only once.
void TakeOver(IniFile& ini, const char* key, uint32_t bit, ProgramOptions& o) {
  if (ini.Get(kMain, key).IsBlank()) return;
  if (ini.GetNumber(kMain, key) != 0) {
    o.word |= bit;
  } else {
    o.word &= ~bit;
  }
  ini.Set(kMain, key, nullptr);
  o.dirty = true;
}

// The number up to the next comma of *p (blank or no number is 0), moving *p past the comma.
int NextListNumber(const char** p) {
  const char* start = *p;
  const char* comma = start;
  while (*comma && *comma != ',') comma++;
  const int value = TextToInt(VString(start, 0, static_cast<int>(comma - start)));
  *p = *comma ? comma + 1 : comma;
  return value;
}

}  // namespace

void ProgramOptions::Load(IniFile& ini) {
  *this = ProgramOptions();
  TakeOver(ini, "Mute", kOptionMute, *this);
  TakeOver(ini, "DefAutoSave", kOptionNewAutoSave, *this);
  TakeOver(ini, "DefCompetition", kOptionNewCompetition, *this);

  if (!ini.Get(kMain, "Options4").IsBlank()) {
    word |= ini.GetBits(kMain, "Options4");
  } else {
    // The word of older versions chose the sound method differently: that bit starts clear.
    word |= ini.GetBits(kMain, "Options") & ~static_cast<uint32_t>(kOptionSoundThread);
  }

  const VString loupe = ini.Get(kMain, "Loupe");
  if (!loupe.IsBlank()) {
    const char* p = loupe.c_str();
    has_loupe = true;
    loupe_size = NextListNumber(&p);
    loupe_zoom = NextListNumber(&p);
  }

  click_release = ini.GetInt(kMain, "ClickRele");
  no_sparkle = ini.GetInt(kMain, "NoSparkle");
  no_shadow = ini.GetInt(kMain, "NoShadow");
  solid_shadow = ini.GetInt(kMain, "SolidShadow");
  void_creating_puzzles = ini.GetInt(kMain, "VoidCreatingPuzzles");
  force_di_rotate = ini.GetInt(kMain, "ForceDIRotate");

  if (word & kOptionStale) {
    word &= ~kOptionStale;
    dirty = true;
  }
  if (dirty) Save(ini);
}

void ProgramOptions::Save(IniFile& ini) {
  ini.SetBits(kMain, "Options4", word);
  if (has_loupe) ini.Set(kMain, "Loupe", Format("%d,%d", loupe_size, loupe_zoom));
  ini.SetInt(kMain, "ClickRele", click_release);
  dirty = false;
}

ProgramOptions& TheOptions() {
  static ProgramOptions options;
  return options;
}
