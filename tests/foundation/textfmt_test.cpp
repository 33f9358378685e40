/*
 * Checks the text helpers: formatting with a length limit, results handed out from a small ring of
 * slots, tests for blanks, and conversions between numbers and text. The dictionary lookup, the
 * separators and the list of error boxes are state of the whole process, so the tests share a
 * fixture that clears the boxes before each test and puts the other two back afterwards. The
 * conversion tests run tables of edge cases, where bad input gives 0 and integers that are too
 * large stop at a limit.
 */
#include "foundation/textfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/errorbox.h"
#include "support/testenv.h"

namespace {

class TextFmt : public testing::Test {
 protected:
  // Some tests compare the whole list of boxes, so one left by an earlier test would make them
  // fail.
  void SetUp() override { testenv::ClearErrorBoxes(); }
  void TearDown() override {
    SetDictionaryLookup(nullptr);
    // These are the values the separator test expects at its start, so they must be back whatever
    // order the tests run in.
    SetSeparators('.', ',');
  }
};

// Knows a single text, number 7; any other request gets an empty text, which is how FormatDict(8)
// comes out empty.
const char* FakeDictionary(int kind, int id, int, int) {
  if (kind == kDictString && id == 7) return "%s has %d pieces";
  return "";
}

TEST_F(TextFmt, FormatCutsAtTheLimitAndReportsIt) {
  std::string long_text(3000, 'x');
  VString s = Format("%s!", long_text.c_str());
  EXPECT_EQ(s.Length(), kFormatLimit);
  EXPECT_EQ(testenv::ErrorBoxes(), std::vector<std::string>{"VString owflw"});

  testenv::ClearErrorBoxes();
  // A text of exactly the limit still fits whole and is not reported.
  std::string exact(kFormatLimit, 'y');
  EXPECT_EQ(Format("%s", exact.c_str()).Length(), kFormatLimit);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(TextFmt, FormatDictUsesTheDictionaryText) {
  EXPECT_TRUE(FormatDict(7, "Birds", 500).IsEmpty());  // no translator yet
  SetDictionaryLookup(FakeDictionary);
  EXPECT_STREQ(FormatDict(7, "Birds", 500), "Birds has 500 pieces");
  EXPECT_STREQ(FormatDict(8), "");
}

TEST_F(TextFmt, SixResultsStayValidAtOnce) {
  const char* r[kResultSlots];
  for (int i = 0; i < kResultSlots; i++) {
    std::string text = "  item" + std::to_string(i) + "\t";
    r[i] = TrimmedCopy(text.c_str());
  }
  // Compared only after all the calls, so a slot overwritten by a later call would show. The
  // std::string on the right makes this a comparison of text.
  for (int i = 0; i < kResultSlots; i++) EXPECT_EQ(r[i], "item" + std::to_string(i));
  // The seventh call reuses the first slot.
  const char* seventh = TrimmedCopy(" z ");
  // Both sides are plain pointers, so this compares addresses: the slot itself is reused, and the
  // old text in r[0] is gone.
  EXPECT_EQ(seventh, r[0]);
  EXPECT_STREQ(r[0], "z");
  EXPECT_STREQ(TrimmedCopy(nullptr), "");
  EXPECT_STREQ(TrimmedCopy(" \t "), "");
}

TEST_F(TextFmt, ConcatenatesUpToNineTexts) {
  EXPECT_STREQ(ConcatTexts("a", "b", "c", nullptr), "abc");
  // The nullptr ends the list; the tenth text is dropped without an error.
  EXPECT_STREQ(ConcatTexts("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", nullptr),
               "123456789");
  EXPECT_STREQ(ConcatTexts("", nullptr), "");
  // The previous result may be an argument.
  const char* first = ConcatTexts("ab", nullptr);
  // The earlier result is read twice while the new one is built, so building must not overwrite
  // it.
  EXPECT_STREQ(ConcatTexts(first, "-", first, nullptr), "ab-ab");
}

// The two functions differ on what they skip. Only spaces make a text blank, so a tab is not
// blank, yet FirstNonBlank passes over tabs, line ends and other control characters and returns 0
// when nothing is left.
TEST_F(TextFmt, BlankTestsAndFirstNonBlank) {
  struct Case {
    const char* text;
    bool blank;
    char first;
  } cases[] = {
      {nullptr, true, 0}, {"", true, 0},           {"   ", true, 0},
      {"\t", false, 0},   {" \r\n x", false, 'x'}, {"\x01\x7F\xE9", false, '\xE9'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(IsBlankText(c.text), c.blank);
    EXPECT_EQ(FirstNonBlank(c.text), c.first);
  }
}

TEST_F(TextFmt, NumbersToText) {
  EXPECT_STREQ(NumberToText(3.0, 0), "3");
  EXPECT_STREQ(NumberToText(2.5, 0), "2");  // round half to even, as printf does
  // -1.25 is exact in binary, so this is a true tie and goes to the even digit 2.
  EXPECT_STREQ(NumberToText(-1.25, 1), "-1.2");
  EXPECT_STREQ(NumberToText(1.5), "1.500000");
  EXPECT_STREQ(UnsignedToText(4294967295ul), "4294967295");
  EXPECT_STREQ(HexToText(0xABCul, 6, true), "0x000ABC");
  // The digit count is a minimum: a longer number is not cut.
  EXPECT_STREQ(HexToText(0xABCul, 2, false), "ABC");
  EXPECT_STREQ(HexToText(0, 0, false), "");  // printf's rule: precision 0 prints no zero
  EXPECT_STREQ(ByteToHex(0x0A), "0a");
  EXPECT_STREQ(ByteToHex(0xFF), "ff");
}

TEST_F(TextFmt, TextToNumberReadsLikeTheSettingsStore) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"abc", 0},
      {"3", 3},
      {"12abc", 12},
      {"  -4.5e2x", -450},
      {"+.5", 0.5},
      {"7.", 7},
      {"1e", 1},  // an exponent without digits is not part of the number
      {"2e+x", 2},
      {"3,75", 3},  // "." is the decimal point whatever the locale
      {"-", 0},
      {".", 0},
      {"0x1F", 31},
      {"0X1fz", 31},
      {"0x", 0},
      {"0xFFFFFFFF", 4294967295.0},
      {"0x100000000", 4294967295.0},  // beyond 32 bits saturates
      {"0xFFFFFFFFFFFFFFFFFFFF", 4294967295.0},
      {" 0x10", 0},  // the prefix counts only at the very start
      {"1e-400", 0},
      {"inf", 0},
      {"nan", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value);
  }
  // A decimal number too large for a double becomes infinite, whereas a hexadecimal one stops at
  // 4294967295.
  EXPECT_TRUE(std::isinf(TextToNumber("1e999")));
  EXPECT_TRUE(std::isinf(TextToNumber("-99999e99999")));
}

// The fraction is cut toward zero, and the result is clamped rather than wrapped: 0xFFFFFFFF gives
// INT32_MAX, not -1.
TEST_F(TextFmt, TextToIntTruncatesAndStaysInRange) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"3.9", 3},
      {"-3.9", -3},
      {"0xFFFFFFFF", INT32_MAX},
      {"1e99", INT32_MAX},
      {"-1e99", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextToInt(c.text), c.value);
  }
}

TEST_F(TextFmt, TextToUnsignedAndHexTest) {
  struct Case {
    const char* text;
    uint32_t value;
    // True when the whole text is hexadecimal digits, with or without 0x, and has at least one. It
    // is independent of the value: "aBcD" passes but converts to 0, since without 0x it is read as
    // decimal, while "0x12 " converts to 18 but fails for its trailing blank.
    bool hex;
  } cases[] = {
      {nullptr, 0, false},  {"", 0, false},       {"42", 42, true},
      {" +17x", 17, false}, {"-5", 0, false},     {"0x1f", 31, true},
      {"0X", 0, false},     {"0xg", 0, false},    {"99999999999", 4294967295u, true},
      {"aBcD", 0, true},    {"0x12 ", 18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(TextToUnsigned(c.text), c.value);
    EXPECT_EQ(IsHexText(c.text), c.hex);
  }
}

TEST_F(TextFmt, SeparatorsBeforeTheFrameworkStarts) {
  EXPECT_EQ(ThousandsSeparator(), '.');
  EXPECT_EQ(DecimalSeparator(), ',');
  // The thousands separator comes first, the decimal one second.
  SetSeparators(',', '.');
  EXPECT_EQ(ThousandsSeparator(), ',');
  EXPECT_EQ(DecimalSeparator(), '.');
}

}  // namespace
