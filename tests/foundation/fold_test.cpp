#include "foundation/fold.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Texts are Windows-1252 bytes.
TEST(Fold, FoldsKeepsReplacesOrDrops) {
  struct Case {
    const char* text;
    const char* keep;
    char replacement;
    const char* folded;
  } cases[] = {
      {"\xD1"
       "and\xFA M\xFCller!",
       nullptr, 0, "andumuller"},  // capital N tilde is dropped
      {"\xD1"
       "and\xFA M\xFCller!",
       " ", '_', "_andu muller_"},
      {"C:\\Pics\\Caf\xE9 2.jpg", "\\.", 0, "c\\pics\\cafe2.jpg"},
      {"a-b c", "-", '+', "a-b+c"},
      {"\xE6\xF0\xDF\xFE\xC7", nullptr, 0, "eabbc"},
      {"", nullptr, '_', ""},
      {nullptr, nullptr, '_', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folded);
    EXPECT_STREQ(Fold(c.text, c.keep, c.replacement), c.folded);
  }
}

TEST(Fold, EveryAccentedLetterFoldsInOrder) {
  const char* accented =
      "\xE1\xE0\xE4\xE2\xE9\xE8\xEB\xEA\xED\xEC\xEF\xEE\xF3\xF4\xF6\xF2\xFA\xF9\xFC\xFB\xF1\xE7"
      "\xC7\xDF\xE6\xF0\xF5\xF8\xFD\xFF\xFE\xC1\xC0\xC4\xC2\xC9\xC8\xCB\xCA\xCD\xCC\xCF\xCE\xD3"
      "\xD2\xD6\xD4\xDA\xD9\xDC\xDB";
  ASSERT_EQ(std::strlen(accented), 51u);
  EXPECT_STREQ(Fold(accented, nullptr, 0), "aaaaeeeeiiiioooouuuunccbeaooyybaaaaeeeeiiiioooouuuu");
  // Other bytes above 127 (capital N tilde, s caron, the euro sign) are not letters here.
  EXPECT_STREQ(Fold("\xD1\x8A\x80", nullptr, '?'), "???");
  // A kept character that is also a letter is still folded.
  EXPECT_STREQ(Fold("\xE9", "\xE9", 0), "e");
}

}  // namespace
