/*
 * Checks the conversions between dates, day numbers and texts, and between milliseconds and time
 * texts. The day number is the common form: DayNumber makes it, DateOf takes it apart, and
 * DateToText and TextToDate carry it to and from text. Tables pin single results, and loops check
 * that the conversions undo one another. The dictionary lookup is a setting shared by the whole
 * program, so the test that installs one removes it again.
 */
#include "foundation/datetime.h"

#include <gtest/gtest.h>

#include "foundation/errorbox.h"

namespace {

TEST(DayNumber, FollowsTheGregorianFormula) {
  struct Case {
    int day, month, year;
    int32_t expected;
  } cases[] = {
      {23, 12, 1999, 730476}, {23, 12, 99, 730476},  // two-digit years: 50-99 are 1950-1999
      {1, 1, 2000, 730485},   {1, 1, 0, 730485},     // 0-49 are 2000-2049
      {31, 12, 49, 748747},   {1, 1, 50, 712223},   {29, 2, 2000, 730544},
      {1, 3, 2000, 730545},   {1, 3, 2001, 730910},  // no 29 February in 2001
      {1, 1, 100, 36525},                            // from 100 on, years are taken as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
    EXPECT_EQ(DayNumber(c.day, c.month, c.year), c.expected);
  }
}

TEST(DayNumber, InvalidDatesGiveMinusOne) {
  struct Case {
    int day, month, year;
  } cases[] = {
      {29, 2, 2001}, {29, 2, 1900}, {30, 2, 2000}, {31, 4, 2020}, {0, 1, 2020},
      {32, 1, 2020}, {1, 0, 2020},  {1, 13, 2020}, {1, 1, -1},    {1, 1, 100000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
    EXPECT_EQ(DayNumber(c.day, c.month, c.year), -1);
  }
}

TEST(DayNumber, DateOfInvertsItForEveryDayOfEightCenturies) {
  // Starts on the day before the loop, so that the first valid date must already be its successor.
  int32_t previous = DayNumber(31, 12, 1599);
  for (int y = 1600; y < 2400; y++) {
    for (int m = 1; m <= 12; m++) {
      for (int d = 1; d <= 31; d++) {
        int32_t n = DayNumber(d, m, y);
        // The loop tries 31 days in every month. Dates such as 31 April give -1 and are passed
        // over, so the valid days on both sides must still have consecutive numbers.
        if (n < 0) continue;
        ASSERT_EQ(n, previous + 1) << d << "." << m << "." << y;
        ASSERT_EQ(DateOf(n), (Date{d, m, y})) << n;
        previous = n;
      }
    }
  }
  EXPECT_EQ(DateOf(kNoDate), (Date{0, 0, 0}));
  // An invalid day number gives the same zero date as kNoDate, so DateOf alone cannot tell the two
  // apart.
  EXPECT_EQ(DateOf(-1), (Date{0, 0, 0}));
  EXPECT_EQ(DateOf(kNever), (Date{99, 99, 9999}));
}

TEST(DayNumber, TodayIsARealDate) {
  Date today = DateOf(Today());
  // The clock decides the date, so the test can set only a lower bound for the year.
  EXPECT_GE(today.year, 2024);
  EXPECT_EQ(DayNumber(today.day, today.month, today.year), Today());
}

// A dictionary that knows a single text, string 18. It gives an empty text for anything else.
const char* NeverText(int kind, int id, int, int) {
  return kind == kDictString && id == 18 ? "never" : "";
}

TEST(DateText, WritesEveryOrder) {
  // 3 February 2001 has a different number in each part, so a wrong order shows. Orders 0 and 3
  // start with the day, 2 and 5 with the year, and 3 and 5 write four year digits. Orders 1 and 4
  // give an empty text.
  int32_t n = DayNumber(3, 2, 2001);
  struct Case {
    int32_t day_number;
    int order;
    char separator;
    const char* text;
  } cases[] = {
      {n, 0, '-', "03-02-01"},
      {n, 2, '/', "01/02/03"},
      {n, 3, '.', "03.02.2001"},
      {n, 5, '-', "2001-02-03"},
      {n, 0, 0, "030201"},
      {n, 5, 0, "20010203"},
      {n, 1, '-', ""},
      {n, 4, '-', ""},
      {kNoDate, 0, '-', "00-00-00"},
      {kNoDate, 3, '-', "00-00-0000"},
      {kNever, 0, '-', "99-99-99"},
      {kNever, 5, '-', "9999-99-99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(DateToText(c.day_number, c.order, c.separator), c.text);
  }
  // Without further arguments the text has order 0 and dashes.
  EXPECT_STREQ(DateToText(DayNumber(23, 12, 1999)), "23-12-99");
  SetDictionaryLookup(NeverText);
  // With a dictionary text for it, kNever is written as a word instead of 99-99-99.
  EXPECT_STREQ(DateToText(kNever), "never");
  // Without this, later tests would still get their texts from NeverText.
  SetDictionaryLookup(nullptr);
}

TEST(DateText, ReadsEveryOrder) {
  // Without a separator the digits are cut by position: "2312" is day 23, month 12 and no year.
  // Three zero parts mean no date, but a partly filled text such as "23" is an invalid date and
  // gives -1.
  int32_t n = DayNumber(23, 12, 1999);
  struct Case {
    const char* text;
    int order;
    char separator;
    int32_t expected;
  } cases[] = {
      {"23-12-99", 0, '-', n},
      {"23/12/99", 0, '-', n},  // any character that is not a digit or space cuts
      {" 23 - 12 - 99", 0, '-', n},
      {"99.12.23", 2, '.', n},
      {"23-12-1999", 3, '-', n},
      {"1999-12-23", 5, '-', n},
      {"231299", 0, 0, n},
      {"991223", 2, 0, n},
      {"23121999", 3, 0, n},
      {"19991223", 5, 0, n},
      {"2312", 0, 0, DayNumber(23, 12, 0)},  // missing year: 0, which is 2000
      {"", 0, '-', kNoDate},
      {nullptr, 0, '-', kNoDate},
      {"00-00-00", 0, '-', kNoDate},
      {"000000", 0, 0, kNoDate},
      {"32-12-99", 0, '-', -1},
      {"29-02-01", 0, '-', -1},
      {"23", 0, '-', -1},
      {"abc", 0, '-', kNoDate},  // no digits at all: three zero parts
      {"23-12-99999", 0, '-', DayNumber(23, 12, 99999)},
      {"2312-12-99", 0, '-', -1},
      {"12-23-99", 1, '-', -1},  // month-first orders are not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(TextToDate(c.text, c.order, c.separator), c.expected);
  }
}

TEST(DateText, RoundTripsInEveryOrder) {
  // The first and last dates are the ends of the range that two-digit years can express, 1950 to
  // 2049. Outside it, orders 0 and 2 would read back another century.
  for (int32_t n : {DayNumber(1, 1, 1950), DayNumber(29, 2, 2000), DayNumber(31, 12, 2049)}) {
    for (int order : {0, 2, 3, 5}) {
      for (char sep : {'-', '/', '\0'}) {
        VString text = DateToText(n, order, sep);
        EXPECT_EQ(TextToDate(text, order, sep), n) << text.c_str();
      }
    }
  }
}

TEST(TimeText, WritesAndReadsEveryKind) {
  struct Case {
    int32_t ms;
    int kind;
    const char* text;
    int32_t read_back;
  } cases[] = {
      {3723456, 2, "01:02", 3720000},
      {3723456, 3, "01:02:03", 3723000},
      {3723456, 4, "01:02:03.4", 3723400},
      {3723456, 5, "01:02:03:456", 3723456},
      {56, 5, "00:00:00: 56", 56},
      {360000000, 2, "100:00", 360000000},  // hours are not limited to 24
      {0, 4, "00:00:00.0", 0},
      {3723456, 1, "", 0},
      {3723456, 6, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 3723456 ms is 3600000 + 120000 + 3000 + 456, or 1 hour, 2 minutes, 3 seconds and 456 ms.
    // Kind 4 cuts to tenths instead of rounding.
    EXPECT_STREQ(TimeToText(c.ms, c.kind), c.text);
    // What a kind does not show is lost: kind 2 reads "01:02" back as 3720000. The unknown kinds 1
    // and 6 write an empty text and read 0.
    EXPECT_EQ(TextToTime(c.text, c.kind), c.read_back);
  }
}

TEST(TimeText, ReadsLooseText) {
  struct Case {
    const char* text;
    int kind;
    int32_t ms;
  } cases[] = {
      {"1:2", 3, 3720000},
      {"1:2:3.45", 4, 3723400},
      {"0:0:1.5", 5, 1005},
      {"0:0:1:5", 4, 1500},
      {nullptr, 3, 0},
      {"", 3, 0},
      {"999999:00:00", 3, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    // The kind decides what the last part means. A 5 there is 5 ms in kind 5 but five tenths, 500
    // ms, in kind 4, which uses just the first digit, so "45" counts as 400 ms. 999999 hours do
    // not fit in 32 bits and are held at INT32_MAX.
    EXPECT_EQ(TextToTime(c.text, c.kind), c.ms);
  }
}

}  // namespace
