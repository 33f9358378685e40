// The options record read from and written to section "Main" of a settings file: old keys
// taken over once, the older word, the stale bit, the round trip and a file full of garbage.
#include "options/programoptions.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/inifile.h"
#include "support/testenv.h"

namespace {

std::string NewSettings(const char* name, const std::string& text) {
  const std::string path = testenv::NewDir(name) + "/Qvdl.ini";
  testenv::WriteText(path, text);
  return path;
}

TEST(ProgramOptions, LoadTakesOverOldKeysAndRepairsTheWord) {
  struct Case {
    const char* name;
    const char* main;      // lines of section "Main"
    uint32_t word;         // loaded
    const char* options4;  // "Options4" afterwards ("" when absent)
    const char* gone;      // a key the load removed, or null
  } cases[] = {
      {"mute_without_options4", "Mute=1\n", 0x8, "8", "Mute"},
      {"mute_off_taken_over", "Mute=0\nOptions4=64\n", 0x40, "64", "Mute"},
      {"old_defaults", "DefAutoSave=1\nDefCompetition=2\n", 0x60, "96", "DefCompetition"},
      {"older_word_loses_sound_thread", "Options=4194344\n", 0x28, "", nullptr},
      {"options4_wins_over_older", "Options4=4194304\nOptions=16\n", 0x400000, "4194304", nullptr},
      {"hex_word", "Options4=0x400010\n", 0x400010, "0x400010", nullptr},
      {"stale_bit_cleared_and_saved", "Options4=9\n", 0x8, "8", nullptr},
      {"stale_bit_of_older_word", "Options=1\n", 0, "0", nullptr},
      {"nothing_stored", "", 0, "", nullptr},
  };
  for (const Case& c : cases) {
    IniFile ini(NewSettings(c.name, std::string("[Main]\n") + c.main).c_str(), true);
    ProgramOptions o;
    o.word = 0xFFFF0000;  // a load starts afresh
    o.Load(ini);
    EXPECT_EQ(o.word, c.word) << c.name;
    EXPECT_FALSE(o.dirty) << c.name;
    EXPECT_STREQ(ini.Get("Main", "Options4"), c.options4) << c.name;
    if (c.gone) {
      EXPECT_STREQ(ini.Get("Main", c.gone), "") << c.name;
      // Taken over once: a second load finds the key gone and the word stored.
      ProgramOptions again;
      again.Load(ini);
      EXPECT_EQ(again.word, c.word) << c.name;
    }
  }
}

TEST(ProgramOptions, SaveAndLoadRoundTrip) {
  IniFile ini(NewSettings("roundtrip",
                          "[Main]\nNoSparkle=1\nNoShadow=1\nSolidShadow=2\n"
                          "VoidCreatingPuzzles=1\nForceDIRotate=1\n")
                  .c_str(),
              true);
  ProgramOptions o;
  o.word = 0xFFFFFFFE;
  o.has_loupe = true;
  o.loupe_size = 200;
  o.loupe_zoom = 3;
  o.click_release = 2;
  o.dirty = true;
  o.Save(ini);
  EXPECT_FALSE(o.dirty);
  EXPECT_STREQ(ini.Get("Main", "Options4"), "4294967294");
  EXPECT_STREQ(ini.Get("Main", "Loupe"), "200,3");
  EXPECT_STREQ(ini.Get("Main", "ClickRele"), "2");

  ProgramOptions back;
  back.Load(ini);
  EXPECT_EQ(back.word, 0xFFFFFFFEu);
  EXPECT_TRUE(back.has_loupe);
  EXPECT_EQ(back.loupe_size, 200);
  EXPECT_EQ(back.loupe_zoom, 3);
  EXPECT_EQ(back.click_release, 2);
  EXPECT_EQ(back.no_sparkle, 1);
  EXPECT_EQ(back.no_shadow, 1);
  EXPECT_EQ(back.solid_shadow, 2);
  EXPECT_EQ(back.void_creating_puzzles, 1);
  EXPECT_EQ(back.force_di_rotate, 1);

  // A record without a loupe of its own leaves the stored one alone.
  ProgramOptions no_loupe;
  no_loupe.Save(ini);
  EXPECT_STREQ(ini.Get("Main", "Loupe"), "200,3");
  EXPECT_STREQ(ini.Get("Main", "Options4"), "0");
}

TEST(ProgramOptions, GarbageValuesReadAsZero) {
  IniFile ini(NewSettings("garbage",
                          "[Main]\n"
                          "Options4=lots\n"
                          "Mute=yes\n"
                          "Loupe=,,,\n"
                          "ClickRele=--3x\n"
                          "NoSparkle=\x01\x02\n"
                          "a line without an equals sign\n"
                          "=no key\n"
                          "SolidShadow=99999999999999999999\n")
                  .c_str(),
              true);
  ProgramOptions o;
  o.Load(ini);
  // "Mute" that is no number clears the bit and is taken over like any other value.
  EXPECT_EQ(o.word, 0u);
  EXPECT_STREQ(ini.Get("Main", "Mute"), "");
  EXPECT_STREQ(ini.Get("Main", "Options4"), "0");
  EXPECT_TRUE(o.has_loupe);
  EXPECT_EQ(o.loupe_size, 0);
  EXPECT_EQ(o.loupe_zoom, 0);
  EXPECT_EQ(o.click_release, 0);
  EXPECT_EQ(o.no_sparkle, 0);
  EXPECT_EQ(o.solid_shadow, INT32_MAX);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

}  // namespace
