#pragma once

#include <type_traits>

#include "foundation/vstring.h"

// The growable array behind every list of the program: elements of a fixed size in one
// zero-initialised block. When full it grows by a fixed number of elements, or by exactly
// enough when more are added at once. Running out of memory ends the program, unless the array
// is flagged kAddMayFail, in which case Add reports -1.
class Array {
 public:
  enum Flags : unsigned {
    kOwning = 0x01,       // the elements are objects the array deletes (see ArrayP)
    kNoMemoryBox = 0x10,  // a failed add shows no box
    kAddMayFail = 0x20,   // a failed add is not fatal: it shows "Ram:Add <n>" and reports -1
  };

  Array(int initial_capacity, int element_size, int growth, unsigned flags = 0);
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  ~Array();

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  int ElementSize() const { return element_size_; }
  unsigned Flags() const { return flags_; }
  void* Data() { return data_; }
  const void* Data() const { return data_; }
  // Address of element i (no range check; i must be below Count()).
  void* At(int i) { return data_ + static_cast<long>(i) * element_size_; }
  const void* At(int i) const { return data_ + static_cast<long>(i) * element_size_; }

  // Appends n elements copied from elements, or zeros when elements is nullptr. Returns the
  // index of the first, or -1 when memory ran out and the array is flagged kAddMayFail.
  int Add(const void* elements, int n = 1);
  // Inserts n elements before index (clamped to 0..Count()); returns the index or -1 as Add.
  int Insert(int index, const void* elements, int n = 1);
  // Removes n elements from index; the part beyond Count() is ignored.
  void Remove(int index, int n = 1);
  // Grows with zeros or shrinks to n elements; false when memory ran out (kAddMayFail).
  bool SetCount(int n);
  // Index of the first element equal to the pointer value p (for arrays of pointers), or -1.
  int FindPointer(const void* p) const;
  // Removes every element and frees the block.
  void Empty();

  // Keeps *watcher equal to the data address whenever the block moves (nullptr when empty).
  template <typename T>
  void WatchData(T** watcher) {
    watcher_ = watcher;
    update_watcher_ = [](void* w, void* d) { *static_cast<T**>(w) = static_cast<T*>(d); };
    Notify();
  }

 private:
  bool Reserve(long needed, bool exact = false);
  void Notify() {
    if (watcher_) update_watcher_(watcher_, data_);
  }

  char* data_ = nullptr;
  int element_size_;
  int count_ = 0;
  int capacity_ = 0;
  int growth_;
  unsigned flags_;
  void* watcher_ = nullptr;
  void (*update_watcher_)(void*, void*) = nullptr;
};

// A typed array of trivially copyable values.
template <typename T>
class ArrayOf {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit ArrayOf(int initial_capacity = 0, int growth = 16, unsigned flags = 0)
      : a_(initial_capacity, sizeof(T), growth, flags & ~Array::kOwning) {}

  int Count() const { return a_.Count(); }
  T& operator[](int i) { return static_cast<T*>(a_.Data())[i]; }
  const T& operator[](int i) const { return static_cast<const T*>(a_.Data())[i]; }
  T* begin() { return static_cast<T*>(a_.Data()); }
  T* end() { return begin() + Count(); }
  const T* begin() const { return static_cast<const T*>(a_.Data()); }
  const T* end() const { return begin() + Count(); }

  int Add(const T& v) { return a_.Add(&v); }
  int Insert(int index, const T& v) { return a_.Insert(index, &v); }
  void Remove(int index, int n = 1) { a_.Remove(index, n); }
  bool SetCount(int n) { return a_.SetCount(n); }
  void Empty() { a_.Empty(); }
  void WatchData(T** watcher) { a_.WatchData(watcher); }
  Array& Raw() { return a_; }

 private:
  Array a_;
};

// Reports "ArrayP Delete CL * ??": a pointer to remove is not in the list.
void ReportPointerNotHeld();

// An array of pointers to T. An owning list deletes the objects it removes and, when emptied or
// destroyed, every object it holds.
template <typename T>
class ArrayP {
 public:
  explicit ArrayP(bool owning, int initial_capacity = 0, int growth = 8, unsigned flags = 0)
      : a_(initial_capacity, sizeof(T*), growth, owning ? flags | Array::kOwning : flags) {}
  ArrayP(const ArrayP&) = delete;
  ArrayP& operator=(const ArrayP&) = delete;
  ~ArrayP() { Empty(); }

  bool Owning() const { return (a_.Flags() & Array::kOwning) != 0; }
  int Count() const { return a_.Count(); }
  T* operator[](int i) const { return Items()[i]; }
  T* const* begin() const { return Items(); }
  T* const* end() const { return Items() + Count(); }

  // Index of the new pointer, or -1 (kAddMayFail and no memory): the list then did not take p,
  // so the caller still owns it.
  int Add(T* p) { return a_.Add(&p); }
  int Insert(int index, T* p) { return a_.Insert(index, &p); }
  int Find(const T* p) const { return a_.FindPointer(p); }

  // Removes n pointers from index, deleting the objects of an owning list.
  void RemoveAt(int index, int n = 1) {
    if (index < 0 || index >= Count()) return;
    if (n > Count() - index) n = Count() - index;
    if (Owning())
      for (int i = index; i < index + n; i++) delete Items()[i];
    a_.Remove(index, n);
  }
  // Removes p (deleting it when owning); "ArrayP Delete CL * ??" when the list does not hold it.
  bool Remove(T* p) {
    int i = Find(p);
    if (i < 0) {
      ReportPointerNotHeld();
      return false;
    }
    RemoveAt(i);
    return true;
  }
  // Takes the pointer at index out of the list without deleting it.
  T* Detach(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    T* p = Items()[index];
    a_.Remove(index);
    return p;
  }
  void Empty() {
    if (Owning())
      for (int i = 0; i < Count(); i++) delete Items()[i];
    a_.Empty();
  }

 private:
  T** Items() const { return static_cast<T**>(const_cast<void*>(a_.Data())); }

  Array a_;
};

// A list of texts: an owning ArrayP of VStrings.
class StringList : public ArrayP<VString> {
 public:
  explicit StringList(int initial_capacity = 0, int growth = 8)
      : ArrayP<VString>(true, initial_capacity, growth) {}
  // Appends a copy of text; returns its index.
  int AddCopy(const char* text);
  // Index of the first text exactly equal to text (absent counts as empty), or -1.
  int FindExact(const char* text) const;
};
