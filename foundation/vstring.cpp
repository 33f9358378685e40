/*
 * Manages the heap buffers behind the program's strings and does the editing, searching and case
 * folding on them. A capacity_ of 0 means that text_ points at the shared empty_ byte, which must
 * never be written or freed. Assign and Append do the copying for many other methods; both limit
 * the length with ClampLength and get room from Grow, which replaces the buffer through Release. A
 * pointer from c_str() or Buffer() goes stale when the buffer is replaced.
 */
#include "foundation/vstring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/errorbox.h"

char VString::empty_[1] = {0};

namespace {

long g_live_buffers = 0;
long g_live_bytes = 0;

// 65534 characters plus the zero fill 65535 bytes, the most a 16-bit capacity_ can record.
int ClampLength(long n) {
  if (n > VString::kMaxLength) {
    ErrorBox("VString owflw");
    return VString::kMaxLength;
  }
  return static_cast<int>(n);
}

}  // namespace

long VString::LiveBuffers() {
  return g_live_buffers;
}
long VString::LiveBytes() {
  return g_live_bytes;
}

VString::VString(const char* text) {
  Assign(text);
}

VString::VString(const char* text, int start, int count) {
  Assign(text, start, count);
}

VString::VString(int size, char fill) {
  Fill(fill, size);
}

VString::VString(const VString& other) {
  Assign(other.text_);
}

VString::VString(VString&& other) noexcept
    : text_(other.text_), length_(other.length_), capacity_(other.capacity_) {
  // The source goes back to the shared byte with capacity 0, so its destructor frees nothing. The
  // live counters stay right because the buffer only changes its owner.
  other.text_ = empty_;
  other.length_ = other.capacity_ = 0;
}

VString& VString::operator=(const VString& other) {
  if (this != &other) Assign(other.text_);
  return *this;
}

VString& VString::operator=(VString&& other) noexcept {
  if (this != &other) {
    Release();
    text_ = other.text_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.text_ = empty_;
    other.length_ = other.capacity_ = 0;
  }
  return *this;
}

VString& VString::operator=(const char* text) {
  Assign(text);
  return *this;
}

VString::~VString() {
  Release();
}

VString VString::FromDict(int id) {
  return VString(LookupDictionary(kDictString, id));
}

void VString::Release() {
  if (capacity_) {
    g_live_buffers--;
    g_live_bytes -= capacity_;
    std::free(text_);
  }
  text_ = empty_;
  length_ = capacity_ = 0;
}

// Makes room for needed characters plus the zero. keep copies the old text over; extra is
// added to the allocation (1 for an append, so it allocates new length + 2).
void VString::Grow(int needed, bool keep, int extra) {
  if (needed + 1 <= capacity_) return;
  long size = static_cast<long>(needed) + 1 + extra;
  // An append that reaches 65534 characters asks for 65536 bytes; uncut, that size would be stored
  // in capacity_ as 0.
  if (size > 0xFFFF) size = 0xFFFF;
  char* p = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (!p) FatalMemory();
  if (keep) {
    std::memcpy(p, text_, length_);
    p[length_] = 0;
  } else {
    p[0] = 0;
  }
  // Release sets length_ to 0, so the length is saved first; the old buffer is freed only after
  // its text has been copied.
  int old_length = keep ? length_ : 0;
  Release();
  text_ = p;
  capacity_ = static_cast<uint16_t>(size);
  length_ = static_cast<uint16_t>(old_length);
  g_live_buffers++;
  g_live_bytes += size;
}

void VString::Assign(const char* text, int start, int count) {
  long total = text ? static_cast<long>(std::strlen(text)) : 0;
  if (!text || start < 0 || start >= total) {
    if (capacity_) {
      text_[0] = 0;
      length_ = 0;
    }
    return;
  }
  long n = total - start;
  // A count of 0 or less, or one beyond the end, means the rest of the text: on "abcde", start 1
  // gives "bcd" with count 3 and "bcde" with count 0.
  if (count > 0 && count < n) n = count;
  int len = ClampLength(n);
  const char* src = text + start;
  bool inside = capacity_ && src >= text_ && src < text_ + capacity_;
  if (inside) {  // a part of ourselves: move in place, the buffer is already big enough
    std::memmove(text_, src, static_cast<size_t>(len));
  } else {
    Grow(len, false, 0);
    std::memcpy(text_, src, static_cast<size_t>(len));
  }
  text_[len] = 0;
  length_ = static_cast<uint16_t>(len);
}

void VString::Reserve(int n) {
  if (n < 0) n = 0;
  n = ClampLength(n);
  Grow(n, false, 0);
  if (capacity_) text_[0] = 0;
  length_ = 0;
}

void VString::SyncLength() {
  if (!capacity_) return;
  // The last byte is given up for a zero, so strlen stops inside the buffer even if the writer
  // filled all of it.
  text_[capacity_ - 1] = 0;
  length_ = static_cast<uint16_t>(std::strlen(text_));
}

void VString::Truncate(int n) {
  if (n < 0) n = 0;
  // This also prevents a write to the shared byte, since an unallocated string has length 0.
  if (n >= length_) return;
  text_[n] = 0;
  length_ = static_cast<uint16_t>(n);
}

void VString::Append(const char* text) {
  if (!text) return;
  // Held at 65535, one above the limit: it fits an int and still makes ClampLength report the
  // overflow.
  Append(text, static_cast<int>(std::min<size_t>(std::strlen(text), kMaxLength + 1)));
}

void VString::Append(const char* text, int count) {
  if (!text || count <= 0) return;
  int len = ClampLength(static_cast<long>(length_) + count);
  count = len - length_;
  if (count <= 0) return;
  // The text may be a part of ourselves: keep it alive until it has been copied.
  bool inside = capacity_ && text >= text_ && text < text_ + capacity_;
  VString copy;
  if (inside && len + 1 > capacity_) {
    copy.Assign(text, 0, count);
    text = copy.text_;
  }
  // The spare byte helps the next append: adding 3 characters to 5 allocates 10 bytes, so one more
  // character fits without a new buffer.
  Grow(len, true, 1);
  std::memmove(text_ + length_, text, static_cast<size_t>(count));
  text_[len] = 0;
  length_ = static_cast<uint16_t>(len);
}

void VString::Append(char c) {
  char buf[2] = {c, 0};
  if (c) Append(buf, 1);
}

void VString::AppendDict(int id) {
  Append(LookupDictionary(kDictString, id));
}

VString VString::Concat(const char* a, const char* b) {
  VString s(a);
  s.Append(b);
  return s;
}

bool VString::Equals(const char* text) const {
  return std::strcmp(text_, text ? text : "") == 0;
}

bool VString::IsBlank() const {
  for (int i = 0; i < length_; i++)
    if (text_[i] != ' ') return false;
  return true;
}

void VString::TrimLeft() {
  int i = 0;
  while (i < length_ && (text_[i] == ' ' || text_[i] == '\t')) i++;
  if (i == length_) {
    Truncate(0);
  } else if (i) {
    Assign(text_, i);
  }
}

void VString::TrimRight() {
  int n = length_;
  while (n > 0 && (text_[n - 1] == ' ' || text_[n - 1] == '\t')) n--;
  Truncate(n);
}

void VString::Fill(char c, int n) {
  Reserve(n);
  if (n <= 0 || !capacity_) return;
  n = ClampLength(n);
  std::memset(text_, c, static_cast<size_t>(n));
  text_[n] = 0;
  length_ = static_cast<uint16_t>(n);
}

void VString::PadLeft(char c, int n) {
  if (n <= length_) return;
  VString pad(n - length_, c);
  pad.Append(text_);
  *this = std::move(pad);
}

// Appends one character at a time; the kMaxLength test ends the loop when n is larger than a
// string can hold.
void VString::PadRight(char c, int n) {
  while (length_ < n && length_ < kMaxLength) Append(c);
}

void VString::ReplaceAll(const char* find, const char* by) {
  if (!find || !*find || !length_) return;
  size_t flen = std::strlen(find);
  // Building in a second string keeps p, find and by readable to the end, even when they point
  // into this one. Replacing "aa" by "b" in "aaa" gives "ba"; a null by deletes the matches.
  VString out;
  const char* p = text_;
  const char* hit;
  bool any = false;
  while ((hit = std::strstr(p, find)) != nullptr) {
    out.Append(p, static_cast<int>(hit - p));
    out.Append(by);
    p = hit + flen;
    any = true;
  }
  if (!any) return;
  out.Append(p);
  *this = std::move(out);
}

char VString::LastChar() const {
  // IsBlank is also true for the empty string, so the index is never -1. "a " gives the space, not
  // 'a'.
  return IsBlank() ? '\0' : text_[length_ - 1];
}

void VString::AppendSeparatorOnce(char c) {
  if (!length_ || text_[length_ - 1] != c) Append(c);
}

void VString::Join(const char* text, char c) {
  // The separator is added to an empty string and for a null text as well. Leading separators of
  // text are dropped, so "a/" and "//b" give "a/b".
  AppendSeparatorOnce(c);
  if (!text) return;
  while (*text == c) text++;
  Append(text);
}

VString VString::Sub(int start, int count) const {
  return VString(text_, start, count);
}

VString VString::Right(int n) const {
  if (n >= length_) return *this;
  if (n <= 0) return VString();
  return VString(text_, length_ - n, n);
}

int VString::Count(char c) const {
  int n = 0;
  for (int i = 0; i < length_; i++)
    if (text_[i] == c) n++;
  return n;
}

int VString::Find(char c, int from) const {
  for (int i = from < 0 ? 0 : from; i < length_; i++)
    if (text_[i] == c) return i;
  return -1;
}

int VString::Find(const char* text, int from) const {
  // Unlike the search for a character, a negative from finds nothing. from may equal the length,
  // where only an empty text matches.
  if (!text || from < 0 || from > length_) return -1;
  const char* hit = std::strstr(text_ + from, text);
  return hit ? static_cast<int>(hit - text_) : -1;
}

void VString::ToLower() {
  for (int i = 0; i < length_; i++) text_[i] = ToLower1252(text_[i]);
}

void VString::ToUpper() {
  for (int i = 0; i < length_; i++) text_[i] = ToUpper1252(text_[i]);
}

bool operator==(const VString& a, const VString& b) {
  return a.Equals(b.c_str());
}
bool operator==(const VString& a, const char* b) {
  return a.Equals(b);
}

char ToUpper1252(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  // à..þ except ÷ map to À..Þ; š œ ž ÿ have their capitals elsewhere in the code page.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
  if (c == 0x9A) return static_cast<char>(0x8A);
  if (c == 0x9C) return static_cast<char>(0x8C);
  if (c == 0x9E) return static_cast<char>(0x8E);
  if (c == 0xFF) return static_cast<char>(0x9F);
  return ch;
}

char ToLower1252(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  // 0xD7 is the multiplication sign, and 0xDF lies outside the ranges of both functions, so
  // neither changes.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
  if (c == 0x8A) return static_cast<char>(0x9A);
  if (c == 0x8C) return static_cast<char>(0x9C);
  if (c == 0x8E) return static_cast<char>(0x9E);
  if (c == 0x9F) return static_cast<char>(0xFF);
  return ch;
}

int CompareNoCase(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; a++, b++) {
    auto ca = static_cast<unsigned char>(ToUpper1252(*a));
    auto cb = static_cast<unsigned char>(ToUpper1252(*b));
    // ca at zero here means that both texts ended together and are equal. A shorter text sorts
    // before a longer one that starts with it, as its zero is the lowest code. Codes decide the
    // order, so "_" comes after "z", which is compared as "Z".
    if (ca != cb || !ca) return ca < cb ? -1 : (ca > cb ? 1 : 0);
  }
}

bool EqualsNoCase(const char* a, const char* b) {
  return CompareNoCase(a, b) == 0;
}
