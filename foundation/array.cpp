/*
 * Implements an untyped block of fixed-size elements that the typed lists build on. Additions all
 * pass through Insert, which calls Reserve for room; Reserve and Empty are where the block
 * changes, and both then call Notify so a watcher follows it. Elements are moved as raw bytes, and
 * deleting pointed-to objects is left to ArrayP.
 */
#include "foundation/array.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/errorbox.h"

Array::Array(int initial_capacity, int element_size, int growth, unsigned flags)
    : element_size_(element_size > 0 ? element_size : 1),
      growth_(growth > 0 ? growth : 1),
      flags_(flags) {
  if (initial_capacity > 0) (void)Reserve(initial_capacity, true);
}

Array::~Array() {
  std::free(data_);
}

// Makes room for needed elements. A block that cannot be had (also a count or size beyond what
// an index or an address can hold) is an out-of-memory: fatal, unless the array is flagged
// kAddMayFail.
bool Array::Reserve(long needed, bool exact) {
  if (needed <= capacity_) return true;
  // With capacity 16 and growth 16, a need of 17 gives 32, while a need of 100 gives exactly 100.
  long wanted = static_cast<long>(capacity_) + growth_;
  if (wanted < needed || exact) wanted = needed;
  if (wanted > INT_MAX) wanted = needed;
  char* p = nullptr;
  if (needed <= INT_MAX &&
      static_cast<unsigned long>(wanted) <= SIZE_MAX / static_cast<unsigned>(element_size_) &&
      static_cast<unsigned long>(wanted) * static_cast<unsigned>(element_size_) <= PTRDIFF_MAX) {
    p = static_cast<char*>(std::calloc(static_cast<size_t>(wanted), element_size_));
  }
  if (!p) {
    if (!(flags_ & kAddMayFail)) FatalMemory();
    if (!(flags_ & kNoMemoryBox)) ErrorBoxF("Ram:%s %li", "Add", wanted);
    return false;
  }
  // The old block is freed only after the new one is filled, so a failed allocation leaves the
  // array unchanged.
  if (count_) std::memcpy(p, data_, static_cast<size_t>(count_) * element_size_);
  std::free(data_);
  data_ = p;
  capacity_ = static_cast<int>(wanted);
  Notify();
  return true;
}

int Array::Add(const void* elements, int n) {
  return Insert(count_, elements, n);
}

int Array::Insert(int index, const void* elements, int n) {
  if (n < 0) n = 0;
  if (index < 0) index = 0;
  if (index > count_) index = count_;
  if (!Reserve(static_cast<long>(count_) + n)) return -1;
  size_t size = static_cast<size_t>(n) * element_size_;
  // The address is taken after Reserve, which may have moved the block. Inserting 2 elements at
  // index 2 of 5 shifts elements 2..4 to 4..6.
  char* at = static_cast<char*>(At(index));
  if (index < count_)
    std::memmove(at + size, at, static_cast<size_t>(count_ - index) * element_size_);
  if (elements) {
    std::memcpy(at, elements, size);
  } else if (size) {
    // Slots past the count can hold bytes of removed elements, so zeros are written here.
    std::memset(at, 0, size);
  }
  count_ += n;
  return index;
}

void Array::Remove(int index, int n) {
  if (index < 0 || index >= count_ || n <= 0) return;
  if (n > count_ - index) n = count_ - index;
  char* at = static_cast<char*>(At(index));
  size_t tail = static_cast<size_t>(count_ - index - n) * element_size_;
  std::memmove(at, at + static_cast<size_t>(n) * element_size_, tail);
  count_ -= n;
}

bool Array::SetCount(int n) {
  if (n < 0) n = 0;
  if (n <= count_) {
    // Shrinking keeps the block and its capacity.
    count_ = n;
    return true;
  }
  return Add(nullptr, n - count_) >= 0;
}

int Array::FindPointer(const void* p) const {
  if (element_size_ != sizeof(void*)) return -1;
  for (int i = 0; i < count_; i++) {
    const void* q;
    std::memcpy(&q, At(i), sizeof q);
    if (q == p) return i;
  }
  return -1;
}

void Array::Empty() {
  std::free(data_);
  data_ = nullptr;
  count_ = capacity_ = 0;
  Notify();
}

void ReportPointerNotHeld() {
  ErrorBox("ArrayP Delete CL * ??");
}

int StringList::AddCopy(const char* text) {
  auto* s = new VString(text);
  int i = Add(s);
  // On failure the list did not take the text, so it is deleted here.
  if (i < 0) delete s;
  return i;
}

int StringList::FindExact(const char* text) const {
  for (int i = 0; i < Count(); i++)
    if ((*this)[i]->Equals(text)) return i;
  return -1;
}
