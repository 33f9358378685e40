#pragma once

#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/control.h"
#include "platform/controls/itemlist.h"
#include "platform/controls/scrollbar.h"

namespace ctl {

// A list of texts with item data and one selected item: plain, owner-drawn with a fixed item
// height, sorted (case-insensitive Windows-1252 order), and multi-column (items run down the
// columns, the columns scroll horizontally).
class ListBox : public Control {
 public:
  static ListBox* Create(wm::WinId parent, int id, const gfx::Box& box,
                         unsigned style = kTabStop | kBorder | kVScroll);

  // Appends (or, sorted, inserts in order); returns the index.
  int AddString(const std::string& text, intptr_t data = 0);
  // Inserts at index (-1 appends) whatever the order; returns the index or -1.
  int InsertString(int index, const std::string& text, intptr_t data = 0);
  bool DeleteItem(int index);
  // Removes every item; keep_top keeps the top index for items added again.
  void Clear(bool keep_top = false);
  int Count() const { return items_.Count(); }
  std::string ItemText(int index) const;
  intptr_t ItemData(int index) const;
  bool SetItemData(int index, intptr_t data);
  // The first item from start + 1 on (wrapping) whose text begins with (or, exact, equals) text,
  // case-insensitively; -1 when none.
  int Find(const std::string& text, bool exact, int start = -1) const;
  int Selected() const { return items_.selected; }
  // Selects (and scrolls into view); notify tells the creator as a user selection would.
  void Select(int index, bool notify = false);
  int TopIndex() const { return top_; }
  void SetTopIndex(int index);
  // The item under a client point, or -1.
  int ItemAt(int x, int y) const;
  gfx::Box ItemBox(int index) const;

  void SetItemHeight(int h);
  int ItemHeight() const { return item_h_; }
  // Multi-column lists: the width of a column.
  void SetColumnWidth(int w);
  void SetDrawItem(DrawItemFn fn) { draw_item_ = std::move(fn); }
  // Rows shown (per column), and columns shown.
  int Rows() const;
  int Columns() const;
  // Sent a key it does not use (Delete, Enter) to the creator.
  bool OwnerDraw() const { return (style_ & kOwnerDraw) != 0; }

 protected:
  void Paint(gfx::Dc& dc) override;
  bool OnMsg(wm::Msg& m) override;

 private:
  using Control::Control;
  bool MultiColumn() const { return (style_ & kMultiColumn) != 0; }
  gfx::Box Inner() const;
  gfx::Box ItemsBox() const;
  void UpdateBar();
  void EnsureVisible(int index);
  int PerPage() const { return MultiColumn() ? Rows() * Columns() : Rows(); }
  int Step() const { return MultiColumn() ? Rows() : 1; }
  void UserSelect(int index);

  ItemList items_;
  int top_ = 0;
  int item_h_ = 0;
  int column_w_ = 100;
  DrawItemFn draw_item_;
  ScrollBar bar_{true};
  bool tracking_ = false;
  bool thumb_drag_ = false;
  int thumb_grab_ = 0;
};

}  // namespace ctl
