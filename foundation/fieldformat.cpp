/*
 * Turns a compact format text into a FieldFormat and uses it to show, read and size values. Parse
 * reads a kind character, a width, number modifiers and then options; a part it does not know is
 * reported in the error box and skipped, so a struct always comes back. FormatNumber and
 * ParseTyped take their separators from the same two functions. The multiplier, minimum and
 * maximum are only stored here: neither of the two applies them.
 */
#include "foundation/fieldformat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/datetime.h"
#include "foundation/errorbox.h"
#include "foundation/textfmt.h"

namespace {

// Numbers are scaled to an integer of at most 18 digits; more decimals than this cannot be
// shown exactly anyway.
constexpr int kMaxDecimals = 9;

// Moves p past the whole run of digits, but stops adding digits once the value has reached 100000,
// so it cannot overflow: "1234567" gives 123456. No digits give 0.
int ReadInt(const char*& p) {
  long v = 0;
  for (; *p >= '0' && *p <= '9'; p++)
    if (v < 100000) v = v * 10 + (*p - '0');
  return static_cast<int>(v);
}

bool StartsWith(const VString& s, const char* prefix) {
  return std::strncmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

FieldFormat FieldFormat::Parse(const char* text) {
  FieldFormat f;
  if (!text) text = "";
  const char* p = text;
  switch (*p) {
    case '#':
      f.kind = kNumber;
      break;
    case '$':
      f.kind = kText, f.type_code = 19;
      break;
    case 'F':
      f.kind = kDate, f.type_code = 13, f.width = 8;
      break;
    case 'O':
      f.kind = kYesNo, f.type_code = 1, f.width = 1;
      break;
    case 'X':
      f.kind = kPlain, f.type_code = 21;
      break;
    case '!':
      f.kind = kError;
      break;
    default:
      ErrorBoxF("Format %s", text);
      break;
  }
  if (*p) p++;
  // Only a digit replaces the width, so a bare "F" keeps its 8 and a bare "O" its 1.
  if (*p >= '0' && *p <= '9') f.width = ReadInt(p);
  while (*p && *p != ' ' && *p != '/') {
    if (f.kind == kNumber && *p == '.') {
      p++;
      f.decimals = ReadInt(p);
    } else if (f.kind == kNumber && *p == ',') {
      p++;
      f.group_thousands = true;
    } else if (f.kind == kNumber && *p == '*') {
      p++;
      f.multiplier = ReadInt(p);
    } else {
      ErrorBoxF("Format:%s", text);
      // Stepping over the unknown character keeps the loop moving; each one brings its own error
      // box.
      p++;
    }
  }
  // The type code and the edit length get their defaults before the options are read, because
  // "Tv:" and "LnEd:" may replace them.
  if (f.kind == kNumber) f.type_code = f.decimals > 0 ? 10 : 5;
  f.edit_length = f.width;

  // Options, separated by spaces or "/".
  while (*p) {
    size_t n = std::strcspn(p, " /");
    VString opt(p, 0, static_cast<int>(n));
    if (n == 0) opt = "";
    p += n;
    if (*p) p++;
    if (opt.IsBlank()) continue;
    if (StartsWith(opt, "LnEd:")) {
      const char* q = opt.c_str() + 5;
      f.edit_length = ReadInt(q);
    } else if (StartsWith(opt, "Tv:")) {
      static const char kLetters[] = "BCDFLS";
      static const int kCodes[] = {2, 1, 10, 9, 5, 3};
      // A zero character is ruled out first, since strchr would match it with the terminator of
      // kLetters. "Tv:D" finds index 2 and so type code 10.
      const char* at = opt.At(3) ? std::strchr(kLetters, opt.At(3)) : nullptr;
      if (at && opt.Length() == 4) {
        f.type_code = kCodes[at - kLetters];
      } else {
        ErrorBoxF("Format:%s", text);
      }
    } else if (opt.Equals("!0")) {
      f.options |= kNotZero;
    } else if (opt.Equals("0=b")) {
      f.options |= kZeroBlank;
    } else if (opt.Equals("May") || opt.Equals("Upp")) {
      f.options |= kUpper;
    } else if (StartsWith(opt, "Max:")) {
      f.maximum = TextToNumber(opt.c_str() + 4);
      f.options |= kHasMax;
    } else if (StartsWith(opt, "Min:")) {
      f.minimum = TextToNumber(opt.c_str() + 4);
      f.options |= kHasMin;
    } else if (opt.Equals("Scllint")) {
      f.options |= kScllint;
    } else if (opt.Equals("Out")) {
      f.options |= kOut;
    } else if (opt.Equals("BlueRed")) {
      f.options |= kBlueRed;
    } else {
      ErrorBoxF("Format:%s", text);
    }
  }
  return f;
}

VString FieldFormat::FormatNumber(double value, bool editing) const {
  if (kind == kDate) {
    double d = std::trunc(value);
    // A number outside 0 to kNever is passed on as -1, which keeps the cast within 32 bits.
    return DateToText(d >= 0 && d <= kNever ? static_cast<int32_t>(d) : -1);
  }
  if (kind == kError) return VString("FmtErr");
  if ((options & kZeroBlank) && value == 0) return VString();

  bool negative = value < 0;
  int dec = decimals < kMaxDecimals ? decimals : kMaxDecimals;
  int64_t scale = 1;
  for (int i = 0; i < dec; i++) scale *= 10;
  // Adding a half before the cut rounds halves away from zero, as the sign is set aside: -2.5
  // without decimals shows as -3.
  double scaled = std::fabs(value) * static_cast<double>(scale) + 0.5;
  // Beyond what 64 bits hold the value is shown at that limit rather than as garbage.
  uint64_t n = scaled < 1.8e19 ? static_cast<uint64_t>(scaled) : UINT64_MAX;
  uint64_t integer = n / static_cast<uint64_t>(scale);

  char digits[40];
  int len = 0;
  char sep = group_thousands && !editing ? ThousandsSeparator() : 0;
  do {
    // Digits are collected from the right, so each fourth place holds a separator: 1234567 is
    // stored as "765,432,1" and then written out backwards.
    if (sep && len % 4 == 3) digits[len++] = sep;
    digits[len++] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer);
  VString out;
  if (negative) out.Append('-');
  while (len) out.Append(digits[--len]);
  if (dec > 0) {
    out.Append(DecimalSeparator());
    out.Append(
        ::Format("%0*llu", dec, static_cast<unsigned long long>(n % static_cast<uint64_t>(scale))));
  }
  return out;
}

double FieldFormat::ParseTyped(const char* text) const {
  if (kind == kDate) return TextToDate(text);
  if (!text) return 0;
  // Only the first 27 characters are looked at, and skipped thousands separators count among them.
  char buf[28];
  int n = 0;
  for (int i = 0; i < 27 && text[i]; i++) {
    char c = text[i];
    if (c == ThousandsSeparator()) continue;
    buf[n++] = c == DecimalSeparator() ? '.' : c;
  }
  buf[n] = 0;
  return TextToNumber(buf);
}

VString FieldFormat::Sample() const {
  switch (kind) {
    case kNumber: {
      // The width counts the decimals too: "#10.2," leaves 8 digits in front, giving 99,999,999.99
      // with "," and "." as separators.
      int int_digits = width - decimals > 0 ? width - decimals : 1;
      VString out;
      for (int i = int_digits; i > 0; i--) {
        out.Append('9');
        if (group_thousands && i > 1 && (i - 1) % 3 == 0) out.Append(ThousandsSeparator());
      }
      if (decimals > 0) {
        out.Append(DecimalSeparator());
        out.Append(VString(decimals, '9'));
      }
      return out;
    }
    case kDate:
      return VString("23/12/99");
    case kError:
      return VString("FmtErr");
    default: {
      const char* unit = width < 16 || (options & kUpper) ? "MMM__" : "Aeiou";
      VString out;
      for (int i = 0; i < width; i++) out.Append(unit[i % 5]);
      return out;
    }
  }
}
