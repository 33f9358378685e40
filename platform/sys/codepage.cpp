#include "platform/sys/codepage.h"

#include <cstdint>

namespace plat {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char To1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; i++) {
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Length of the valid UTF-8 sequence at s and its code point, or 0 when s does not start one.
int DecodeUtf8(const unsigned char* s, uint32_t* cp) {
  unsigned char c = s[0];
  int n;
  uint32_t v;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, v = c & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < n; i++) {
    if ((s[i] & 0xC0) != 0x80) return 0;  // also stops at the terminating zero
    v = (v << 6) | (s[i] & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
      (v >= 0xD800 && v <= 0xDFFF)) {
    return 0;
  }
  *cp = v;
  return n;
}

}  // namespace

std::string Utf8From1252(const char* text) {
  std::string out;
  if (!text) return out;
  for (auto s = reinterpret_cast<const unsigned char*>(text); *s; s++) {
    uint32_t cp = *s;
    if (cp >= 0x80 && cp < 0xA0) cp = kHigh[cp - 0x80];
    PutUtf8(out, cp);
  }
  return out;
}

std::string Utf8To1252(const char* text) {
  std::string out;
  if (!text) return out;
  auto s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    uint32_t cp;
    int n = *s < 0x80 ? 0 : DecodeUtf8(s, &cp);
    if (n == 0) {
      out += static_cast<char>(*s++);
    } else {
      out += To1252(cp);
      s += n;
    }
  }
  return out;
}

std::string PathFromNative(const char* name) {
  std::string out;
  if (!name) return out;
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [&out](const unsigned char* from, int n) {
    for (int i = 0; i < n; i++) {
      out += kPathEscape;
      out += kHex[from[i] >> 4];
      out += kHex[from[i] & 0x0F];
    }
  };
  auto s = reinterpret_cast<const unsigned char*>(name);
  while (*s) {
    if (*s < 0x80) {
      out += static_cast<char>(*s++);
      continue;
    }
    uint32_t cp;
    int n = DecodeUtf8(s, &cp);
    if (n == 0) {
      escape(s, 1);
      s++;
      continue;
    }
    const char c = To1252(cp);
    // The code page's undefined bytes stand for themselves only in Utf8From1252; here the
    // escape byte is one of them, so those characters travel escaped.
    const bool held = c != '?' && !(cp >= 0x80 && cp < 0xA0);
    if (held) {
      out += c;
    } else {
      escape(s, n);
    }
    s += n;
  }
  return out;
}

std::string NativePath(const char* path) {
  std::string out;
  if (!path) return out;
  auto hex = [](unsigned char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (auto s = reinterpret_cast<const unsigned char*>(path); *s; s++) {
    if (*s == static_cast<unsigned char>(kPathEscape) && hex(s[1]) >= 0 && hex(s[2]) >= 0) {
      out += static_cast<char>(hex(s[1]) << 4 | hex(s[2]));
      s += 2;
      continue;
    }
    uint32_t cp = *s;
    if (cp >= 0x80 && cp < 0xA0) cp = kHigh[cp - 0x80];
    PutUtf8(out, cp);
  }
  return out;
}

}  // namespace plat
