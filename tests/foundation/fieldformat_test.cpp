/*
 * Checks FieldFormat, which turns a short format text into a description of a field and then uses
 * it to write, read and give sample values. Parse comes first, and its result supplies
 * FormatNumber, ParseTyped and Sample. Mistakes in a format text are reported through error boxes,
 * not through a return value. The decimal and thousands separators are shared by the whole
 * program, so the fixture sets them before and after each test.
 */
#include "foundation/fieldformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/datetime.h"
#include "foundation/textfmt.h"
#include "support/testenv.h"

namespace {

// The tests expect a dot between thousands and a comma before decimals. Some tests swap the two,
// and TearDown puts them back for whatever runs next, even after a failed check.
class FieldFormatTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSeparators('.', ',');
    testenv::ClearErrorBoxes();
  }
  void TearDown() override { SetSeparators('.', ','); }
};

TEST_F(FieldFormatTest, ParsesKindsWidthsAndDefaults) {
  using F = FieldFormat;
  struct Case {
    const char* text;
    F::Kind kind;
    int width, decimals, multiplier, edit_length, type_code;
    bool group;
  } cases[] = {
      {"#5", F::kNumber, 5, 0, 1, 5, 5, false},
      {"#10.2,", F::kNumber, 10, 2, 1, 10, 10, true},
      {"#6*100", F::kNumber, 6, 0, 100, 6, 5, false},
      {"#8,.3*10/LnEd:12", F::kNumber, 8, 3, 10, 12, 10, true},
      {"$30", F::kText, 30, 0, 1, 30, 19, false},
      {"F", F::kDate, 8, 0, 1, 8, 13, false},
      {"F10", F::kDate, 10, 0, 1, 10, 13, false},
      {"O", F::kYesNo, 1, 0, 1, 1, 1, false},
      {"X12", F::kPlain, 12, 0, 1, 12, 21, false},
      {"!", F::kError, 0, 0, 1, 0, 0, false},
      {"$20 Tv:D", F::kText, 20, 0, 1, 20, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The first character picks the kind, then come the width, the decimals, a comma for grouping
    // and a multiplier. "#8,.3*10/LnEd:12" gives width 8, grouping, 3 decimals, multiplier 10 and
    // edit length 12. Without LnEd the edit length equals the width, and a Tv letter replaces the
    // type code that the kind would give.
    F f = F::Parse(c.text);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.decimals, c.decimals);
    EXPECT_EQ(f.multiplier, c.multiplier);
    EXPECT_EQ(f.edit_length, c.edit_length);
    EXPECT_EQ(f.type_code, c.type_code);
    EXPECT_EQ(f.group_thousands, c.group);
    // Grouping, the multiplier, LnEd and Tv have fields of their own and set no option bit.
    EXPECT_EQ(f.options, 0u);
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(FieldFormatTest, ParsesOptions) {
  using F = FieldFormat;
  // Options may be divided by a slash or by several spaces. "May" sets the same bit as "Upp"
  // below, and Max and Min store their number besides setting a bit.
  F f = F::Parse("#4 !0/0=b  May Max:99.5 Min:-3 Scllint/Out BlueRed");
  EXPECT_EQ(f.options, F::kNotZero | F::kZeroBlank | F::kUpper | F::kHasMax | F::kHasMin |
                           F::kScllint | F::kOut | F::kBlueRed);
  EXPECT_EQ(f.options & 0x20, 0x20u);  // "!0" is option bit 0x20
  EXPECT_DOUBLE_EQ(f.maximum, 99.5);
  EXPECT_DOUBLE_EQ(f.minimum, -3);
  EXPECT_EQ(F::Parse("$8 Upp").options, F::kUpper);
  struct TypeCase {
    char letter;
    int code;
  } types[] = {{'B', 2}, {'C', 1}, {'D', 10}, {'F', 9}, {'L', 5}, {'S', 3}};
  for (const TypeCase& t : types) {
    std::string text = std::string("#3 Tv:") + t.letter;
    EXPECT_EQ(F::Parse(text.c_str()).type_code, t.code) << text;
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(FieldFormatTest, ReportsWhatItCannotRead) {
  struct Case {
    const char* text;
    std::vector<std::string> boxes;
    FieldFormat::Kind kind;
  } cases[] = {
      {"Q12", {"Format Q12"}, FieldFormat::kError},
      {"", {"Format "}, FieldFormat::kError},
      {"#5x.2", {"Format:#5x.2"}, FieldFormat::kNumber},  // x skipped, the rest still read
      {"$5.", {"Format:$5."}, FieldFormat::kText},
      {"#5 Tv:Q", {"Format:#5 Tv:Q"}, FieldFormat::kNumber},
      {"#5 Tv:", {"Format:#5 Tv:"}, FieldFormat::kNumber},
      {"#5 Bogus !0", {"Format:#5 Bogus !0"}, FieldFormat::kNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testenv::ClearErrorBoxes();
    // An unknown first character ends in kError with the text after "Format ". A later mistake is
    // reported once after "Format:", and the kind already read is kept.
    FieldFormat f = FieldFormat::Parse(c.text);
    EXPECT_EQ(testenv::ErrorBoxes(), c.boxes);
    EXPECT_EQ(f.kind, c.kind);
  }
  FieldFormat f = FieldFormat::Parse("#5x.2");
  EXPECT_EQ(f.decimals, 2);
  // The unknown word is passed over and the option after it still counts.
  EXPECT_EQ(FieldFormat::Parse("#5 Bogus !0").options, FieldFormat::kNotZero);
}

TEST_F(FieldFormatTest, FormatsNumbersWithTheSeparators) {
  struct Case {
    const char* format;
    double value;
    bool editing;
    const char* text;
  } cases[] = {
      {"#10.2,", 1234567.891, false, "1.234.567,89"},
      {"#10.2,", 1234567.891, true, "1234567,89"},  // no grouping while editing
      {"#10.2", -0.004, false, "-0,00"},
      {"#10.2", 0.005, false, "0,01"},
      {"#6,", 999, false, "999"},
      {"#6,", 1000, false, "1.000"},
      {"#6,", -123456, false, "-123.456"},
      {"#6", 0, false, "0"},
      {"#6 0=b", 0, false, ""},
      {"#6.1 0=b", 0.04, false, "0,0"},  // only a value of exactly zero is blank
      {"#3.3", 1.0005, false, "1,001"},
      {"#20,", 1e30, false, "18.446.744.073.709.551.615"},  // held at 64 bits
      {"!", 5, false, "FmtErr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Rounding happens on the decimals shown: 0.005 becomes 0,01, and -0.004 becomes zero but
    // keeps its sign. 1e30 is held at 18446744073709551615, the largest unsigned 64-bit number.
    EXPECT_STREQ(FieldFormat::Parse(c.format).FormatNumber(c.value, c.editing), c.text);
  }
  // The separators are looked up when a number is written, and the format text itself stays the
  // same: the dot in "#10.2," is not the separator shown.
  SetSeparators(',', '.');
  EXPECT_STREQ(FieldFormat::Parse("#10.2,").FormatNumber(-1234567.891), "-1,234,567.89");
}

TEST_F(FieldFormatTest, DateKindUsesDateTexts) {
  FieldFormat f = FieldFormat::Parse("F");
  int32_t n = DayNumber(23, 12, 1999);
  // For a date format the number is a day number, so 0 is written as an empty date and not as the
  // digit 0.
  EXPECT_STREQ(f.FormatNumber(n), "23-12-99");
  EXPECT_STREQ(f.FormatNumber(0), "00-00-00");
  EXPECT_EQ(f.ParseTyped("23-12-99"), n);
  // February has no 31st, and the -1 of the date reader is passed on as the value.
  EXPECT_EQ(f.ParseTyped("31-02-99"), -1);
}

TEST_F(FieldFormatTest, ReadsTypedNumbers) {
  FieldFormat f = FieldFormat::Parse("#10.2,");
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.234.567,89", 1234567.89},
      {"-0,5", -0.5},
      {"12abc", 12},
      {"", 0},
      {nullptr, 0},
      {"1234567890123456789012345,6789", 1234567890123456789012345.6},  // first 27 only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    // Thousands separators are dropped and reading stops at the first character that cannot belong
    // to a number. The limit of 27 counts characters: 25 digits, the comma and one decimal, so
    // ",6789" is read as ",6".
    EXPECT_DOUBLE_EQ(f.ParseTyped(c.text), c.value);
  }
  // f was parsed before this change and still reads by the new separators, so it holds no copy of
  // the old ones.
  SetSeparators(',', '.');
  EXPECT_DOUBLE_EQ(f.ParseTyped("1,234.5"), 1234.5);
}

TEST_F(FieldFormatTest, SampleTexts) {
  struct Case {
    const char* format;
    const char* sample;
  } cases[] = {
      {"$7", "MMM__MM"},
      {"$18", "AeiouAeiouAeiouAei"},
      {"$18 Upp", "MMM__MMM__MMM__MMM"},
      {"#5", "99999"},
      {"#7.2,", "99.999,99"},
      {"#10,", "9.999.999.999"},
      {"F", "23/12/99"},
      {"#2.2", "9,99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The width counts digits, and separators come on top: "#7.2," gives 5 + 2 nines plus a dot
    // and a comma. "#2.2" would leave no digit before the comma, so one is added. Upp turns the
    // mixed letters of a long text sample into capitals.
    EXPECT_STREQ(FieldFormat::Parse(c.format).Sample(), c.sample);
  }
}

}  // namespace
