#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ctl {

// The items of a list box or drop-down list, each a text with a number of the owner's, and the
// selected one (-1 for none), which follows the items as they are inserted and removed.
class ItemList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Where a new text goes: at the end, or (sorted) after every text that does not come after it
  // without regard to case.
  int PlaceFor(const std::string& text, bool sorted) const;
  // Inserts at index (the end when index is out of range); returns where it went.
  int Insert(int index, const std::string& text, intptr_t data);
  bool Erase(int index);
  void Clear();
  // The text and number of an item; empty text and -1 out of range.
  std::string Text(int index) const;
  intptr_t Data(int index) const;
  bool SetData(int index, intptr_t data);
  // The next item after start (wrapping; -1 starts at the first) whose text is text (exact) or
  // begins with it, without regard to case; -1 when none.
  int Find(const std::string& text, bool exact, int start) const;
  // The text of an item known to exist (painting).
  const std::string& operator[](int index) const { return items_[index].text; }

  int selected = -1;

 private:
  struct Item {
    std::string text;
    intptr_t data;
  };
  std::vector<Item> items_;
};

}  // namespace ctl
