/*
 * Keeps item texts with their numbers, and adjusts selected in the same calls that insert, erase
 * or clear, so that it stays on its item.
 */
#include "platform/controls/itemlist.h"

#include "platform/controls/control.h"

namespace ctl {

int ItemList::PlaceFor(const std::string& text, bool sorted) const {
  if (!sorted) return Count();
  int at = 0;
  while (at < Count() && CompareNoCase(items_[at].text, text) <= 0) at++;
  return at;
}

int ItemList::Insert(int index, const std::string& text, intptr_t data) {
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, Item{text, data});
  // Inserting at or before the selected item moves it up by one: selected 2, index 2 gives 3. A
  // selected of -1 stays, as index is at least 0 here.
  if (selected >= index) selected++;
  return index;
}

bool ItemList::Erase(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  if (selected == index)
    selected = -1;
  else if (selected > index)
    selected--;
  return true;
}

void ItemList::Clear() {
  items_.clear();
  selected = -1;
}

std::string ItemList::Text(int index) const {
  return index >= 0 && index < Count() ? items_[index].text : std::string();
}

intptr_t ItemList::Data(int index) const {
  return index >= 0 && index < Count() ? items_[index].data : -1;
}

bool ItemList::SetData(int index, intptr_t data) {
  if (index < 0 || index >= Count()) return false;
  items_[index].data = data;
  return true;
}

int ItemList::Find(const std::string& text, bool exact, int start) const {
  int n = Count();
  for (int k = 1; k <= n; k++) {
    // Counts from the item after start and tries start itself last: with n = 3 and start 1 the
    // order is 2, 0, 1.
    int i = ((start < 0 ? -1 : start) + k) % n;
    const std::string& t = items_[i].text;
    if (exact ? CompareNoCase(t, text) == 0
              : t.size() >= text.size() && CompareNoCase(t.substr(0, text.size()), text) == 0)
      return i;
  }
  return -1;
}

}  // namespace ctl
