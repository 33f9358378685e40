#pragma once

#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/itemlist.h"

namespace ctl {

// A drop-down list: a field showing the chosen item and a button that opens the list in a
// pop-up window above all others.
class DropList : public Control {
 public:
  static DropList* Create(wm::WinId parent, int id, const gfx::Box& box, unsigned style = kTabStop);
  ~DropList() override;

  int AddString(const std::string& text, intptr_t data = 0);
  int InsertString(int index, const std::string& text, intptr_t data = 0);
  bool DeleteItem(int index);
  void Clear();
  int Count() const { return items_.Count(); }
  std::string ItemText(int index) const;
  intptr_t ItemData(int index) const;
  bool SetItemData(int index, intptr_t data);
  int Find(const std::string& text, bool exact, int start = -1) const;
  int Selected() const { return items_.selected; }
  void Select(int index, bool notify = false);
  std::string Text() const override { return ItemText(items_.selected); }

  bool IsOpen() const { return popup_ != wm::kNoWindow; }
  void Open();
  // Closes the list; commit takes the highlighted item.
  void Close(bool commit);
  // Items the pop-up shows at most before it scrolls.
  static constexpr int kMaxShown = 8;
  wm::WinId Popup() const { return popup_; }

 protected:
  void Paint(gfx::Dc& dc) override;
  bool OnMsg(wm::Msg& m) override;

 private:
  using Control::Control;
  int ItemH() const { return GetFont().Height() + 2; }
  bool PopupProc(wm::Msg& m);
  void PaintPopup(gfx::Dc& dc);
  int PopupItemAt(int y) const;
  void Hover(int index);
  void UserSelect(int index);

  ItemList items_;
  wm::WinId popup_ = wm::kNoWindow;
  int hover_ = -1;
  int popup_top_ = 0;
};

}  // namespace ctl
