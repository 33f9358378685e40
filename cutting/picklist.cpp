#include "cutting/picklist.h"

PickList::PickList(int n) : n_(n), size_(n), top_bit_(1), tree_(n + 1, 0), present_(n, 1) {
  while (top_bit_ * 2 <= n_) top_bit_ *= 2;
  // Every value present: node k counts the values of its range, which is k's lowest set bit.
  for (int k = 1; k <= n_; k++) tree_[k] = k & -k;
}

int PickList::At(int i) const {
  // Descends the tree to the smallest index whose prefix count exceeds i.
  int pos = 0;
  int rest = i + 1;
  for (int step = top_bit_; step > 0; step /= 2) {
    int next = pos + step;
    if (next <= n_ && tree_[next] < rest) {
      pos = next;
      rest -= tree_[next];
    }
  }
  return pos;  // 1-based pos + 1 is the node found, which is value pos
}

void PickList::Remove(int value) {
  if (value < 0 || value >= n_ || !present_[value]) return;
  present_[value] = 0;
  size_--;
  for (int k = value + 1; k <= n_; k += k & -k) tree_[k]--;
}
