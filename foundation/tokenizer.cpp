/*
 * Splits text at delimiter characters in two independent ways. TokenNext walks one program-wide
 * cursor, which TokenPush and TokenPop put aside and bring back around a nested split, while a
 * Tokenr keeps its own text and position and can also run backwards. Both treat an empty token as
 * a case of its own, because a count of 0 makes VString copy to the end of the text.
 */
#include "foundation/tokenizer.h"

#include <cstring>
#include <string>
#include <utility>

#include "foundation/errorbox.h"
#include "foundation/textfmt.h"

namespace {

// The cursor copies its text into a std::string: whole files are split with it, and they may
// be longer than a VString holds.
struct Cursor {
  std::string text;
  size_t position = 0;
};

Cursor g_cursor;
Cursor g_saved[kTokenStackDepth];
int g_depth = 0;

bool IsDelimiter(const char* delimiters, char c) {
  // strchr also finds the terminating zero, so c is tested first.
  return c && delimiters && std::strchr(delimiters, c);
}

}  // namespace

const char* TokenNext(const char* text, const char* delimiters, char* delimiter, int* offset) {
  VString& slot = NextResultSlot();
  if (text) {
    g_cursor.text = text;
    g_cursor.position = 0;
  }
  const char* rest = g_cursor.text.c_str() + g_cursor.position;
  if (offset) *offset = static_cast<int>(g_cursor.position);
  if (!*rest) {
    if (delimiter) *delimiter = 0;
    return nullptr;
  }
  size_t n = delimiters && *delimiters ? std::strcspn(rest, delimiters) : std::strlen(rest);
  if (delimiter) *delimiter = rest[n];
  if (n) {
    slot.Assign(rest, 0, static_cast<int>(n));
  } else {
    slot.Truncate(0);
  }
  // Steps over the delimiter too: "a,,b" split at "," moves the position from 0 to 2, 3 and 4 and
  // gives "a", "" and "b".
  g_cursor.position += n + (rest[n] ? 1 : 0);
  return slot.c_str();
}

int TokenPush() {
  if (g_depth >= kTokenStackDepth) {
    ErrorBox("Token Stack Ovflw");
    return -1;
  }
  // A copy, so the current split stays usable; the matching TokenPop returns the same depth.
  g_saved[g_depth] = g_cursor;
  return g_depth++;
}

int TokenPop() {
  if (g_depth == 0) {
    ErrorBox("Token Stack UndrFlw");
    return -1;
  }
  g_cursor = std::move(g_saved[--g_depth]);
  return g_depth;
}

Tokenr::Tokenr(const char* text, const char* delimiters, int direction)
    : text_(text), delimiters_(delimiters), direction_(direction < 0 ? -1 : 1) {
  position_ = direction_ > 0 ? 0 : text_.Length() - 1;
}

bool Tokenr::AtEnd() const {
  return direction_ > 0 ? position_ >= text_.Length() : position_ < 0;
}

VString Tokenr::Next(const char* delimiters) {
  if (!delimiters) delimiters = delimiters_;
  if (text_.IsEmpty() && !started_) {
    started_ = true;
    return VString();
  }
  if (AtEnd()) {
    ErrorBoxF("Tokenr Next() End\r\n%s\r\n%s", text_.c_str(), delimiters);
    return VString();
  }
  // position_ rests on the delimiter that ended the last token, so it must step off first.
  // Forwards, "a," therefore gives "a" and then an empty token, because AtEnd is still false on
  // the final comma.
  if (started_) position_ += direction_;
  started_ = true;
  int start = position_;
  const char* t = text_.c_str();
  if (direction_ > 0) {
    while (position_ < text_.Length() && !IsDelimiter(delimiters, t[position_])) position_++;
    return position_ > start ? VString(t, start, position_ - start) : VString();
  }
  while (position_ >= 0 && !IsDelimiter(delimiters, t[position_])) position_--;
  return start > position_ ? VString(t, position_ + 1, start - position_) : VString();
}

VString Tokenr::Rest() const {
  if (!started_) return text_;
  if (direction_ > 0)
    return position_ + 1 < text_.Length() ? text_.Sub(position_ + 1, 0) : VString();
  return position_ > 0 ? text_.Sub(0, position_) : VString();
}
