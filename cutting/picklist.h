#pragma once

#include <vector>

// The numbers 0 ... n - 1 in order, from which numbers are picked by position and removed while
// the rest keep their order. Picking by position and removing take O(log n) (a Fenwick tree over
// presence bits), so drawing from thousands of pieces stays cheap.
class PickList {
 public:
  explicit PickList(int n);

  int Size() const { return size_; }
  bool Contains(int value) const { return present_[value] != 0; }
  // The value at position i (0 <= i < Size()).
  int At(int i) const;
  // Removes value when present.
  void Remove(int value);

 private:
  int n_;
  int size_;
  int top_bit_;
  std::vector<int> tree_;  // 1-based Fenwick tree of presence counts
  std::vector<char> present_;
};
