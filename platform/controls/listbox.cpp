/*
 * Keeps a scrolling list in which top_, the index of the first item shown, ties layout, drawing
 * and mouse hits together. ItemsBox decides how much room the scroll bar leaves, Rows and Columns
 * follow from it, and ItemBox and ItemAt convert between indexes and points. Changes to the items
 * or the size go through UpdateBar, often by way of SetTopIndex, which also brings top_ back into
 * range. Keys, characters and clicks end in UserSelect, which notifies the creator when the
 * selection changes.
 */
#include "platform/controls/listbox.h"

#include <algorithm>

namespace ctl {

ListBox* ListBox::Create(wm::WinId parent, int id, const gfx::Box& box, unsigned style) {
  auto* l = new ListBox(kList, style);
  // The member starts as a vertical bar; multi-column lists scroll sideways, so it is replaced
  // before the window exists.
  if (l->MultiColumn()) l->bar_ = ScrollBar(false);
  if (!l->CreateWindow(parent, id, box)) {
    delete l;
    return nullptr;
  }
  // item_h_ is 0 until this point, so code that runs during CreateWindow must cope with that; Rows
  // and ItemAt divide by at least 1.
  l->item_h_ = l->GetFont().Height() + 2;
  l->UpdateBar();
  return l;
}

gfx::Box ListBox::Inner() const {
  gfx::Box c = Client();
  return (style_ & kBorder) ? c.Inflate(-2, -2) : c;
}

// A single-column list gives up room for the bar only with kVScroll and too many items. With rows
// of 15 in a height of 100, 6 items (90) need no bar and 7 (105) do. A multi-column list reserves
// the strip at the bottom at all times.
gfx::Box ListBox::ItemsBox() const {
  gfx::Box b = Inner();
  if (MultiColumn()) {
    b.b -= ScrollBar::kSize;
  } else if ((style_ & kVScroll) && item_h_ > 0 && Count() * item_h_ > b.Height()) {
    b.r -= ScrollBar::kSize;
  }
  return b;
}

// Counts whole rows, so a height of 100 with rows of 15 gives 6. The minimum of 1 lets callers
// divide by the result.
int ListBox::Rows() const {
  return std::max(1, ItemsBox().Height() / std::max(1, item_h_));
}
int ListBox::Columns() const {
  return MultiColumn() ? std::max(1, ItemsBox().Width() / std::max(1, column_w_)) : 1;
}

void ListBox::UpdateBar() {
  gfx::Box in = Inner();
  if (MultiColumn()) {
    int rows = Rows();
    // Rounds up so that a part-filled last column counts: 13 items in columns of 5 give 3. The
    // horizontal bar works in columns, not items, hence top_ / rows below.
    int cols = (Count() + rows - 1) / rows;
    bar_.Place({in.l, in.b - ScrollBar::kSize, in.r, in.b});
    bar_.Set(cols, Columns(), top_ / rows);
  } else {
    gfx::Box items = ItemsBox();
    // When ItemsBox gave up no width the bar gets an empty box, which makes its Paint and HitTest
    // do nothing.
    bar_.Place(items.r < in.r ? gfx::Box{items.r, in.t, in.r, in.b} : gfx::Box{});
    bar_.Set(Count(), Rows(), top_);
  }
}

int ListBox::AddString(const std::string& text, intptr_t data) {
  return InsertString(items_.PlaceFor(text, (style_ & kSorted) != 0), text, data);
}

int ListBox::InsertString(int index, const std::string& text, intptr_t data) {
  index = items_.Insert(index, text, data);
  UpdateBar();
  Redraw();
  return index;
}

bool ListBox::DeleteItem(int index) {
  if (!items_.Erase(index)) return false;
  // With fewer items top_ may lie past the last allowed position, so it is clamped again.
  SetTopIndex(top_);
  UpdateBar();
  Redraw();
  return true;
}

void ListBox::Clear(bool keep_top) {
  items_.Clear();
  // With keep_top, top_ may exceed the count while the list is empty or being refilled; Paint then
  // draws no items. The next SetTopIndex clamps it.
  if (!keep_top) top_ = 0;
  UpdateBar();
  Redraw();
}

std::string ListBox::ItemText(int index) const {
  return items_.Text(index);
}

intptr_t ListBox::ItemData(int index) const {
  return items_.Data(index);
}

bool ListBox::SetItemData(int index, intptr_t data) {
  return items_.SetData(index, data);
}

int ListBox::Find(const std::string& text, bool exact, int start) const {
  return items_.Find(text, exact, start);
}

void ListBox::Select(int index, bool notify) {
  // An index out of range clears the selection instead of being clamped. Unlike UserSelect, this
  // sends the note on request even if the selection stays the same.
  if (index < -1 || index >= Count()) index = -1;
  items_.selected = index;
  if (index >= 0) EnsureVisible(index);
  Redraw();
  if (notify) Notify(kNoteSelChange, items_.selected);
}

void ListBox::UserSelect(int index) {
  index = std::clamp(index, 0, Count() - 1);
  if (Count() == 0) return;
  bool changed = index != items_.selected;
  items_.selected = index;
  EnsureVisible(index);
  Redraw();
  if (changed) Notify(kNoteSelChange, items_.selected);
}

void ListBox::SetTopIndex(int index) {
  // A single column stops where the last page is full: 10 items with 4 rows allow a top of 6.
  // Multi-column lists may go on to the last item's column.
  int last = std::max(0, Count() - (MultiColumn() ? 1 : Rows()));
  index = std::clamp(index, 0, last);
  // In a multi-column list top_ must be the first item of a column, as UpdateBar and ItemBox count
  // columns from it. With 4 rows, 9 becomes 8.
  if (MultiColumn()) index -= index % Rows();
  top_ = index;
  UpdateBar();
  Redraw();
}

// Scrolls no further than needed. With 6 rows and top 0, index 8 gives 8 - 6 + 1 = 3, putting it
// in the last row. With 5 rows and 3 columns, index 17 gives 17 - 2 - 15 + 5 = 5, making its
// column the last one shown.
void ListBox::EnsureVisible(int index) {
  int step = Step();
  if (index < top_)
    SetTopIndex(index - index % step);
  else if (index >= top_ + PerPage())
    SetTopIndex(index - index % step - PerPage() + step);
}

gfx::Box ListBox::ItemBox(int index) const {
  gfx::Box items = ItemsBox();
  int rel = index - top_;
  if (MultiColumn()) {
    int rows = Rows();
    // Division in C++ rounds towards zero, so items before top_ need their own formula to land in
    // the columns to the left. With 5 rows, rel -1 gives column -1, row 4, and rel -6 gives column
    // -2, row 4.
    int col = rel >= 0 ? rel / rows : -1 - (-rel - 1) / rows;
    int row = rel - col * rows;
    return gfx::Box::Xywh(items.l + col * column_w_, items.t + row * item_h_, column_w_, item_h_);
  }
  return {items.l, items.t + rel * item_h_, items.r, items.t + (rel + 1) * item_h_};
}

int ListBox::ItemAt(int x, int y) const {
  gfx::Box items = ItemsBox();
  if (!items.Contains(x, y)) return -1;
  int row = (y - items.t) / std::max(1, item_h_);
  int col = MultiColumn() ? (x - items.l) / std::max(1, column_w_) : 0;
  // The strip below the last whole row belongs to no item here; without this test it would count
  // as the first row of the next column.
  if (MultiColumn() && row >= Rows()) return -1;
  int i = top_ + col * Rows() + row;
  return i < Count() ? i : -1;
}

void ListBox::SetItemHeight(int h) {
  item_h_ = std::max(1, h);
  // The height decides how many rows fit, so the top index has to be clamped against the new
  // count.
  SetTopIndex(top_);
}

void ListBox::SetColumnWidth(int w) {
  column_w_ = std::max(1, w);
  UpdateBar();
  Redraw();
}

void ListBox::Paint(gfx::Dc& dc) {
  gfx::Box c = Client();
  bool enabled = Enabled();
  dc.FillBox(c, BackColour(colours::kWindow));
  if (style_ & kBorder) DrawSunkenField(dc, c);
  UpdateBar();
  if (!bar_.Box().Empty()) bar_.Paint(dc, enabled);
  gfx::Box items = ItemsBox();
  dc.Save();
  dc.IntersectClip(items);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  // Goes one row or column beyond the page, so that a partly visible one is drawn too and cut off
  // by the clip.
  for (int i = top_; i < Count() && i < top_ + PerPage() + Step(); i++) {
    gfx::Box b = ItemBox(i);
    if (b.t >= items.b || b.l >= items.r) break;
    bool selected = i == items_.selected;
    // With nothing selected the top item carries the focus box; it is also the item the first
    // arrow key selects.
    bool focus_here = Focused() && (selected || (items_.selected < 0 && i == top_));
    if (OwnerDraw() && draw_item_) {
      DrawItemInfo info;
      info.box = b;
      info.index = i;
      info.data = items_.Data(i);
      info.selected = selected;
      info.focused = focus_here;
      info.disabled = !enabled;
      // The inner save and clip confine the callback to its own item, and the restore undoes them
      // before the next one.
      dc.Save();
      dc.IntersectClip(b);
      draw_item_(dc, info);
      dc.Restore();
      continue;
    }
    if (selected) dc.FillBox(b, colours::kHighlight);
    dc.SetTextColour(!enabled   ? colours::kGreyText
                     : selected ? colours::kHighlightText
                                : TextColour(colours::kText));
    gfx::Box tb{b.l + 2, b.t, b.r - 1, b.b};
    dc.DrawText(&tb, items_[i], gfx::kTextVCentre | gfx::kTextSingleLine);
    if (focus_here) DrawFocusBox(dc, b);
  }
  // An empty list still shows focus, where its first item would stand.
  if (Focused() && Count() == 0) DrawFocusBox(dc, {items.l, items.t, items.r, items.t + item_h_});
  dc.Restore();
}

bool ListBox::OnMsg(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kKeyDown: {
      if (Count() == 0) return false;
      int cur = items_.selected < 0 ? top_ : items_.selected;
      int to;
      switch (m.key) {
        case wm::kKeyUp:
          to = cur - 1;
          break;
        case wm::kKeyDown:
          to = cur + 1;
          break;
        case wm::kKeyLeft:
          to = cur - Step();
          break;
        case wm::kKeyRight:
          to = cur + Step();
          break;
        case wm::kKeyPageUp:
          to = cur - std::max(1, PerPage() - Step());
          break;
        case wm::kKeyPageDown:
          to = cur + std::max(1, PerPage() - Step());
          break;
        case wm::kKeyHome:
          to = 0;
          break;
        case wm::kKeyEnd:
          to = Count() - 1;
          break;
        default:
          return false;
      }
      // With no selection, arrow and page keys select the top item instead of moving away from it.
      if (items_.selected < 0 && m.key != wm::kKeyHome && m.key != wm::kKeyEnd) to = cur;
      UserSelect(to);
      return true;
    }
    case wm::MsgKind::kChar: {
      if (m.ch <= 0x20 || (m.mods & (wm::kModCtrl | wm::kModAlt))) return false;
      // The search starts after the selected item and wraps, so typing the same letter again steps
      // through the items that begin with it.
      int i = Find(std::string(1, static_cast<char>(m.ch)), false, items_.selected);
      if (i >= 0) UserSelect(i);
      return true;
    }
    case wm::MsgKind::kButtonDown:
    case wm::MsgKind::kDoubleClick: {
      if (m.button != wm::kButtonLeft) return false;
      if (!Focused()) Ws().SetFocus(Handle());
      // The bar is tested before the items, and a press on it leaves the selection alone.
      ScrollBar::Part part = bar_.HitTest(m.x, m.y);
      if (part != ScrollBar::kNone) {
        int unit = MultiColumn() ? Rows() : 1;
        // A single-column page keeps one row of the old view: 6 rows move by 5. Multi-column pages
        // move by all the columns shown.
        int page = MultiColumn() ? Columns() * unit : std::max(1, Rows() - 1);
        int to = top_;
        if (part == ScrollBar::kLineUp) to -= unit;
        if (part == ScrollBar::kLineDown) to += unit;
        if (part == ScrollBar::kPageUp) to -= page;
        if (part == ScrollBar::kPageDown) to += page;
        if (part == ScrollBar::kThumb) {
          thumb_drag_ = true;
          // Remembers how far into the thumb the press fell, so that the thumb does not jump to
          // the pointer on the first move. A press at 50 on a thumb starting at 40 stores 10.
          thumb_grab_ =
              (MultiColumn() ? m.x - bar_.Box().l : m.y - bar_.Box().t) - bar_.ThumbStart();
          Ws().SetCapture(Handle());
        }
        SetTopIndex(to);
        return true;
      }
      int i = ItemAt(m.x, m.y);
      if (i < 0) return true;
      UserSelect(i);
      // The selection is already updated here, so a change note comes before the double-click
      // note. No drag is begun.
      if (m.kind == wm::MsgKind::kDoubleClick) {
        Notify(kNoteDblClk, items_.selected);
        return true;
      }
      tracking_ = true;
      Ws().SetCapture(Handle());
      return true;
    }
    case wm::MsgKind::kMouseMove:
      if (thumb_drag_) {
        int p = bar_.PosForThumb(m.x, m.y, thumb_grab_);
        // The bar's position counts columns in a multi-column list, so it is turned back into an
        // item index.
        SetTopIndex(MultiColumn() ? p * Rows() : p);
      } else if (tracking_) {
        int i = ItemAt(m.x, m.y);
        if (i >= 0) UserSelect(i);
      }
      return true;
    case wm::MsgKind::kButtonUp:
    case wm::MsgKind::kCaptureLost:
      if (tracking_ || thumb_drag_) {
        // The flags are cleared before the capture is released, so a kCaptureLost that follows
        // finds nothing left to end.
        tracking_ = thumb_drag_ = false;
        if (Ws().Capture() == Handle()) Ws().ReleaseCapture();
      }
      return true;
    case wm::MsgKind::kWheel:
      // A wheel value of 240 moves up 6 items, or 2 columns; the division drops any part below
      // 120.
      SetTopIndex(top_ - m.wheel / 120 * (MultiColumn() ? Rows() : 3));
      return true;
    case wm::MsgKind::kSized:
      SetTopIndex(top_);
      return true;
    default:
      return Control::OnMsg(m);
  }
}

}  // namespace ctl
