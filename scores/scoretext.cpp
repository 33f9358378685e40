/*
 * Converts times, numbers and byte blocks to and from text, and brings names and titles into forms
 * that can be compared or turned into keys. The functions keep no state and work byte by byte,
 * with accented letters taken as Windows-1252. Case is changed for A to Z only, so it doesn't
 * depend on the locale. The time and number parsers write their output only on success, while
 * ParseHex clears its output first.
 */
#include "scores/scoretext.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/textfmt.h"

namespace scoretext {

namespace {

// Windows-1252 letters with accents (0x80-0xFF) and the plain letter each folds to; 0 for a
// character that is no letter.
char FoldAccent(uint8_t c) {
  // One letter for each byte from 0xC0, so 0xE9 reads index 41 and gives 'e'. The zero entries
  // hold the places of the two signs; without them each later letter in the table would shift.
  static constexpr char kHigh[] =
      // C0-CF
      "aaaaaaaceeeeiiii"
      // D0-DF (D7 is the multiplication sign)
      "dnooooo\0ouuuuyts"
      // E0-EF
      "aaaaaaaceeeeiiii"
      // F0-FF (F7 is the division sign)
      "dnooooo\0ouuuuyty";
  if (c >= 0xC0) return kHigh[c - 0xC0];
  switch (c) {
    case 0x8A:
    case 0x9A:
      return 's';
    case 0x8C:
    case 0x9C:
      return 'o';
    case 0x8E:
    case 0x9E:
      return 'z';
    case 0x9F:
      return 'y';
    default:
      return 0;
  }
}

}  // namespace

// The time is cut to whole tenths, not rounded: 3723450 ms is 37234 tenths and gives 01:02:03.4. A
// negative time shows as zero, and hours above 99 take more digits.
std::string TimeText(int64_t ms) {
  if (ms < 0) ms = 0;
  const int64_t tenths = ms / 100;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%lld",
                static_cast<long long>(tenths / 36000), static_cast<long long>(tenths / 600 % 60),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return buf;
}

bool ParseTime(const std::string& text, int32_t* ms) {
  const std::string t = Trim(text);
  int64_t fields[3] = {0, 0, 0};
  int count = 0;
  int64_t tenths = 0;
  size_t i = 0;
  bool any = false;
  while (i < t.size()) {
    int64_t v = 0;
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      v = v * 10 + (t[i] - '0');
      // Stops long before int64 could overflow, here or in the total below.
      if (v > 1000000) return false;
      digits = true;
      i++;
    }
    if (!digits) return false;
    any = true;
    if (i < t.size() && t[i] == ':') {
      if (count == 2) return false;
      fields[count++] = v;
      i++;
      continue;
    }
    fields[count++] = v;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
      i++;
      // Only the first decimal counts and the loop below skips the rest, so 3.49 gives 4 tenths.
      if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) tenths = t[i++] - '0';
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) i++;
    }
    break;
  }
  if (!any || i != t.size()) return false;
  // The last field is the seconds, so 2:05 fills m and s. Fields have no limit of 60: 90:00 is
  // 5400000 ms.
  int64_t h = 0, m = 0, s = 0;
  if (count == 3) h = fields[0], m = fields[1], s = fields[2];
  if (count == 2) m = fields[0], s = fields[1];
  if (count == 1) s = fields[0];
  const int64_t total = ((h * 60 + m) * 60 + s) * 1000 + tenths * 100;
  if (total > INT32_MAX) return false;
  *ms = static_cast<int32_t>(total);
  return true;
}

std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  const char sep = ThousandsSeparator();
  // Works from the right so that an insertion doesn't move the positions still to come: 1234567
  // gets its separators at 4, then at 1. The sign is added afterwards and isn't counted as a
  // digit.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<size_t>(i), 1, sep);
  }
  return value < 0 ? "-" + digits : digits;
}

bool ParseGrouped(const std::string& text, int32_t* value) {
  std::string plain;
  for (char c : text) {
    // Group positions aren't checked and a point is not a decimal mark, so 12.5 reads as 125.
    if (c == ',' || c == '.' || c == ' ' || c == '\'' || c == '\t') continue;
    plain += c;
  }
  return ParseInt(plain, value);
}

bool ParseInt(const std::string& text, int32_t* value) {
  const std::string t = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); i++) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    v = v * 10 + (t[i] - '0');
    // One past INT32_MAX is let through because the sign is applied later: -2147483648 is valid,
    // while the same digits without a minus fail the range check after the loop.
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// Titles that differ only in case, accents, blanks or punctuation get the same form: "Café No. 2"
// becomes "cafeno2".
std::string KeyForm(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= '0' && c <= '9') {
      out += static_cast<char>(c);
    } else if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c + 32);
    } else if (c >= 0x80) {
      if (const char f = FoldAccent(c)) out += f;
    }
  }
  return out;
}

std::vector<uint8_t> Fold(const std::string& text, size_t width) {
  std::vector<uint8_t> block(width, 0);
  if (width == 0) return block;
  for (size_t i = 0; i < text.size(); i++) block[i % width] ^= static_cast<uint8_t>(text[i]);
  return block;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      return false;
    }
    // The first digit of a pair waits in high, where -1 means none is waiting. Dropped characters
    // don't reset it, so "4 a" still gives 0x4A, and a digit left over at the end makes the result
    // false.
    if (high < 0) {
      high = v;
    } else {
      bytes->push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return high < 0;
}

// The cast fixes the sign whatever the platform's plain char is: 0xE9 adds -23.
int64_t SignedByteSum(const std::string& text) {
  int64_t sum = 0;
  for (char c : text) sum += static_cast<int8_t>(c);
  return sum;
}

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string Trim(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) a++;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) b--;
  return text.substr(a, b - a);
}

std::string CollapseBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

size_t FindNoCase(const std::string& text, const std::string& what, size_t from) {
  if (what.empty()) return from <= text.size() ? from : std::string::npos;
  const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const char first = low(what[0]);
  for (size_t i = from; i + what.size() <= text.size(); i++) {
    if (low(text[i]) != first) continue;
    size_t k = 1;
    while (k < what.size() && low(text[i + k]) == low(what[k])) k++;
    if (k == what.size()) return i;
  }
  return std::string::npos;
}

const char* StyleLongName(int style) {
  static const char* const kNames[] = {"", "Starry", "Steps", "Debris", "Mosaic", "Squares"};
  return style >= 0 && style < 6 ? kNames[style] : "";
}

int StyleFromLongName(const std::string& name) {
  const std::string n = Lower(Trim(name));
  // Starts at 1 because style 0 has an empty name, which an empty text would otherwise match
  // instead of giving -1.
  for (int s = 1; s < 6; s++) {
    if (n == Lower(StyleLongName(s))) return s;
  }
  return -1;
}

const char* StyleLetter(int style) {
  static const char* const kLetters[] = {"", "T", "S", "D", "M", "Q"};
  return style >= 0 && style < 6 ? kLetters[style] : "";
}

std::string CleanPlayer(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    // Without the cast, a signed char would hold 0xB7 as -73 and the comparison would fail.
    if (static_cast<uint8_t>(c) == 0xB7) c = ' ';
  }
  return Trim(out);
}

bool NameTravels(const std::string& name) {
  return name.find_first_of(";\t\r\n") == std::string::npos;
}

}  // namespace scoretext
