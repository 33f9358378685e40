/*
 * Checks how items are picked out of header text in which a single slash starts an item and a
 * doubled slash stands for one slash inside a value. The Take calls consume: the item found is cut
 * out, Text() shows what is left, and a repeated key gives its next occurrence. List works on a
 * whole string at once and returns keys, values and flags without a HeaderText object.
 */
#include "puzzle/headertext.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(HeaderText, TakeFindsItemsByPrefixWithoutRegardToCase) {
  struct Case {
    const char* text;
    bool dash;
    const char* key;
    bool found;
    const char* value;
    const char* rest;
  } cases[] = {
      {"/Tit:A//B/Rndn:7", false, "Tit:", true, "A/B", "/Rndn:7"},
      {"/Rndn:7/Tit:A//B", false, "Tit:", true, "A/B", "/Rndn:7"},
      {"/tit:lower/X", false, "TIT:", true, "lower", "/X"},
      {"/Nopreview/NoCustom", false, "NoPreview", true, "", "/NoCustom"},
      {"/Tit:a///Rndn:5", false, "Tit:", true, "a/", "/Rndn:5"},
      {"/Tit:a///Rndn:5", false, "Rndn:", true, "5", "/Tit:a//"},
      // A key written inside a value, behind a doubled slash, is not an item.
      {"/Tit:a//Rndn:5", false, "Rndn:", false, "", "/Tit:a//Rndn:5"},
      {"//Rndn:5", false, "Rndn:", false, "", "//Rndn:5"},
      {"", false, "Tit:", false, "", ""},
      {"junk/Tit:x", false, "Tit:", true, "x", "junk"},
      {"/Tit:", false, "Tit:", true, "", ""},
      // The shelf's reading ends values at a dash; the opener's does not.
      {"/Tit:Lady-bird/Med0:1#2", true, "Tit:", true, "Lady", "-bird/Med0:1#2"},
      {"/Tit:Lady-bird/Med0:1#2", false, "Tit:", true, "Lady-bird", "/Med0:1#2"},
      {"/Tit:x-Med0:4#6", true, "Med0:", true, "4#6", "/Tit:x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + c.key + (c.dash ? " (dash)" : ""));
    // With the dash reading, a dash also starts an item: "/Tit:x-Med0:4#6" gives 4#6 for Med0: and
    // leaves "/Tit:x".
    HeaderText text(c.text, c.dash);
    // The marker text shows that a failed Take leaves the output alone.
    VString value("untouched");
    EXPECT_EQ(text.Take(c.key, value), c.found);
    EXPECT_STREQ(value.c_str(), c.found ? c.value : "untouched");
    EXPECT_STREQ(text.Text().c_str(), c.rest);
  }
}

TEST(HeaderText, EachItemIsReadOnceInTheOrderAsked) {
  HeaderText text("/Tit:one/Rndn:0x1F/Tit:two/NoHelp");
  VString value;
  long seed = 0;
  ASSERT_TRUE(text.Take("Tit:", value));
  EXPECT_STREQ(value.c_str(), "one");
  ASSERT_TRUE(text.TakeLong("Rndn:", seed));
  EXPECT_EQ(seed, 0x1F);
  ASSERT_TRUE(text.Take("Tit:", value));
  EXPECT_STREQ(value.c_str(), "two");
  EXPECT_FALSE(text.Take("Tit:", value));
  EXPECT_TRUE(text.TakeFlag("nohelp"));
  EXPECT_FALSE(text.TakeFlag("NoHelp"));
  EXPECT_STREQ(text.Text().c_str(), "");
}

TEST(HeaderText, TakeLongReadsDecimalHexadecimalAndNothing) {
  struct Case {
    const char* text;
    long value;
  } cases[] = {
      {"/N:7", 7},    {"/N:-12", -12}, {"/N:0xFF", 255}, {"/N:0xFFFFFFFF", 0xFFFFFFFFL},
      {"/N:010", 10}, {"/N:abc", 0},   {"/N:", 0},       {"/N:99999999999999999999", LONG_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeaderText text(c.text);
    // 1234 is none of the expected results, so "/N:abc" and "/N:" show that TakeLong succeeds and
    // stores 0 instead of leaving the old value.
    long value = 1234;
    ASSERT_TRUE(text.TakeLong("N:", value));
    EXPECT_EQ(value, c.value);
  }
}

TEST(HeaderText, RemoveAllDropsEveryMatchingItem) {
  HeaderText text("/Med0:4#6/Tit:x/MED1:6#9/Meds:5,7/fImg:a");
  // A bare prefix is enough, in either case: Med0, MED1 and Meds all go, and the items between
  // them keep their order.
  text.RemoveAll("Med");
  EXPECT_STREQ(text.Text().c_str(), "/Tit:x/fImg:a");
}

TEST(HeaderText, ListGivesKeysValuesAndFlags) {
  auto items = HeaderText::List("lead/Med0:10#15/(c):me, 2008/NoRotable/Tit:a//b/urlG:x:y//z/");
  // The text before the first slash and the empty piece after the last one give no item. A key
  // ends at its first colon, so urlG keeps the second one in its value.
  ASSERT_EQ(items.size(), 5u);
  struct Want {
    const char* key;
    const char* value;
    bool flag;
  } want[] = {{"Med0", "10#15", false},
              {"(c)", "me, 2008", false},
              {"NoRotable", "", true},
              {"Tit", "a/b", false},
              {"urlG", "x:y/z", false}};
  for (size_t i = 0; i < items.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(items[i].key.c_str(), want[i].key);
    EXPECT_STREQ(items[i].value.c_str(), want[i].value);
    EXPECT_EQ(items[i].flag, want[i].flag);
  }
}

}  // namespace
