#include "foundation/fold.h"

#include <cstring>

namespace {

// The accented letters (Windows-1252) and, at the same places, what they fold to. The capital
// N with tilde is not among them.
constexpr char kAccented[] =
    "\xE1\xE0\xE4\xE2\xE9\xE8\xEB\xEA\xED\xEC\xEF\xEE\xF3\xF4\xF6\xF2\xFA\xF9\xFC\xFB"
    "\xF1\xE7\xC7\xDF\xE6\xF0\xF5\xF8\xFD\xFF\xFE"
    "\xC1\xC0\xC4\xC2\xC9\xC8\xCB\xCA\xCD\xCC\xCF\xCE\xD3\xD2\xD6\xD4\xDA\xD9\xDC\xDB";
constexpr char kPlain[] =
    "aaaaeeeeiiiioooouuuu"
    "nccbeaooyyb"
    "aaaaeeeeiiiioooouuuu";
static_assert(sizeof kAccented == 52 && sizeof kPlain == 52);

}  // namespace

VString Fold(const char* text, const char* keep, char replacement) {
  VString out;
  if (!text) return out;
  for (; *text; text++) {
    char c = *text;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.Append(c);
    } else if (c >= 'A' && c <= 'Z') {
      out.Append(static_cast<char>(c - 'A' + 'a'));
    } else if (const char* at = std::strchr(kAccented, c)) {
      out.Append(kPlain[at - kAccented]);
    } else if (keep && std::strchr(keep, c)) {
      out.Append(c);
    } else if (replacement) {
      out.Append(replacement);
    }
  }
  return out;
}
