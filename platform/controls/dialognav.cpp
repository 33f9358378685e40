/*
 * Handles the keyboard in a dialog: Tab order, arrows within radio groups, Enter, Escape and
 * underlined letters. DialogKeyDown is the entry point; it returns true when it used the key and
 * puts a button id in command when the dialog should act on one. Nothing is remembered between
 * calls: each one walks the window tree afresh, so controls shown, hidden or disabled meanwhile
 * are taken into account.
 */
#include "platform/controls/dialognav.h"

#include <algorithm>

#include "platform/controls/button.h"
#include "platform/controls/droplist.h"
#include "platform/controls/edit.h"

namespace ctl {

namespace {

// Appends windows depth first, a parent before its children, which sets the order for Tab and
// letters. A hidden or disabled window is skipped along with everything inside it.
void Collect(wm::WindowSystem& ws, wm::WinId parent, std::vector<wm::WinId>* out) {
  for (wm::WinId c : ws.Children(parent)) {
    if (!ws.IsVisible(c) || !ws.IsEnabled(c)) continue;
    out->push_back(c);
    Collect(ws, c, out);
  }
}

Button* RadioOf(wm::WinId w) {
  auto* b = dynamic_cast<Button*>(Control::FromHandle(w));
  return b && b->GetKind() == kRadio ? b : nullptr;
}

void GiveFocus(wm::WindowSystem& ws, wm::WinId w) {
  ws.SetFocus(w);
  // Looked up only after SetFocus, and checked against the actual focus, since focus handlers may
  // have moved it on.
  if (auto* e = dynamic_cast<Edit*>(Control::FromHandle(w)); e && ws.Focus() == w)
    if (!(e->GetStyle() & kMultiLine)) e->SetSel(0, -1);
}

}  // namespace

std::vector<wm::WinId> TabStops(wm::WindowSystem& ws, wm::WinId dialog) {
  std::vector<wm::WinId> all, stops;
  Collect(ws, dialog, &all);
  for (size_t i = 0; i < all.size(); i++) {
    wm::WinId w = all[i];
    if (Button* r = RadioOf(w)) {
      // One stop per group: its checked button, else its first one.
      std::vector<Button*> group = r->Group();
      // Only the group's front button adds a stop, so the group is counted once however many
      // buttons it has.
      if (group.empty() || group.front() != r) continue;
      Button* stop = group.front();
      for (Button* b : group)
        if (b->Check() && ws.IsVisible(b->Handle()) && ws.IsEnabled(b->Handle())) stop = b;
      stops.push_back(stop->Handle());
      continue;
    }
    // Other windows need the tab-stop style; radio buttons above get their stop without it.
    if (ws.GetStyle(w) & wm::kStyleTabStop) stops.push_back(w);
  }
  return stops;
}

wm::WinId FocusNextTabStop(wm::WindowSystem& ws, wm::WinId dialog, int direction) {
  std::vector<wm::WinId> stops = TabStops(ws, dialog);
  if (stops.empty()) return wm::kNoWindow;
  wm::WinId focus = ws.Focus();
  // A radio button of a group stands for its group's stop.
  if (Button* r = RadioOf(focus)) {
    // Focus may sit on an unchecked button while the stop is the checked one. Without this swap
    // the search below would fail and Tab would start over at an end of the list.
    for (Button* b : r->Group())
      if (std::find(stops.begin(), stops.end(), b->Handle()) != stops.end()) focus = b->Handle();
  }
  auto it = std::find(stops.begin(), stops.end(), focus);
  int n = static_cast<int>(stops.size());
  int i;
  // Focus outside the stops starts at the first one going forward, the last going back. Adding n -
  // 1 steps back without going negative: from stop 0 of 4, (0 + 3) % 4 is 3.
  if (it == stops.end())
    i = direction >= 0 ? 0 : n - 1;
  else
    i = (static_cast<int>(it - stops.begin()) + (direction >= 0 ? 1 : n - 1)) % n;
  GiveFocus(ws, stops[i]);
  return stops[i];
}

namespace {

// The letter a control's text marks with "&" (upper case), or 0.
int MnemonicOf(const std::string& text) {
  // A doubled "&" is skipped as a pair, and a lone one at the end marks nothing. "A&&B&c"
  // therefore gives 'C'.
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      i++;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i + 1]);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }
  return 0;
}

// The underlined letter of a control, typed alone (or with Alt while an edit field has the
// keyboard): a push button answers as if clicked, a check box or radio button is clicked and
// takes the focus, a label gives the focus to the control after it.
bool Mnemonic(wm::WindowSystem& ws, wm::WinId dialog, const wm::Msg& m, int* command) {
  const bool alt = (m.mods & wm::kModAlt) != 0;
  if ((m.mods & wm::kModCtrl) ||
      !((m.key >= 'A' && m.key <= 'Z') || (m.key >= '0' && m.key <= '9')))
    return false;
  // Without Alt, a letter typed in an edit field must stay text.
  if (!alt && dynamic_cast<Edit*>(Control::FromHandle(ws.Focus())) != nullptr) return false;
  std::vector<wm::WinId> all;
  Collect(ws, dialog, &all);
  for (size_t i = 0; i < all.size(); i++) {
    Control* c = Control::FromHandle(all[i]);
    if (c == nullptr || !ws.IsVisible(all[i]) || !ws.IsEnabled(all[i])) continue;
    // The first match in tree order decides; later controls with the same letter are not tried.
    // m.key is a capital or digit here, matching MnemonicOf's folded result.
    if (MnemonicOf(c->Text()) != m.key) continue;
    auto* b = dynamic_cast<Button*>(c);
    // Push and picture buttons are only reported through command; they are neither focused nor
    // clicked here.
    if (b != nullptr && (b->GetKind() == kPush || b->GetKind() == kPicture)) {
      *command = b->Id();
      return true;
    }
    if (b != nullptr) {
      GiveFocus(ws, all[i]);
      b->Click();
      return true;
    }
    // The next tab stop in tree order gets the focus, even if controls without one lie between.
    for (size_t j = i + 1; j < all.size(); j++) {
      if ((ws.GetStyle(all[j]) & wm::kStyleTabStop) && ws.IsVisible(all[j]) &&
          ws.IsEnabled(all[j])) {
        GiveFocus(ws, all[j]);
        return true;
      }
    }
    return false;
  }
  return false;
}

}  // namespace

// Takes the first default button in tree order; 0 means there is none.
int DefaultButtonId(wm::WindowSystem& ws, wm::WinId dialog) {
  std::vector<wm::WinId> all;
  Collect(ws, dialog, &all);
  for (wm::WinId w : all) {
    auto* b = dynamic_cast<Button*>(Control::FromHandle(w));
    if (b && (b->GetKind() == kPush || b->GetKind() == kPicture) && b->IsDefault()) return b->Id();
  }
  return 0;
}

// True with command still 0 means the key was used up, for instance by moving the focus, and no
// button is to be acted on.
bool DialogKeyDown(wm::WindowSystem& ws, wm::WinId dialog, const wm::Msg& m, int* command) {
  *command = 0;
  if (m.kind != wm::MsgKind::kKeyDown) return false;
  Control* focused = Control::FromHandle(ws.Focus());
  bool ctrl_alt = m.mods & (wm::kModCtrl | wm::kModAlt);
  switch (m.key) {
    case wm::kKeyTab:
      if (ctrl_alt) return false;
      FocusNextTabStop(ws, dialog, (m.mods & wm::kModShift) ? -1 : 1);
      return true;
    case wm::kKeyLeft:
    case wm::kKeyUp:
    case wm::kKeyRight:
    case wm::kKeyDown: {
      Button* r = RadioOf(ws.Focus());
      if (!r || ctrl_alt) return false;
      std::vector<Button*> group = r->Group();
      // r itself stays even if hidden or disabled, so the list keeps the starting point that the
      // search and the modulo below rely on.
      std::erase_if(group, [&](Button* b) {
        return b != r && (!ws.IsVisible(b->Handle()) || !ws.IsEnabled(b->Handle()));
      });
      int n = static_cast<int>(group.size());
      int at = static_cast<int>(std::find(group.begin(), group.end(), r) - group.begin());
      bool back = m.key == wm::kKeyLeft || m.key == wm::kKeyUp;
      // Wraps at both ends: in a group of three, Left from the first gives (0 + 2) % 3, the last.
      Button* to = group[(at + (back ? n - 1 : 1)) % n];
      ws.SetFocus(to->Handle());
      // A button that is already checked gets the focus without another click.
      if (!to->Check()) to->Click();
      return true;
    }
    case wm::kKeyEnter: {
      if ((m.mods & wm::kModAlt)) return false;
      // A multi-line edit and an open drop-down list keep Enter for themselves.
      if (auto* e = dynamic_cast<Edit*>(focused); e && (e->GetStyle() & kMultiLine)) return false;
      if (auto* d = dynamic_cast<DropList*>(focused); d && d->IsOpen()) return false;
      auto* b = dynamic_cast<Button*>(focused);
      // A focused push button wins over the default button.
      if (b && (b->GetKind() == kPush || b->GetKind() == kPicture)) {
        *command = b->Id();
        return true;
      }
      int def = DefaultButtonId(ws, dialog);
      *command = def ? def : kIdOk;
      return true;
    }
    case wm::kKeyEscape: {
      if ((m.mods & wm::kModAlt)) return false;
      // While a drop-down list is open, Escape belongs to it and does not cancel the dialog.
      if (auto* d = dynamic_cast<DropList*>(focused); d && d->IsOpen()) return false;
      *command = kIdCancel;
      return true;
    }
    default:
      return Mnemonic(ws, dialog, m, command);
  }
}

}  // namespace ctl
