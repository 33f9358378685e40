/*
 * Turns numbers into text and text into numbers. Format and FormatDict both end in FormatV, which
 * holds the length limit, and the readers share one test for the "0x" prefix. Results returned as
 * C strings live in two places: a ring of slots handed out by NextResultSlot, and a single string
 * for ConcatTexts. A caller must copy a result that it needs beyond their reuse.
 */
#include "foundation/textfmt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/errorbox.h"

namespace {

VString g_slots[kResultSlots];
int g_next_slot = 0;
VString g_concat;
char g_thousands = '.';
char g_decimal = ',';

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool HasHexPrefix(const char* text) {
  return text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Hexadecimal digits from text up to the first other character, held at 32 bits.
uint32_t ReadHex(const char* text) {
  uint64_t v = 0;
  for (; IsHexDigit(*text); text++) {
    // v is at most 4294967295 before each step, so v * 16 + 15 fits in 64 bits and the limit is
    // noticed before anything wraps.
    v = v * 16 + static_cast<uint64_t>(HexValue(*text));
    if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

VString FormatV(const char* fmt, va_list ap) {
  if (!fmt) return VString();
  char buf[kFormatLimit + 1];
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n < 0) return VString();
  if (n > kFormatLimit) ErrorBox("VString owflw");
  return VString(buf);
}

VString Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  VString s = FormatV(fmt, ap);
  va_end(ap);
  return s;
}

VString FormatDict(int id, ...) {
  // The dictionary text is the format itself, so its conversions must match the arguments passed;
  // the compiler cannot check this.
  const char* fmt = LookupDictionary(kDictString, id);
  if (!fmt) return VString();
  va_list ap;
  va_start(ap, id);
  VString s = FormatV(fmt, ap);
  va_end(ap);
  return s;
}

VString& NextResultSlot() {
  VString& slot = g_slots[g_next_slot];
  g_next_slot = (g_next_slot + 1) % kResultSlots;
  return slot;
}

const char* TrimmedCopy(const char* text) {
  VString& slot = NextResultSlot();
  // text may itself lie in this slot, as a result from six uses ago; Assign copes with a part of
  // its own string.
  slot = text;
  slot.Trim();
  return slot.c_str();
}

const char* ConcatTexts(const char* first, ...) {
  VString out(first);
  va_list ap;
  va_start(ap, first);
  for (int i = 1; first && i < 9; i++) {
    const char* next = va_arg(ap, const char*);
    if (!next) break;
    out.Append(next);
  }
  va_end(ap);
  // Stored only now, since an argument may still point into the old g_concat.
  g_concat = std::move(out);
  return g_concat.c_str();
}

bool IsBlankText(const char* text) {
  if (!text) return true;
  for (; *text; text++)
    if (*text != ' ') return false;
  return true;
}

char FirstNonBlank(const char* text) {
  if (!text) return 0;
  for (; *text; text++) {
    // As a signed char, a byte above 127 would be negative and fail the test against the space.
    auto c = static_cast<unsigned char>(*text);
    if (c > ' ' && c != 127) return *text;
  }
  return 0;
}

VString NumberToText(double value, int decimals) {
  return Format("%.*lf", decimals, value);
}

VString NumberToText(double value) {
  return Format("%lf", value);
}

VString UnsignedToText(unsigned long value) {
  return Format("%lu", value);
}

VString HexToText(unsigned long value, int min_digits, bool prefix) {
  return prefix ? Format("0x%.*lX", min_digits, value) : Format("%.*lX", min_digits, value);
}

VString ByteToHex(uint8_t value) {
  static const char kDigits[] = "0123456789abcdef";
  char buf[3] = {kDigits[value >> 4], kDigits[value & 15], 0};
  return VString(buf);
}

double TextToNumber(const char* text) {
  if (!text) return 0;
  if (HasHexPrefix(text)) return ReadHex(text + 2);

  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  // The sign is handled here because from_chars accepts no leading "+".
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  // The longest prefix of the form digits [. digits] [e [sign] digits], with a digit somewhere
  // in the mantissa.
  const char* start = p;
  int int_digits = 0;
  bool leading = true;
  int mantissa_digits = 0;
  for (; IsDigit(*p); p++, mantissa_digits++) {
    if (leading && *p == '0') continue;
    leading = false;
    int_digits++;
  }
  if (*p == '.')
    for (p++; IsDigit(*p); p++) mantissa_digits++;
  // Without this return from_chars would accept words such as "inf" and "nan".
  if (mantissa_digits == 0) return 0;
  long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    bool eneg = *e == '-';
    if (*e == '-' || *e == '+') e++;
    if (IsDigit(*e)) {
      // Growth stops once the exponent reaches 100000, so a long row of digits cannot overflow it.
      for (; IsDigit(*e); e++)
        if (exponent < 100000) exponent = exponent * 10 + (*e - '0');
      if (eneg) exponent = -exponent;
      p = e;
    }
  }
  double value = 0;
  auto [end, ec] = std::from_chars(start, p, value, std::chars_format::general);
  (void)end;
  // from_chars leaves value untouched in this case, so the size is judged here: "1e999" has 1 +
  // 999 > 0 and becomes infinity, "1e-999" has 1 - 999 < 0 and becomes 0.
  if (ec == std::errc::result_out_of_range) {
    // Only the magnitude is out of reach: too many digits before the point means infinity.
    value = int_digits + exponent > 0 ? HUGE_VAL : 0.0;
  } else if (ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

int32_t TextToInt(const char* text) {
  // The limits are tested before the cast, which is undefined for a double out of range. "-2.9"
  // gives -2 and "3000000000" gives 2147483647.
  double v = std::trunc(TextToNumber(text));
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A "-" is not skipped, so "-5" has no digits to read and gives 0.
uint32_t TextToUnsigned(const char* text) {
  if (!text) return 0;
  if (HasHexPrefix(text)) return ReadHex(text + 2);
  while (*text == ' ' || *text == '\t') text++;
  if (*text == '+') text++;
  uint64_t v = 0;
  for (; IsDigit(*text); text++) {
    v = v * 10 + static_cast<uint64_t>(*text - '0');
    if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(v);
}

bool IsHexText(const char* text) {
  if (!text) return false;
  if (HasHexPrefix(text)) text += 2;
  if (!*text) return false;
  for (; *text; text++)
    if (!IsHexDigit(*text)) return false;
  return true;
}

char ThousandsSeparator() {
  return g_thousands;
}
char DecimalSeparator() {
  return g_decimal;
}

void SetSeparators(char thousands, char decimal) {
  g_thousands = thousands;
  g_decimal = decimal;
}
