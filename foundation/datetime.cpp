/*
 * Converts between calendar dates, consecutive day numbers and text, and between milliseconds and
 * clock text. Raw holds the day count; DayNumber adds range checks and the two-digit year rule,
 * and DateOf searches Raw for the reverse. TextToDate cuts text into three parts, puts them in
 * order and leaves the checking to DayNumber. The order argument means the same layout in both
 * date text functions, as kind does for times.
 */
#include "foundation/datetime.h"

#include <cstring>
#include <ctime>

#include "foundation/errorbox.h"
#include "foundation/textfmt.h"

namespace {

// Indexed by month from 1, for a common year: March has 59 (31 + 28). Raw adds the leap day.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsLeap(long y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1..12, which DayNumber checks before calling.
int DaysIn(int month, long year) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month];
}

// Rounds down where plain division rounds toward zero: -1 by 4 gives -1, not 0. Raw needs this for
// year 0, where y - 1 is negative.
long FloorDiv(long a, long b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The day number formula for a full year, without range checks.
long Raw(int day, int month, long y) {
  long n = 365 * y + FloorDiv(y - 1, 4) - FloorDiv(y - 1, 100) + FloorDiv(y - 1, 400) +
           kDaysBefore[month] + day;
  if (month > 2 && IsLeap(y)) n++;
  return n;
}

// Reads the unsigned number at the start of text[0..n): spaces skipped, digits up to the first
// other character. Kept small enough that no later arithmetic overflows.
int ReadPart(const char* text, int n) {
  int i = 0;
  while (i < n && text[i] == ' ') i++;
  long v = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; i++)
    if (v < 1000000) v = v * 10 + (text[i] - '0');
  return static_cast<int>(v);
}

}  // namespace

int32_t DayNumber(int day, int month, int year) {
  if (year < 0 || month < 1 || month > 12) return -1;
  // Two-digit years run from 1950 to 2049: 49 becomes 2049 and 50 becomes 1950. Years from 100 on
  // are taken as they are.
  if (year < 50) {
    year += 2000;
  } else if (year < 100) {
    year += 1900;
  }
  if (day < 1 || day > DaysIn(month, year)) return -1;
  long n = Raw(day, month, year);
  return n >= kNever ? -1 : static_cast<int32_t>(n);
}

// Estimates the year, steps it until n falls inside it, then walks back from December to the
// month. For 730545 the estimate is 2000, whose 1 March is exactly 730545, so the result is 1
// March 2000.
Date DateOf(int32_t day_number) {
  if (day_number == kNever) return {99, 99, 9999};
  if (day_number < 1) return {};
  long n = day_number;
  long y = n * 400 / 146097;  // close to the year; corrected below
  while (y > 0 && Raw(1, 1, y) > n) y--;
  while (Raw(1, 1, y + 1) <= n) y++;
  int month = 12;
  while (month > 1 && Raw(1, month, y) > n) month--;
  int day = static_cast<int>(n - Raw(1, month, y)) + 1;
  return {day, month, static_cast<int>(y)};
}

int32_t Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

VString DateToText(int32_t day_number, int order, char separator) {
  if (day_number == kNever) {
    const char* never = LookupDictionary(kDictString, 18);
    // Without a dictionary text the date goes on as 99, 99, 9999 and is printed in the chosen
    // order.
    if (never && *never) return VString(never);
  }
  Date d = DateOf(day_number);
  int part[3], width[3] = {2, 2, 2};
  switch (order) {
    case 0:
      part[0] = d.day, part[1] = d.month, part[2] = d.year % 100;
      break;
    case 2:
      part[0] = d.year % 100, part[1] = d.month, part[2] = d.day;
      break;
    case 3:
      part[0] = d.day, part[1] = d.month, part[2] = d.year, width[2] = 4;
      break;
    case 5:
      part[0] = d.year, part[1] = d.month, part[2] = d.day, width[0] = 4;
      break;
    default:
      return VString();
  }
  // A zero separator makes an empty string, so the parts run together, as in "19991223".
  char sep[2] = {separator, 0};
  return Format("%0*i%s%0*i%s%0*i", width[0], part[0], sep, width[1], part[1], sep, width[2],
                part[2]);
}

int32_t TextToDate(const char* text, int order, char separator) {
  if (order != 0 && order != 2 && order != 3 && order != 5) return -1;
  if (!text) text = "";
  int len = static_cast<int>(strnlen(text, 64));
  int part[3] = {0, 0, 0};
  if (separator) {
    // Each cut is looked for within 7 characters of the start of its part: enough for a
    // four-digit year, and the second separator of "1999-12-23" lies beyond the first 7.
    int cut[2] = {len, len};
    int from = 0;
    for (int k = 0; k < 2; k++) {
      for (int i = from; i < len && i < from + 7; i++) {
        // Any character but a digit or space cuts here, whatever separator was passed; the
        // argument only chooses between cut and fixed-width reading.
        if (text[i] != ' ' && (text[i] < '0' || text[i] > '9')) {
          cut[k] = i;
          break;
        }
      }
      if (cut[k] == len) break;
      from = cut[k] + 1;
    }
    part[0] = ReadPart(text, cut[0]);
    if (cut[0] < len) part[1] = ReadPart(text + cut[0] + 1, cut[1] - cut[0] - 1);
    if (cut[1] < len) part[2] = ReadPart(text + cut[1] + 1, len - cut[1] - 1);
  } else {
    int width[3] = {2, 2, 2};
    if (order == 3) width[2] = 4;
    if (order == 5) width[0] = 4;
    int at = 0;
    for (int k = 0; k < 3; k++) {
      // A text that ends early gives a shorter part, then zeros: "199912" in order 5 has day 0,
      // which DayNumber rejects.
      int n = at < len ? (len - at < width[k] ? len - at : width[k]) : 0;
      part[k] = n ? ReadPart(text + at, n) : 0;
      at += width[k];
    }
  }
  // An empty or all-zero text means no date, which is told apart from a malformed one before
  // DayNumber would reject month 0.
  if (!part[0] && !part[1] && !part[2]) return kNoDate;
  bool year_first = order == 2 || order == 5;
  int day = year_first ? part[2] : part[0];
  int year = year_first ? part[0] : part[2];
  return DayNumber(day, part[1], year);
}

// 3723456 ms gives "01:02", "01:02:03", "01:02:03.4" and "01:02:03:456" for kinds 2 to 5. Smaller
// units are cut off, not rounded.
VString TimeToText(int32_t ms, int kind) {
  int h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60;
  switch (kind) {
    case 2:
      return Format("%02i:%02i", h, m);
    case 3:
      return Format("%02i:%02i:%02i", h, m, s);
    case 4:
      return Format("%02i:%02i:%02i.%i", h, m, s, ms % 1000 / 100);
    case 5:
      return Format("%02i:%02i:%02i:%3i", h, m, s, ms % 1000);
    default:
      return VString();
  }
}

int32_t TextToTime(const char* text, int kind) {
  if (!text) return 0;
  const char* p = text;
  // Reads one number and steps over the character that ends it when it is one of stops.
  auto next = [&p](const char* stops, int max_digits) {
    while (*p == ' ') p++;
    long v = 0;
    // Digits past max_digits are stepped over but not counted, which also keeps the sum below
    // within 64 bits.
    for (int n = 0; *p >= '0' && *p <= '9'; p++, n++)
      if (n < max_digits) v = v * 10 + (*p - '0');
    // The test for the end comes first because strchr also finds the closing zero, and p would
    // then step past the text.
    if (*p && std::strchr(stops, *p)) p++;
    return v;
  };
  long long h = next(":", 6);
  long long m = next(":", 6);
  long long s = next(":.", 6);
  long long extra = 0;
  // Kind 4 has one digit of tenths, so ".4" adds 400 ms; kind 5 reads whole milliseconds, after
  // any padding spaces.
  if (kind == 4) extra = next("", 1) * 100;
  if (kind == 5) extra = next("", 6);
  long long t = ((h * 60 + m) * 60 + s) * 1000 + extra;
  return t > kNever ? kNever : static_cast<int32_t>(t);
}
