#include "graphics/colourchooser.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testenv.h"

namespace {

CustomColours g_seen;
bool g_seen_full = false;
// A dialog that records what it was shown, sets two custom colours and picks colour 0x112233.
bool OkDialog(Window*, gfx::Colour* colour, CustomColours* custom, bool full) {
  // The copy comes before the two edits below, so g_seen holds what ChooseColour passed in and not
  // what the dialog changed.
  g_seen = *custom;
  g_seen_full = full;
  (*custom)[8] = 0x0000FF;
  (*custom)[15] = 7;
  *colour = 0x112233;
  return true;
}
bool CancelDialog(Window*, gfx::Colour* colour, CustomColours* custom, bool) {
  g_seen = *custom;
  *colour = 0x445566;
  return false;
}

class ColourChooser : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testenv::NewDir("colours");
    path_ = dir + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
    ini_.Open(path_.c_str(), true);
    ini_.SetSection("Colours");
    before_ = SetColourDialog(OkDialog);
  }
  // SetColourDialog returned the earlier dialog in SetUp; it goes back here even when a test
  // installed another one or none.
  void TearDown() override { SetColourDialog(before_); }

  std::string path_;
  IniFile ini_;
  ColourDialog before_ = nullptr;
};

TEST_F(ColourChooser, BlankKeyTakesTheDefaultListAndOkWritesAllSixteen) {
  gfx::Colour c = 0xABCDEF;
  EXPECT_TRUE(ChooseColour(&c, nullptr, &ini_, true, kDefaultCustomColours));
  EXPECT_EQ(c, 0x112233u);
  EXPECT_TRUE(g_seen_full);
  const uint32_t first8[] = {6831809, 4629945,  11909956, 11032448,
                             6790243, 10179390, 12894372, 6513611};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_seen[i], first8[i]) << i;
  for (int i = 8; i < 16; ++i) EXPECT_EQ(g_seen[i], kNoCustomColour) << i;
  EXPECT_EQ(std::string(ini_.Get("custcolors")),
            "6831809,4629945,11909956,11032448,6790243,10179390,12894372,6513611,255,"
            "2155905152,2155905152,2155905152,2155905152,2155905152,2155905152,7");

  // The next time the user's colours come from the key, not the default list.
  EXPECT_TRUE(ChooseColour(&c, nullptr, &ini_, false, kDefaultCustomColours));
  // OkDialog takes its copy before it edits, so 255 and 7 can only be what the first call stored.
  EXPECT_EQ(g_seen[8], 255u);
  EXPECT_EQ(g_seen[15], 7u);
}

TEST_F(ColourChooser, ListsThatAreMissingShortOrOddFillEmptyPlaces) {
  // A key with any text replaces the default list as a whole: "1,2,3" leaves the fourth place
  // empty. Two spaces count as blank. In "-1,x,5", -1 wraps to 4294967295 and x becomes an empty
  // place, so 5 stays third.
  struct Case {
    const char* key;  // null: leave the key blank
    const char* default_list;
    CustomColours want;
  } cases[] = {
      {nullptr, nullptr, ParseColourList(nullptr)},
      {"1,2,3", kDefaultCustomColours, ParseColourList("1,2,3")},
      {"  ", "9", ParseColourList("9")},
      {"-1,x,5", nullptr, ParseColourList("4294967295,,5")},
  };
  for (const Case& c : cases) {
    ini_.Set("custcolors", c.key ? c.key : "");
    EXPECT_EQ(ReadCustomColours(ini_, c.default_list), c.want) << (c.key ? c.key : "(blank)");
  }
  // The table gets its wanted values from ParseColourList itself, so these checks pin that
  // function to fixed numbers.
  CustomColours none = ParseColourList(nullptr);
  for (uint32_t v : none) EXPECT_EQ(v, kNoCustomColour);
  CustomColours three = ParseColourList("1,2,3");
  EXPECT_EQ(three[2], 3u);
  EXPECT_EQ(three[3], kNoCustomColour);
  EXPECT_EQ(ParseColourList("4294967295,,5")[1], kNoCustomColour);
}

TEST_F(ColourChooser, CancelLeavesTheColourAlone) {
  SetColourDialog(CancelDialog);
  gfx::Colour c = 0xABCDEF;
  EXPECT_FALSE(ChooseColour(&c, nullptr, &ini_, false, kDefaultCustomColours));
  // CancelDialog did write 0x445566, but that must not reach the caller.
  EXPECT_EQ(c, 0xABCDEFu);
  // The custom colours the dialog showed are kept all the same.
  EXPECT_EQ(ini_.GetList("Colours", "custcolors").size(), 16u);
  // Without any dialog the request is cancelled too.
  SetColourDialog(nullptr);
  EXPECT_FALSE(ChooseColour(&c, nullptr, nullptr, false, nullptr));
  EXPECT_EQ(c, 0xABCDEFu);
}

}  // namespace
