/*
 * Converts text between single-byte code page 1252 and UTF-8. One table of 32 code points serves
 * both ways: bytes 0x80 to 0x9F index it directly, and the way back searches it for the decoded
 * code point. A sequence that cannot be decoded, or whose code point has no byte in the code page,
 * comes back as a question mark.
 */
#include "platform/gfx/cp1252.h"

namespace gfx {
namespace {

constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// There is no four-byte form because the largest value passed in is 0x2122, from the table.
void AppendUtf8(std::string* out, char32_t u) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace

char32_t Cp1252ToUnicode(uint8_t c) {
  return c >= 0x80 && c < 0xA0 ? static_cast<char32_t>(kHigh[c - 0x80]) : c;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(&out, Cp1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    char32_t u;
    int len;
    if (c < 0x80) {
      u = c, len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07, len = 4;
    } else {
      out.push_back('?');
      ++i;
      continue;
    }
    bool ok = i + len <= text.size();
    for (int k = 1; ok && k < len; ++k) {
      const uint8_t b = static_cast<uint8_t>(text[i + k]);
      ok = (b & 0xC0) == 0x80;
      u = (u << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Skips just the lead byte, so the bytes after a broken or cut-off sequence are examined
      // again as possible starts.
      ++i;
      continue;
    }
    i += len;
    char mapped = '?';
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      mapped = static_cast<char>(u);
    } else {
      // For example, 0x20AC is found at k = 0 and gives byte 0x80.
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] == u) mapped = static_cast<char>(0x80 + k);
    }
    out.push_back(mapped);
  }
  return out;
}

}  // namespace gfx
