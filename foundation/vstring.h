#pragma once

#include <cstdint>

// The program's text string: single-byte Windows-1252 text with a 16-bit length. Every empty
// string shares one program-wide empty buffer, so the many empty strings allocate nothing.
// Buffers are sized exactly: an assignment that needs room allocates length + 1, an append
// that needs room allocates the new length + 2. text[length] is always zero.
class VString {
 public:
  static constexpr int kMaxLength = 0xFFFE;

  VString() = default;
  VString(const char* text);  // NOLINT(google-explicit-constructor): texts mix freely with literals
  VString(const char* text, int start, int count);
  VString(int size, char fill);  // size copies of fill
  VString(const VString& other);
  VString(VString&& other) noexcept;
  VString& operator=(const VString& other);
  VString& operator=(VString&& other) noexcept;
  VString& operator=(const char* text);
  ~VString();

  // Dictionary string id (kind 1) of the current language; empty while there is no translator.
  static VString FromDict(int id);

  const char* c_str() const { return text_; }
  operator const char*() const { return text_; }  // NOLINT(google-explicit-constructor)
  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  bool IsEmpty() const { return length_ == 0; }
  char At(int i) const { return i >= 0 && i < length_ ? text_[i] : '\0'; }

  // Copies count characters of text from start (count 0: to the end). A start beyond the
  // text's length empties the string. Assigning a part of the string itself is allowed.
  void Assign(const char* text, int start = 0, int count = 0);
  // Ensures room for n characters (the old text is not kept) and empties the string.
  void Reserve(int n);
  // Writable buffer of Capacity() bytes; call SyncLength() after writing into it.
  char* Buffer() { return capacity_ ? text_ : nullptr; }
  // Sets the length from the terminating zero inside the buffer.
  void SyncLength();
  // Cuts the string to n characters (n larger than the length does nothing).
  void Truncate(int n);

  void Append(const char* text);
  void Append(const char* text, int count);
  void Append(char c);
  void AppendDict(int id);
  static VString Concat(const char* a, const char* b);

  bool Equals(const char* text) const;
  // Empty, or spaces only; a tab is not blank.
  bool IsBlank() const;
  void TrimLeft();
  void TrimRight();
  void Trim() { TrimRight(), TrimLeft(); }
  void Fill(char c, int n);
  void PadLeft(char c, int n);
  void PadRight(char c, int n);
  // Replaces every occurrence of find, left to right, never rescanning inserted text.
  void ReplaceAll(const char* find, const char* by);
  // The last character, or 0 when the string is blank.
  char LastChar() const;
  // Appends c unless the text already ends with c.
  void AppendSeparatorOnce(char c);
  // Appends c and text with exactly one c between them (c is the path separator for paths).
  void Join(const char* text, char c);
  VString Sub(int start, int count) const;
  VString Right(int n) const;
  int Count(char c) const;
  // Position of the first occurrence of c at or after from, or -1.
  int Find(char c, int from = 0) const;
  int Find(const char* text, int from = 0) const;
  void ToLower();
  void ToUpper();

  // Diagnostics: live string buffers and their total size.
  static long LiveBuffers();
  static long LiveBytes();

 private:
  void Grow(int needed, bool keep, int extra);
  void Release();

  static char empty_[1];
  char* text_ = empty_;
  uint16_t length_ = 0;
  uint16_t capacity_ = 0;
};

bool operator==(const VString& a, const VString& b);
bool operator==(const VString& a, const char* b);

// Case-insensitive comparison of Windows-1252 texts (letters with accents fold to their
// capital forms), as sorted lists and folder listings order names.
int CompareNoCase(const char* a, const char* b);
bool EqualsNoCase(const char* a, const char* b);
char ToUpper1252(char c);
char ToLower1252(char c);
