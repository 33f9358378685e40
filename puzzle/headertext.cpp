/*
 * Reads items out of a text in which each starts with a separator, and a doubled slash stands for
 * a slash within an item. ItemEnd finds where an item stops, and FindItem walks from one to the
 * next with it. Take cuts the first match out of the stored text, so what remains is what nobody
 * has asked for; List walks its own copy and removes nothing.
 */
#include "puzzle/headertext.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The text with every "//" read as "/".
VString Unescape(const char* text, int start, int end) {
  std::string out;
  out.reserve(static_cast<size_t>(end - start));
  for (int i = start; i < end; i++) {
    out.push_back(text[i]);
    // Skips the second slash of a pair, so a//b becomes a/b; a single slash is kept.
    if (text[i] == '/' && i + 1 < end && text[i + 1] == '/') i++;
  }
  return VString(out.c_str());
}

bool StartsWithNoCase(const char* text, int length, const char* prefix) {
  int n = static_cast<int>(std::strlen(prefix));
  if (n > length) return false;
  for (int i = 0; i < n; i++) {
    if (ToLower1252(text[i]) != ToLower1252(prefix[i])) return false;
  }
  return true;
}

}  // namespace

HeaderText::HeaderText(const char* text, bool dash_separates)
    : text_(text), dash_(dash_separates) {}

int HeaderText::ItemEnd(int start) const {
  const char* t = text_.c_str();
  int n = text_.Length();
  // start is the item's separator, or -1 to find the first one. In /a:x//y/b, starting from 0
  // gives 7.
  int i = start + 1;
  while (i < n) {
    if (t[i] == '/' && i + 1 < n && t[i + 1] == '/') {
      i += 2;  // a slash inside the value
    } else if (IsSeparator(t[i])) {
      return i;
    } else {
      i++;
    }
  }
  return n;
}

int HeaderText::FindItem(const char* key, int& end) const {
  const char* t = text_.c_str();
  int n = text_.Length();
  // Text in front of the first item is skipped with the same reading of "//" as inside items,
  // so that every later separator is seen exactly as it is when the items are walked.
  end = 0;
  int start = ItemEnd(-1);
  while (start < n) {
    end = ItemEnd(start);
    // Only the beginning is compared, so the key ab also finds an item abc.
    if (StartsWithNoCase(t + start + 1, end - start - 1, key)) return start;
    start = end;
  }
  return -1;
}

bool HeaderText::Take(const char* key, VString& value) {
  int end = 0;
  int start = FindItem(key, end);
  if (start < 0) return false;
  // The value begins right behind the key, so a key must bring its own colon. Taking a: from
  // /a:1/b:2 gives 1 and leaves /b:2.
  int value_start = start + 1 + static_cast<int>(std::strlen(key));
  value = Unescape(text_.c_str(), value_start, end);
  VString rest(text_.c_str(), 0, start);
  if (start == 0) rest = VString();
  rest.Append(text_.c_str() + end);
  text_ = rest;
  return true;
}

bool HeaderText::TakeFlag(const char* word) {
  VString ignored;
  return Take(word, ignored);
}

bool HeaderText::TakeLong(const char* key, long& value) {
  VString text;
  // The item is removed even when its value is no number, which then reads as 0.
  if (!Take(key, text)) return false;
  const char* p = text.c_str();
  while (*p == ' ') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  errno = 0;
  unsigned long long v = std::strtoull(p, nullptr, base);
  // Too large a value is held at LONG_MAX, so its negative still fits in a long.
  if (errno == ERANGE || v > static_cast<unsigned long long>(LONG_MAX)) v = LONG_MAX;
  long result = static_cast<long>(v);
  value = negative ? -result : result;
  return true;
}

void HeaderText::RemoveAll(const char* key) {
  VString ignored;
  // Ends because each successful Take shortens the text.
  while (Take(key, ignored)) {
  }
}

std::vector<HeaderText::Item> HeaderText::List(const char* text) {
  HeaderText reader(text);
  const char* t = reader.text_.c_str();
  int n = reader.text_.Length();
  std::vector<Item> items;
  int start = reader.ItemEnd(-1);
  while (start < n) {
    int end = reader.ItemEnd(start);
    int body = start + 1;
    // Items with nothing in them are left out.
    if (end > body) {
      Item item;
      // The first colon divides: t:1:2 has the key t and the value 1:2.
      const char* colon = static_cast<const char*>(std::memchr(t + body, ':', end - body));
      if (colon) {
        int c = static_cast<int>(colon - t);
        item.key = Unescape(t, body, c);
        item.value = Unescape(t, c + 1, end);
      } else {
        item.key = Unescape(t, body, end);
        item.flag = true;
      }
      items.push_back(item);
    }
    start = end;
  }
  return items;
}
