/*
 * Moves activation, keyboard focus and mouse capture between windows and sends the messages that
 * go with each move. Activate and SetFocus call each other: activating a window gives it the focus
 * when the focus lies elsewhere, and focusing a window under another top-level window activates
 * that one first. The stack of modal windows limits both. Since each message runs a window
 * procedure that may destroy windows or move the focus again, the fields are set before the new
 * holder is told and looked at again afterwards.
 */
#include "platform/wm/focustracker.h"

#include <algorithm>

#include "platform/wm/windowrec.h"
#include "platform/wm/windowsystem.h"

namespace wm {

bool FocusTracker::CaptionActive(WinId win) const {
  WindowRec* a = ws_.R(active_);
  WindowRec* r = ws_.Root(ws_.R(win));
  // Climbs from the active window through its owners, so while a dialog B owned by A is active,
  // both A and B count as active.
  for (; a; a = ws_.R(a->parent))
    if (a == r) return true;
  return false;
}

bool FocusTracker::Activate(WinId win) {
  WindowRec* r = ws_.Root(ws_.R(win));
  if (!r) return false;
  if (!InsideModal(r->id)) {
    // The modal window comes forward instead of a window it keeps out.
    Activate(ModalRoot()->id);
    // False even when the modal window did come forward, because the window asked for was not
    // activated.
    return false;
  }
  if (r->id == active_) {
    ws_.BringToTop(r->id);
    return true;
  }
  WinId old = active_;
  if (old && ws_.IsWindow(old)) {
    intptr_t refused =
        ws_.Notify({.kind = MsgKind::kActivate, .win = old, .other = r->id, .flag = false});
    // A result of 1 refuses the change, but only counts while the window that gave it still
    // exists.
    if (refused == 1 && ws_.IsWindow(old)) return false;
  }
  if (!ws_.IsWindow(r->id)) return false;
  // Captions of the old and the new active chain change their look.
  ws_.tree_.ForEach([](WindowRec& x) {
    if (!x.child) x.nc_dirty = true;
  });
  ws_.frames_dirty_ = true;
  active_ = r->id;
  ws_.BringToTop(r->id);
  ws_.Notify({.kind = MsgKind::kActivate, .win = r->id, .other = old, .flag = true});
  // The handler may have activated another window or placed the focus inside this one; the
  // top-level window takes the focus only if neither happened.
  if (active_ == r->id && (focus_ == kNoWindow || ws_.TopLevelOf(focus_) != r->id)) SetFocus(r->id);
  return active_ == r->id;
}

void FocusTracker::ActivateNext(WinId preferred) {
  auto usable = [&](WinId w) {
    WindowRec* r = ws_.R(w);
    return r && !r->child && r->visible && !r->minimised && r->enabled && !r->destroying &&
           !(r->style & kStyleNoActivate);
  };
  WinId next = kNoWindow;
  for (WinId p = preferred; p && !next; p = ws_.Parent(p))
    if (usable(p)) next = p;
  const std::vector<WinId>& tops = ws_.tree_.Tops();
  // The list runs bottom to top, so walking it backwards meets the highest window first.
  for (auto it = tops.rbegin(); it != tops.rend() && !next; ++it)
    if (*it != active_ && usable(*it)) next = *it;
  if (next && next != active_) {
    Activate(next);
    return;
  }
  if (!next && active_) {
    WinId old = active_;
    active_ = kNoWindow;
    ws_.tree_.ForEach([](WindowRec& x) { x.nc_dirty = true; });
    ws_.frames_dirty_ = true;
    if (ws_.IsWindow(old)) ws_.Notify({.kind = MsgKind::kActivate, .win = old, .flag = false});
    SetFocus(kNoWindow);
  }
}

bool FocusTracker::SetFocus(WinId win) {
  if (win == focus_) return true;
  if (win) {
    WindowRec* r = ws_.R(win);
    if (!r || r->destroying || !ws_.IsEnabled(win)) return false;
    if (!InsideModal(win)) {
      // Outside a modal window the focus can only go back into it.
      if (!focus_ || !InsideModal(focus_)) SetFocus(ModalRoot()->id);
      return false;
    }
    WindowRec* root = ws_.Root(r);
    if (root->id != active_ && !Activate(root->id)) return false;
    // Activate has already put the focus on win when win is the top-level window itself.
    if (win == focus_) return true;
    if (!ws_.IsWindow(win)) return false;
  }
  WinId old = focus_;
  focus_ = win;
  if (old && ws_.IsWindow(old))
    ws_.Notify({.kind = MsgKind::kFocus, .win = old, .other = win, .flag = false});
  // The window losing the focus may have moved it on from its handler; win is then not told of a
  // focus it no longer has.
  if (win && focus_ == win && ws_.IsWindow(win))
    ws_.Notify({.kind = MsgKind::kFocus, .win = win, .other = old, .flag = true});
  return true;
}

void FocusTracker::SetCapture(WinId win) {
  if (win && !ws_.IsWindow(win)) return;
  WinId old = capture_;
  capture_ = win;
  if (old && old != win && ws_.IsWindow(old))
    ws_.Notify({.kind = MsgKind::kCaptureLost, .win = old, .other = win});
}

// --- Modal windows

void FocusTracker::PushModal(WinId win) {
  if (ws_.IsWindow(win)) modal_.push_back(win);
}

void FocusTracker::PopModal(WinId win) {
  auto it = std::find(modal_.rbegin(), modal_.rend(), win);
  // For a reverse iterator, std::next(it).base() is the forward iterator to the same element. With
  // modal_ {5, 7, 5} and win 5 the last entry goes, leaving {5, 7}.
  if (it != modal_.rend()) modal_.erase(std::next(it).base());
  ModalGone(win);
}

void FocusTracker::ModalGone(WinId win) {
  if (win == kNoWindow || win != close_through_) return;
  // The queued request passes through CloseTarget again, so nested modal windows are asked one
  // after another, the innermost first, before the first target gets its turn.
  close_through_ = kNoWindow;
  RawInput again;
  again.kind = RawInput::Kind::kClose;
  ws_.pending_input_.push_back(std::move(again));
}

WindowRec* FocusTracker::ModalRoot() const {
  return modal_.empty() ? nullptr : ws_.Root(ws_.R(modal_.back()));
}

bool FocusTracker::InsideModal(WinId win) const {
  WindowRec* m = ModalRoot();
  if (!m) return true;
  // Windows owned by the modal one, at any depth, count as inside it.
  for (WindowRec* r = ws_.Root(ws_.R(win)); r; r = ws_.Root(ws_.R(r->parent)))
    if (r == m) return true;
  return false;
}

WinId FocusTracker::CloseTarget(WinId target) {
  if (!modal_.empty() && !InsideModal(target)) {
    target = modal_.back();
    close_through_ = target;
  }
  return target;
}

// --- The program's foreground

void FocusTracker::AppDeactivated() {
  inactive_app_active_ = active_;
  SetCapture(kNoWindow);
  if (active_) {
    WinId old = active_;
    SetFocus(kNoWindow);
    active_ = kNoWindow;
    ws_.tree_.ForEach([](WindowRec& x) { x.nc_dirty = true; });
    ws_.frames_dirty_ = true;
    ws_.Notify({.kind = MsgKind::kActivate, .win = old, .flag = false});
  }
}

void FocusTracker::AppReactivated() {
  WinId primary = ws_.Primary();
  if (primary && ws_.IsMinimised(primary)) ws_.ShowWindow(primary, Show::kRestore);
  WinId again = inactive_app_active_ ? inactive_app_active_ : primary;
  inactive_app_active_ = kNoWindow;
  // A window hidden, disabled or destroyed in the meantime cannot come back, so ActivateNext looks
  // for another, starting from the primary window.
  if (again && ws_.IsWindow(again) && ws_.IsEnabled(again) && ws_.IsVisible(again))
    Activate(again);
  else
    ActivateNext(primary);
}

// --- Windows going

void FocusTracker::SubtreeGoing(WinId win, bool was_active,
                                const std::function<bool(WinId)>& in_subtree) {
  if (capture_ && in_subtree(capture_)) SetCapture(kNoWindow);
  if (was_active) {
    // No successor is chosen here; Destroy calls ActivateNext once the records have gone.
    active_ = kNoWindow;
    ws_.Notify({.kind = MsgKind::kActivate, .win = win, .flag = false});
  }
  if (focus_ && in_subtree(focus_)) {
    WinId old = focus_;
    focus_ = kNoWindow;
    if (ws_.IsWindow(old)) ws_.Notify({.kind = MsgKind::kFocus, .win = old, .flag = false});
  }
}

void FocusTracker::WindowGone(WinId win) {
  if (inactive_app_active_ == win) inactive_app_active_ = kNoWindow;
  if (focus_ == win) focus_ = kNoWindow;
  if (capture_ == win) capture_ = kNoWindow;
  if (active_ == win) active_ = kNoWindow;
  // Unlike PopModal, which takes off one entry, this removes every entry of the window.
  if (std::erase(modal_, win) > 0) ModalGone(win);
}

}  // namespace wm
