#pragma once

#include <cstdint>

#include "foundation/vstring.h"

// Dates are day numbers counted from the Gregorian calendar's start (0 is no date, INT32_MAX is
// never); times are durations in milliseconds.

constexpr int32_t kNoDate = 0;
constexpr int32_t kNever = INT32_MAX;

struct Date {
  int day = 0;
  int month = 0;
  int year = 0;
  bool operator==(const Date&) const = default;
};

// The day number of a date. A year of 0-49 means 2000-2049, 50-99 means 1950-1999. A month
// outside 1-12, a day outside the month, a year below 0 (or one so far ahead that its day
// number does not fit) give -1.
int32_t DayNumber(int day, int month, int year);
// The date of a day number: no date (and anything below 1) gives 0, 0, 0; never gives
// 99, 99, 9999.
Date DateOf(int32_t day_number);
// Today's day number from the system clock (local time).
int32_t Today();

// Orders of the parts of a date in text: 0 day, month, two-digit year; 2 two-digit year,
// month, day; 3 day, month, four-digit year; 5 four-digit year, month, day. Orders 1 and 4
// (month first) are not used: they give an empty text and no date is read in them.
// The program writes order 0 with "-": 23-12-99. A separator of 0 means none.
VString DateToText(int32_t day_number, int order = 0, char separator = '-');
// Reads a date written in an order. With a separator, the parts are cut at the first two
// characters that are neither digits nor spaces, whatever they are, each looked for within 7
// characters of the start of its part; without one, at fixed places. Returns 0 when all three parts
// are 0, else the day number or -1.
int32_t TextToDate(const char* text, int order = 0, char separator = '-');

// Kinds: 2 "hh:mm", 3 "hh:mm:ss", 4 "hh:mm:ss.t" (tenths), 5 "hh:mm:ss:mmm" (milliseconds
// padded with spaces); other kinds give an empty text. Hours are not limited to 24.
VString TimeToText(int32_t ms, int kind);
// Hours, minutes and seconds separated by ":" (the seconds end at ":" or "."), then for kind 4
// a digit of tenths and for kind 5 the milliseconds. Missing parts count 0; a result beyond
// the 32-bit range is held at INT32_MAX.
int32_t TextToTime(const char* text, int kind);
