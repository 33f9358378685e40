#include "platform/sys/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

#include "platform/sys/codepage.h"

namespace plat {
namespace {

// The first character of a UTF-8 symbol in Windows-1252, or 0 when the symbol is empty.
char FirstCharacter(const char* utf8) {
  if (!utf8 || !*utf8) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  size_t len = p[0] < 0x80 ? 1 : (p[0] >> 5) == 6 ? 2 : (p[0] >> 4) == 14 ? 3 : 4;
  std::string one;
  for (size_t i = 0; i < len && p[i]; i++) one.push_back(static_cast<char>(p[i]));
  // U+2000 to U+200A and U+202F are spaces of other widths: grouping spaces in many locales.
  if (one.size() == 3 && p[0] == 0xE2 && p[1] == 0x80 && (p[2] <= 0x8A || p[2] == 0xAF))
    return static_cast<char>(0xA0);
  if (one == "\xE2\x80\x99") return '\'';  // the typographic apostrophe of Swiss locales
  std::string c = Utf8To1252(one.c_str());
  return c.empty() ? 0 : c[0];
}

}  // namespace

void SeparatorsOf(const char* thousands_utf8, const char* decimal_utf8, char* thousands,
                  char* decimal) {
  char d = FirstCharacter(decimal_utf8);
  if (d == 0 || d == '?') d = '.';
  char t = FirstCharacter(thousands_utf8);
  if (t == ' ') t = static_cast<char>(0xA0);
  if (t == 0 || t == '?' || t == d) t = d == ',' ? '.' : ',';
  *thousands = t;
  *decimal = d;
}

void NumberSeparators(char* thousands, char* decimal) {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!loc) loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  if (!loc) {
    SeparatorsOf("", ".", thousands, decimal);
    return;
  }
  SeparatorsOf(nl_langinfo_l(THOUSEP, loc), nl_langinfo_l(RADIXCHAR, loc), thousands, decimal);
  freelocale(loc);
}

}  // namespace plat
