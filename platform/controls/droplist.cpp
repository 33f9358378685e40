/*
 * Shows a chosen item in a field and lets the user pick another from a pop-up window. Open creates
 * that window and gives it the mouse capture, PopupProc handles its messages, and Close destroys
 * it. popup_ is both the window's handle and the sign that the list is open. hover_ is the
 * highlighted row, which becomes the selection only when Close is told to commit. Choices by the
 * user go through UserSelect, which notifies on a real change, while Select serves the program and
 * stays quiet unless asked.
 */
#include "platform/controls/droplist.h"

#include <algorithm>

namespace ctl {

DropList* DropList::Create(wm::WinId parent, int id, const gfx::Box& box, unsigned style) {
  auto* d = new DropList(kDropList, style);
  if (!d->CreateWindow(parent, id, box)) {
    delete d;
    return nullptr;
  }
  return d;
}

DropList::~DropList() {
  // popup_ is cleared before Destroy so that messages sent during the destruction find the list
  // closed. The window must go with the object, since its proc holds this.
  if (popup_ && Ws().IsWindow(popup_)) {
    wm::WinId p = popup_;
    popup_ = wm::kNoWindow;
    Ws().Destroy(p);
  }
}

int DropList::AddString(const std::string& text, intptr_t data) {
  return InsertString(items_.PlaceFor(text, (style_ & kSorted) != 0), text, data);
}

int DropList::InsertString(int index, const std::string& text, intptr_t data) {
  index = items_.Insert(index, text, data);
  Redraw();
  return index;
}

bool DropList::DeleteItem(int index) {
  if (!items_.Erase(index)) return false;
  Redraw();
  return true;
}

void DropList::Clear() {
  items_.Clear();
  Redraw();
}

std::string DropList::ItemText(int index) const {
  return items_.Text(index);
}

intptr_t DropList::ItemData(int index) const {
  return items_.Data(index);
}

bool DropList::SetItemData(int index, intptr_t data) {
  return items_.SetData(index, data);
}

int DropList::Find(const std::string& text, bool exact, int start) const {
  return items_.Find(text, exact, start);
}

void DropList::Select(int index, bool notify) {
  // An index out of range clears the selection. With notify set the notification goes out even if
  // the selection stays the same, unlike in UserSelect.
  if (index < -1 || index >= Count()) index = -1;
  items_.selected = index;
  Redraw();
  if (notify) Notify(kNoteSelChange, items_.selected);
}

void DropList::UserSelect(int index) {
  if (Count() == 0) return;
  // Clamping lets the key handler pass steps beyond either end: with 5 items, 4 + 1 becomes 4
  // again, which equals the selection, so nothing is sent.
  index = std::clamp(index, 0, Count() - 1);
  if (index == items_.selected) return;
  items_.selected = index;
  Redraw();
  Notify(kNoteSelChange, items_.selected);
}

void DropList::Open() {
  if (IsOpen() || Count() == 0) return;
  gfx::Box me = Ws().WindowRectOnScreen(Handle());
  int shown = std::min(Count(), kMaxShown);
  int h = shown * ItemH() + 2;
  gfx::Box box{me.l, me.b, me.r, me.b + h};
  // The list opens upwards when it would pass the bottom of the screen. With rows of 15, 8 rows
  // give h = 122; a field from 700 to 720 on a screen 768 high would reach 842, so the box runs
  // from 578 to 700.
  if (box.b > Ws().ScreenHeight()) box = {me.l, me.t - h, me.r, me.t};
  wm::CreateParams p;
  p.parent = Ws().TopLevelOf(Handle());
  p.style = wm::kStyleTopmost | wm::kStyleNoActivate | wm::kStyleVisible | wm::kStyleNoBackground;
  p.rect = box;
  p.proc = [this](wm::Msg& m) { return PopupProc(m); };
  popup_ = Ws().Create(p);
  hover_ = items_.selected;
  // Scrolls so that the selected item is the last row shown: item 10 of 20 with 8 rows gives 3,
  // rows 3 to 10. Item 2 gives -5, clamped to 0.
  popup_top_ = std::clamp(items_.selected - shown + 1, 0, std::max(0, Count() - shown));
  Ws().SetCapture(popup_);
  Redraw();
}

void DropList::Close(bool commit) {
  if (!IsOpen()) return;
  wm::WinId p = popup_;
  // Clearing popup_ first matters: releasing the capture or destroying the window can bring
  // kCaptureLost to PopupProc, which would otherwise call Close again.
  popup_ = wm::kNoWindow;
  if (Ws().Capture() == p) Ws().ReleaseCapture();
  Ws().Destroy(p);
  Redraw();
  // hover_ outlives the window. UserSelect notifies only when the item differs; kNoteSelEndOk
  // follows even when the same item was picked again.
  if (commit && hover_ >= 0) {
    UserSelect(hover_);
    Notify(kNoteSelEndOk, items_.selected);
  }
}

int DropList::PopupItemAt(int y) const {
  // The 1 is the top frame line. With rows of 15 and popup_top_ 3, y = 40 gives 39 / 15 = 2, item
  // 5.
  int i = popup_top_ + (y - 1) / ItemH();
  return y >= 1 && i < Count() ? i : -1;
}

void DropList::Hover(int index) {
  if (index < 0 || index >= Count() || index == hover_) return;
  hover_ = index;
  int shown = std::min(Count(), kMaxShown);
  if (hover_ < popup_top_) popup_top_ = hover_;
  if (hover_ >= popup_top_ + shown) popup_top_ = hover_ - shown + 1;
  Ws().Invalidate(popup_);
}

void DropList::PaintPopup(gfx::Dc& dc) {
  gfx::Box c = Ws().ClientRect(popup_);
  dc.FillBox(c, colours::kWindow);
  dc.FrameBox(c, gfx::Brush::Solid(colours::kText));
  dc.Save();
  UseFont(dc);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  int h = ItemH();
  for (int i = popup_top_; i < Count() && i < popup_top_ + kMaxShown; i++) {
    gfx::Box b{c.l + 1, c.t + 1 + (i - popup_top_) * h, c.r - 1,
               c.t + 1 + (i - popup_top_ + 1) * h};
    if (i == hover_) dc.FillBox(b, colours::kHighlight);
    dc.SetTextColour(i == hover_ ? colours::kHighlightText : colours::kText);
    gfx::Box tb{b.l + 2, b.t, b.r, b.b};
    dc.DrawText(&tb, items_[i], gfx::kTextVCentre | gfx::kTextSingleLine);
  }
  dc.Restore();
}

bool DropList::PopupProc(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kPaint:
      if (m.dc) PaintPopup(*m.dc);
      return true;
    case wm::MsgKind::kMouseMove:
      if (Ws().ClientRect(popup_).Contains(m.x, m.y)) Hover(PopupItemAt(m.y));
      return true;
    case wm::MsgKind::kButtonDown:
      if (!Ws().ClientRect(popup_).Contains(m.x, m.y)) {
        // A press on the control itself only closes the list; elsewhere too.
        Close(false);
      }
      return true;
    case wm::MsgKind::kButtonUp:
      // A release outside does nothing, so letting go of the button after the press that opened
      // the list leaves it open.
      if (Ws().ClientRect(popup_).Contains(m.x, m.y) && PopupItemAt(m.y) >= 0) {
        hover_ = PopupItemAt(m.y);
        Close(true);
      }
      return true;
    case wm::MsgKind::kWheel: {
      int shown = std::min(Count(), kMaxShown);
      popup_top_ = std::clamp(popup_top_ - m.wheel / 120, 0, std::max(0, Count() - shown));
      Ws().Invalidate(popup_);
      return true;
    }
    case wm::MsgKind::kCaptureLost:
      if (IsOpen()) Close(false);
      return true;
    case wm::MsgKind::kDestroyed:
      if (popup_ == m.win) popup_ = wm::kNoWindow;
      return true;
    default:
      return false;
  }
}

void DropList::Paint(gfx::Dc& dc) {
  gfx::Box c = Client();
  bool enabled = Enabled();
  dc.FillBox(c, enabled ? BackColour(colours::kWindow) : colours::kFace);
  DrawSunkenField(dc, c);
  gfx::Box in = c.Inflate(-2, -2);
  gfx::Box button{in.r - 16, in.t, in.r, in.b};
  DrawRaised(dc, button, IsOpen());
  DrawArrow(dc, IsOpen() ? button.Offset(1, 1) : button, 1,
            enabled ? colours::kText : colours::kShadow);
  gfx::Box field{in.l + 1, in.t + 1, button.l - 1, in.b - 1};
  dc.SetBackMode(gfx::BackMode::kTransparent);
  bool focus = Focused() && !IsOpen();
  if (focus) dc.FillBox(field, colours::kHighlight);
  dc.SetTextColour(!enabled ? colours::kGreyText
                   : focus  ? colours::kHighlightText
                            : TextColour(colours::kText));
  gfx::Box tb{field.l + 2, field.t, field.r, field.b};
  dc.DrawText(&tb, ItemText(items_.selected), gfx::kTextVCentre | gfx::kTextSingleLine);
  if (focus) DrawFocusBox(dc, field);
}

bool DropList::OnMsg(wm::Msg& m) {
  switch (m.kind) {
    case wm::MsgKind::kButtonDown:
    case wm::MsgKind::kDoubleClick:
      if (m.button != wm::kButtonLeft) return false;
      if (!Focused()) Ws().SetFocus(Handle());
      if (IsOpen())
        Close(false);
      else
        Open();
      return true;
    case wm::MsgKind::kKeyDown: {
      bool alt = m.mods & wm::kModAlt;
      if (m.key == (wm::kKeyF1 + 3) || (alt && (m.key == wm::kKeyDown || m.key == wm::kKeyUp))) {
        if (IsOpen())
          Close(true);
        else
          Open();
        return true;
      }
      // With the list open the arrows move only the highlight; the selection waits for Enter, and
      // Escape leaves it as it was.
      if (IsOpen()) {
        switch (m.key) {
          case wm::kKeyEnter:
            Close(true);
            return true;
          case wm::kKeyEscape:
            Close(false);
            return true;
          case wm::kKeyUp:
            Hover(std::max(0, hover_ - 1));
            return true;
          case wm::kKeyDown:
            Hover(std::min(Count() - 1, hover_ + 1));
            return true;
          default:
            return false;
        }
      }
      int cur = items_.selected;
      switch (m.key) {
        case wm::kKeyUp:
        case wm::kKeyLeft:
          UserSelect(cur < 0 ? 0 : cur - 1);
          return true;
        case wm::kKeyDown:
        case wm::kKeyRight:
          UserSelect(cur + 1);
          return true;
        case wm::kKeyHome:
          UserSelect(0);
          return true;
        case wm::kKeyEnd:
          UserSelect(Count() - 1);
          return true;
        case wm::kKeyPageUp:
          // Moves by 7, one less than the rows shown, so from 10 to 3; UserSelect clamps the rest.
          UserSelect(cur - kMaxShown + 1);
          return true;
        case wm::kKeyPageDown:
          UserSelect(cur + kMaxShown - 1);
          return true;
        default:
          return false;
      }
    }
    case wm::MsgKind::kChar: {
      if (m.ch <= 0x20 || (m.mods & (wm::kModCtrl | wm::kModAlt))) return false;
      // The search starts after the selected item and wraps, so typing the same letter again steps
      // through the items that begin with it.
      int i = Find(std::string(1, static_cast<char>(m.ch)), false, items_.selected);
      if (i >= 0) UserSelect(i);
      return true;
    }
    case wm::MsgKind::kFocus:
      if (!m.flag) Close(false);
      return Control::OnMsg(m);
    default:
      return Control::OnMsg(m);
  }
}

}  // namespace ctl
