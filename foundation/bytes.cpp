/*
 * Keeps a byte buffer that either owns its block or borrows one from the caller. The borrowed_
 * flag decides how Set and Add behave, while a nonzero capacity_ marks a block that Release must
 * free. Lengths pass through Clamp16, so content is cut at 65535 bytes. Copies own their bytes
 * even when the source borrowed them; moves hand over the block and leave the source empty.
 */
#include "foundation/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/errorbox.h"

namespace {

uint16_t Clamp16(long n) {
  if (n < 0) return 0;
  return n > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(n);
}

}  // namespace

BYTES::BYTES(int size) {
  Own(size);
  length_ = capacity_;
}

BYTES::BYTES(const void* data, int length, bool borrow) {
  if (borrow) {
    data_ = static_cast<uint8_t*>(const_cast<void*>(data));
    length_ = Clamp16(length);
    borrowed_ = true;
  } else {
    Set(data, length);
  }
}

BYTES::BYTES(const BYTES& other) {
  Set(other.data_, other.length_);
}

BYTES::BYTES(BYTES&& other) noexcept
    : data_(other.data_),
      length_(other.length_),
      capacity_(other.capacity_),
      borrowed_(other.borrowed_) {
  // The source must forget the block, or both destructors would free it.
  other.data_ = nullptr;
  other.length_ = other.capacity_ = 0;
  other.borrowed_ = false;
}

BYTES& BYTES::operator=(const BYTES& other) {
  if (this != &other) {
    Release();
    Set(other.data_, other.length_);
  }
  return *this;
}

BYTES& BYTES::operator=(BYTES&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = other.data_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    borrowed_ = other.borrowed_;
    other.data_ = nullptr;
    other.length_ = other.capacity_ = 0;
    other.borrowed_ = false;
  }
  return *this;
}

BYTES::~BYTES() {
  Release();
}

void BYTES::Release() {
  if (capacity_) std::free(data_);
  data_ = nullptr;
  length_ = capacity_ = 0;
  borrowed_ = false;
}

void BYTES::Own(int size) {
  uint16_t n = Clamp16(size);
  // The new block is allocated before Release drops the old one; size 0 leaves a null pointer and
  // capacity 0.
  uint8_t* p = n ? static_cast<uint8_t*>(std::calloc(n, 1)) : nullptr;
  if (n && !p) FatalMemory();
  Release();
  data_ = p;
  capacity_ = n;
}

void BYTES::Set(const void* data, int length) {
  if (length == -1)
    length = data ? static_cast<int>(std::strlen(static_cast<const char*>(data))) + 1 : 0;
  uint16_t n = Clamp16(length);
  if (borrowed_) {
    if (n > length_) {
      ErrorBox("BYTES::memcpy ovflw");
      return;
    }
    if (n && data) std::memmove(data_, data, n);
    // For a borrowed block length_ is also the limit: after setting 4 bytes in a block of 10,
    // setting 6 is refused.
    length_ = n;
    return;
  }
  if (n > capacity_) {
    uint8_t* p = static_cast<uint8_t*>(std::calloc(n, 1));
    if (!p) FatalMemory();
    // The copy comes before Release, so data may point into the old block.
    if (data) std::memcpy(p, data, n);
    Release();
    data_ = p;
    capacity_ = n;
  } else if (n && data) {
    std::memmove(data_, data, n);
  }
  length_ = n;
}

void BYTES::Add(const void* data, int length) {
  if (length <= 0) return;
  if (borrowed_) {
    ErrorBox("BYTES::Add lnalloc=0");
    return;
  }
  uint16_t total = Clamp16(static_cast<long>(length_) + length);
  // Only what fits is appended: with 65530 bytes held, adding 10 appends 5.
  int add = total - length_;
  if (total > capacity_) {
    auto* p = static_cast<uint8_t*>(std::realloc(data_, total));
    if (!p) FatalMemory();
    data_ = p;
    capacity_ = total;
  }
  if (data)
    std::memcpy(data_ + length_, data, static_cast<size_t>(add));
  else
    std::memset(data_ + length_, 0, static_cast<size_t>(add));
  length_ = total;
}

void BYTES::Fill(uint8_t value) {
  if (length_) std::memset(data_, value, length_);
}

void BYTES::FromHex(const char* text) {
  size_t len = text ? std::strlen(text) : 0;
  int n = static_cast<int>(len / 2);
  if (len < 2) n = 0;
  BYTES out(n);
  for (int i = 0; i < n; i++) {
    unsigned v = 0;
    char pair[3] = {text[2 * i], text[2 * i + 1], 0};
    // A pair that does not start with a hexadecimal digit becomes 0, and an odd last character is
    // ignored: "0aFF7" gives 0a ff.
    if (std::sscanf(pair, "%X", &v) != 1) v = 0;
    out.data_[i] = static_cast<uint8_t>(v);
  }
  if (borrowed_) {
    // A borrowed buffer writes into the caller's block, within its length, instead of taking over
    // a new one.
    Set(out.data_, n);
  } else {
    *this = std::move(out);
  }
}

VString BYTES::ToHex() const {
  static const char kDigits[] = "0123456789abcdef";
  VString s;
  s.Reserve(length_ * 2);
  for (int i = 0; i < length_; i++) {
    s.Append(kDigits[data_[i] >> 4]);
    s.Append(kDigits[data_[i] & 15]);
  }
  return s;
}
