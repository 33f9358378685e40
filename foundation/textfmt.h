#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/vstring.h"

// Formatting and conversions between numbers and text that the whole program shares.
// Not thread-safe: the rotating result strings, the concatenation string and the separators
// belong to the main thread.

// Longest text that Format produces; a longer result is cut and reported as "VString owflw".
constexpr int kFormatLimit = 2047;

// printf into a VString, at most kFormatLimit characters.
VString Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
VString FormatV(const char* fmt, va_list ap) __attribute__((format(printf, 1, 0)));
// The same with dictionary string id (kind 1) as the format; empty while the dictionary has no
// such text.
VString FormatDict(int id, ...);

// Six program-wide strings used in rotation: each call hands out the next one, so up to six
// results stay valid at once. The tokenizer's results share this rotation.
constexpr int kResultSlots = 6;
VString& NextResultSlot();

// A copy of text without leading and trailing spaces and tabs, in the next result slot. An
// absent or empty text gives "". Valid for the next five uses of the rotation.
const char* TrimmedCopy(const char* text);

// Joins up to nine texts, the list ended by nullptr, into one program-wide string (valid until
// the next call). An argument may be the previous result.
const char* ConcatTexts(const char* first, ...) __attribute__((sentinel));

// Absent, empty or spaces only (a tab is not blank).
bool IsBlankText(const char* text);
// The first character that is neither a space nor a control character, or 0. The bytes of
// Windows-1252 above 127 are characters.
char FirstNonBlank(const char* text);

// Number to text: "%.*lf" with decimals, "%lf" (six decimals), "%lu".
VString NumberToText(double value, int decimals);
VString NumberToText(double value);
VString UnsignedToText(unsigned long value);
// Hexadecimal with capital digits, at least min_digits of them, with or without "0x".
VString HexToText(unsigned long value, int min_digits, bool prefix);
// Two lower-case hexadecimal digits.
VString ByteToHex(uint8_t value);

// Text to number as the settings store reads numbers: absent text gives 0; "0x"/"0X" starts an
// unsigned 32-bit hexadecimal number (digits up to the first other character, saturating at
// 4294967295); any other text is the longest prefix of blanks, sign, digits, "." and exponent
// read as a floating-point number ("." whatever the locale), 0 when there is none.
double TextToNumber(const char* text);
// TextToNumber truncated towards zero and held within the 32-bit signed range, so a huge
// setting can never overflow the integer it is read into.
int32_t TextToInt(const char* text);
// Unsigned: hexadecimal after "0x"/"0X", otherwise decimal digits after leading blanks and an
// optional "+"; saturates at 4294967295, gives 0 when there are no digits.
uint32_t TextToUnsigned(const char* text);
// An optional "0x"/"0X" followed by one or more hexadecimal digits and nothing else.
bool IsHexText(const char* text);

// The thousands and decimal separators used by number formats for display. The framework sets
// them from the locale when it starts; until then they are "." and ",".
char ThousandsSeparator();
char DecimalSeparator();
void SetSeparators(char thousands, char decimal);
