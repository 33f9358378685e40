#pragma once

#include <cstdint>

#include "foundation/vstring.h"

// A byte buffer with a 16-bit length. A capacity of 0 means the bytes are borrowed: never
// freed, never grown.
class BYTES {
 public:
  BYTES() = default;
  explicit BYTES(int size);                          // size zero bytes, owned
  BYTES(const void* data, int length, bool borrow);  // borrowed, or an owned copy
  BYTES(const BYTES& other);
  BYTES(BYTES&& other) noexcept;
  BYTES& operator=(const BYTES& other);
  BYTES& operator=(BYTES&& other) noexcept;
  ~BYTES();

  static BYTES Borrow(const void* data, int length) { return BYTES(data, length, true); }

  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  const uint8_t* Data() const { return data_; }
  uint8_t* Data() { return data_; }
  uint8_t operator[](int i) const { return data_[i]; }

  // Sets the content from memory; length -1 takes a zero-terminated text including its zero.
  // A borrowed block is never grown: setting more than it holds reports "BYTES::memcpy ovflw"
  // and copies nothing.
  void Set(const void* data, int length);
  // Appends; adding to a borrowed block reports "BYTES::Add lnalloc=0" and adds nothing.
  void Add(const void* data, int length);
  void Fill(uint8_t value);
  // Pairs of hexadecimal digits; a text of fewer than 2 characters gives no bytes.
  void FromHex(const char* text);
  // Two lower-case hexadecimal digits per byte.
  VString ToHex() const;

 private:
  void Release();
  void Own(int size);

  uint8_t* data_ = nullptr;
  uint16_t length_ = 0;
  uint16_t capacity_ = 0;
  bool borrowed_ = false;
};
