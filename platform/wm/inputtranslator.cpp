/*
 * Turns each piece of raw input into at most one message for one window, or into a change of state
 * with messages sent on the spot. Translate records keys, finds the target and fills in the
 * message; mouse input goes on to TranslateMouse, which settles in turn the target, whether it may
 * take input, activation and double clicks. The Default functions are the other half: a press on a
 * frame starts a Track, and while that lasts TranslateMouse sends mouse moves and buttons to the
 * tracked window as non-client messages, which come back to DefaultNcMove and DefaultNcUp.
 */
#include "platform/wm/inputtranslator.h"

#include <algorithm>
#include <cstdlib>

#include "platform/wm/windowrec.h"
#include "platform/wm/windowsystem.h"

namespace wm {

unsigned InputTranslator::Modifiers() const {
  unsigned m = 0;
  if (keys_[kKeyCtrl]) m |= kModCtrl;
  if (keys_[kKeyShift]) m |= kModShift;
  if (keys_[kKeyAlt]) m |= kModAlt;
  return m;
}

void InputTranslator::ResetKey(int key) {
  if (key >= 0 && key < 256) keys_[key] = false;
}

bool InputTranslator::Translate(const RawInput& in, Msg* out) {
  last_input_ = in.time;
  *out = Msg{};
  out->time = in.time;
  switch (in.kind) {
    case RawInput::Kind::kMouseMove:
    case RawInput::Kind::kButtonDown:
    case RawInput::Kind::kButtonUp:
    case RawInput::Kind::kWheel:
      return TranslateMouse(in, out);
    case RawInput::Kind::kKeyDown:
    case RawInput::Kind::kKeyUp: {
      bool down = in.kind == RawInput::Kind::kKeyDown;
      // Recorded before the target is looked up, so the modifiers stay right even when no window
      // takes the key. A key outside the table is still delivered, just not remembered.
      if (in.key > 0 && in.key < 256) keys_[in.key] = down;
      WinId target = ws_.focus_.KeyTarget();
      if (!target || !ws_.IsEnabled(target)) return false;
      out->kind = down ? MsgKind::kKeyDown : MsgKind::kKeyUp;
      out->win = target;
      out->key = in.key;
      // The modifiers are those after this key: Ctrl going down carries kModCtrl, Ctrl going up
      // does not.
      out->mods = Modifiers() | (in.bits & (kKeyRepeat | kKeyKeypad));
      // Alt going up is still a key of the menu's, like every key while Alt is held.
      if (keys_[kKeyAlt] || in.key == kKeyF10 || in.key == kKeyAlt) out->mods |= kKeySystem;
      return true;
    }
    case RawInput::Kind::kText: {
      if (in.text.empty()) return false;
      // One kChar carries one byte, so the rest goes back to the front of the queue, ahead of
      // later input: "abc" gives 'a' now and leaves "bc" for the next turn. This comes before the
      // target test, so without a target the bytes are dropped one by one.
      if (in.text.size() > 1) {
        RawInput rest = in;
        rest.text = in.text.substr(1);
        ws_.pending_input_.push_front(std::move(rest));
      }
      WinId target = ws_.focus_.KeyTarget();
      if (!target || !ws_.IsEnabled(target)) return false;
      out->kind = MsgKind::kChar;
      out->win = target;
      // The cast keeps bytes above 127 from turning negative where char is signed.
      out->ch = static_cast<unsigned char>(in.text[0]);
      out->mods = Modifiers() | (in.bits & kKeyRepeat);
      if (keys_[kKeyAlt]) out->mods |= kKeySystem;
      return true;
    }
    case RawInput::Kind::kAppActive: {
      // Hearing the same state twice sends nothing, but being brought forward again still restores
      // a minimised primary window.
      if (in.flag == ws_.focus_.AppActive()) {
        if (in.flag && ws_.primary_ && ws_.IsMinimised(ws_.primary_))
          ws_.ShowWindow(ws_.primary_, Show::kRestore);
        return false;
      }
      ws_.focus_.SetAppActive(in.flag);
      // A copy, because the handlers called in the loop may create or destroy top-level windows;
      // those that went are skipped.
      std::vector<WinId> tops = ws_.tree_.Tops();
      for (WinId w : tops) {
        if (!ws_.IsWindow(w)) continue;
        ws_.Notify({.kind = MsgKind::kAppActivate, .win = w, .flag = in.flag, .time = in.time});
      }
      if (!in.flag) {
        // Held keys and buttons are not seen going up while another program has the input.
        std::fill(std::begin(keys_), std::end(keys_), false);
        buttons_ = 0;
        ws_.focus_.AppDeactivated();
      } else {
        ws_.focus_.AppReactivated();
      }
      return false;
    }
    case RawInput::Kind::kClose: {
      WinId target = ws_.primary_ ? ws_.primary_ : ws_.Active();
      if (!target) return false;
      // With a modal window open the request goes to that one first and is queued again once it
      // has gone.
      target = ws_.focus_.CloseTarget(target);
      out->kind = MsgKind::kSysCommand;
      out->win = target;
      out->id = kSysClose;
      return true;
    }
    case RawInput::Kind::kDrop: {
      WinId w = ws_.WindowAt({in.x, in.y});
      // Climbs from the window under the drop to the nearest one that takes files, stopping at the
      // top-level window and not going on to its owner.
      while (w && !(ws_.GetStyle(w) & kStyleAcceptFiles))
        w = ws_.IsChild(w) ? ws_.Parent(w) : kNoWindow;
      if (!w || !ws_.IsEnabled(w)) return false;
      out->kind = MsgKind::kDropFiles;
      out->win = w;
      out->paths = in.paths;
      gfx::Pt c = ws_.ScreenToClient(w, {in.x, in.y});
      out->x = c.x;
      out->y = c.y;
      out->sx = in.x;
      out->sy = in.y;
      return true;
    }
    case RawInput::Kind::kClipboard: {
      ws_.clipboard_.Changed();
      std::vector<WinId> listeners = ws_.clipboard_.Listeners();
      for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (!ws_.IsWindow(*it)) continue;
        ws_.Notify({.kind = MsgKind::kClipboard, .win = *it, .time = in.time});
      }
      return false;
    }
    case RawInput::Kind::kResize:
      return false;
  }
  return false;
}

bool InputTranslator::TranslateMouse(const RawInput& in, Msg* out) {
  gfx::Pt p{in.x, in.y};
  int button = in.button;
  // Swapped before anything is recorded, so buttons_, the messages and the double click test all
  // see the logical button. Other buttons pass unchanged.
  if (ws_.backend_->ButtonsSwapped() && (button == kButtonLeft || button == kButtonRight))
    button = button == kButtonLeft ? kButtonRight : kButtonLeft;
  if (in.kind != RawInput::Kind::kWheel) ws_.cursors_.Moved(p);
  // Updated ahead of the early returns below, so a press that reaches no window still counts as
  // held. The message's buttons include the one going down and leave out the one going up.
  if (in.kind == RawInput::Kind::kButtonDown) buttons_ |= button;
  if (in.kind == RawInput::Kind::kButtonUp) buttons_ &= ~button;

  out->sx = p.x;
  out->sy = p.y;
  out->button = button;
  out->buttons = buttons_;
  out->mods = Modifiers();

  if (in.kind == RawInput::Kind::kWheel) {
    WinId target = ws_.focus_.KeyTarget();
    if (!target || !ws_.IsEnabled(target)) return false;
    out->kind = MsgKind::kWheel;
    out->win = target;
    out->wheel = in.wheel;
    // The wheel follows the keyboard and not the mouse, so this point may lie outside the target's
    // client area.
    gfx::Pt c = ws_.ScreenToClient(target, p);
    out->x = c.x;
    out->y = c.y;
    return true;
  }

  WinId target;
  int hit = kHitClient;
  bool client;
  // A frame drag comes before the capture, and the capture before the window under the mouse. A
  // drag makes non-client messages wherever the mouse is, while a capture makes client ones, even
  // over a frame.
  if (track_.win) {
    target = track_.win;
    hit = track_.hit;
    client = false;
  } else if (ws_.Capture()) {
    target = ws_.Capture();
    client = true;
  } else {
    target = ws_.WindowAt(p, &hit);
    client = hit == kHitClient;
  }
  if (!target) {
    if (in.kind == RawInput::Kind::kMouseMove) ws_.SetCursor(kCursorArrow);
    return false;
  }
  if (!ws_.IsEnabled(target)) {
    // A window disabled by a modal one takes no input; a press on it brings the modal one
    // forward, so that a player who lost it behind another window finds it again.
    if (in.kind == RawInput::Kind::kMouseMove) ws_.SetCursor(kCursorArrow);
    if (in.kind == RawInput::Kind::kButtonDown && ws_.focus_.HasModal() &&
        !ws_.InsideModal(target)) {
      ws_.Activate(ws_.ModalRoot()->id);
      // Activate does nothing about the focus when the modal window is active already, so it is
      // given here if no window has it.
      if (ws_.Focus() == kNoWindow) ws_.SetFocus(ws_.ModalRoot()->id);
    }
    return false;
  }
  // Windows with kStyleNoActivate, such as the tabs of minimised pop-ups, stay usable while a
  // modal window is open.
  if (ws_.focus_.HasModal() && !ws_.Capture() && !track_.win && !ws_.InsideModal(target) &&
      !(ws_.GetStyle(ws_.TopLevelOf(target)) & kStyleNoActivate)) {
    // Presses outside the modal window only bring the modal window forward.
    if (in.kind == RawInput::Kind::kButtonDown) ws_.Activate(ws_.ModalRoot()->id);
    // Moves still go through, so windows outside the modal one go on setting the cursor.
    if (in.kind != RawInput::Kind::kMouseMove) return false;
  }
  gfx::Pt c = ws_.ScreenToClient(target, p);
  out->win = target;
  out->x = c.x;
  out->y = c.y;
  out->hit = hit;

  switch (in.kind) {
    case RawInput::Kind::kMouseMove:
      if (!ws_.Capture() && !track_.win) UpdateCursorFor(target, hit, p);
      // The kSetCursor handler may have destroyed the target.
      if (!ws_.IsWindow(target)) return false;
      mouse_win_ = target;
      out->kind = client ? MsgKind::kMouseMove : MsgKind::kNcMouseMove;
      return true;
    case RawInput::Kind::kButtonDown: {
      WindowRec* root = ws_.Root(ws_.R(target));
      if (!ws_.Capture() && !track_.win && root && root->id != ws_.Active()) {
        intptr_t answer = ws_.Notify(
            {.kind = MsgKind::kMouseActivate, .win = target, .hit = hit, .time = in.time});
        // An answer of 0, which is what an unhandled message leaves, counts as kMaActivate.
        int res = answer ? static_cast<int>(answer) : kMaActivate;
        if (root->style & kStyleNoActivate)
          res = res == kMaActivateAndEat ? kMaNoActivateAndEat : kMaNoActivate;
        if ((res == kMaActivate || res == kMaActivateAndEat) && ws_.IsWindow(root->id))
          ws_.Activate(root->id);
        // An eaten press still did its work on activation, but makes no message and does not count
        // as the first half of a double click.
        if (res == kMaActivateAndEat || res == kMaNoActivateAndEat) return false;
        if (!ws_.IsWindow(target)) return false;
      }
      out->kind = client ? MsgKind::kButtonDown : MsgKind::kNcButtonDown;
      if (client && (ws_.GetStyle(target) & kStyleDoubleClicks) && last_click_.win == target &&
          last_click_.button == button && in.time - last_click_.time <= ws_.DoubleClickTime() &&
          std::abs(p.x - last_click_.at.x) <= ws_.DoubleClickDistance() &&
          std::abs(p.y - last_click_.at.y) <= ws_.DoubleClickDistance()) {
        out->kind = MsgKind::kDoubleClick;
        // Forgetting the pair makes a third quick press an ordinary one, which may then start a
        // new pair.
        last_click_ = Click{};
      } else {
        last_click_ = {target, button, in.time, p};
      }
      return true;
    }
    case RawInput::Kind::kButtonUp:
      out->kind = client ? MsgKind::kButtonUp : MsgKind::kNcButtonUp;
      return true;
    default:
      return false;
  }
}

void InputTranslator::UpdateCursorFor(WinId win, int hit, gfx::Pt screen) {
  gfx::Pt c = ws_.ScreenToClient(win, screen);
  ws_.Notify({.kind = MsgKind::kSetCursor, .win = win, .x = c.x, .y = c.y, .hit = hit});
}

void InputTranslator::DefaultNcDown(Msg& m) {
  WindowRec* r = ws_.Root(ws_.R(m.win));
  if (!r || ws_.R(m.win)->child) return;
  switch (m.hit) {
    case kHitCaption:
      // A maximised window cannot be dragged by its caption; its caption buttons still work.
      if (r->maximised) return;
      [[fallthrough]];
    case kHitLeft:
    case kHitRight:
    case kHitTop:
    case kHitBottom:
    case kHitTopLeft:
    case kHitTopRight:
    case kHitBottomLeft:
    case kHitBottomRight:
    case kHitClose:
    case kHitMinButton:
    case kHitMaxButton:
      // The rectangle and mouse position at the press are kept as the base for all later moves.
      // The mouse is on the pressed part now, so button_inside starts true.
      track_ = Track{r->id, m.hit, {m.sx, m.sy}, r->rect, true};
      break;
    default:
      break;
  }
}

void InputTranslator::DefaultNcMove(Msg& m) {
  if (track_.win != m.win || !(buttons_ & kButtonLeft)) return;
  // Measured from the press and not from the last move, so an edge that was held back at the
  // minimum size follows the mouse again as soon as it returns.
  int dx = m.sx - track_.start.x, dy = m.sy - track_.start.y;
  gfx::Box b = track_.rect;
  constexpr int kMin = 40;
  switch (track_.hit) {
    case kHitCaption:
      ws_.SetRect(m.win, b.Offset(dx, dy));
      return;
    case kHitClose:
    case kHitMinButton:
    case kHitMaxButton: {
      int h = ws_.HitTest(ws_.R(m.win), {m.sx, m.sy});
      track_.button_inside = h == track_.hit;
      return;
    }
    default:
      break;
  }
  int hit = track_.hit;
  // The edge opposite the dragged one stays put. With l 100 and r 300, a drag of 180 to the right
  // would put l at 280, but it is held at 260 to keep the width of 40.
  if (hit == kHitLeft || hit == kHitTopLeft || hit == kHitBottomLeft)
    b.l = std::min(b.l + dx, b.r - kMin);
  if (hit == kHitRight || hit == kHitTopRight || hit == kHitBottomRight)
    b.r = std::max(b.r + dx, b.l + kMin);
  if (hit == kHitTop || hit == kHitTopLeft || hit == kHitTopRight)
    b.t = std::min(b.t + dy, b.b - kMin);
  if (hit == kHitBottom || hit == kHitBottomLeft || hit == kHitBottomRight)
    b.b = std::max(b.b + dy, b.t + kMin);
  ws_.SetRect(m.win, b);
}

void InputTranslator::DefaultNcUp(Msg& m) {
  if (track_.win != m.win) return;
  Track t = track_;
  // Cleared before the command is sent, since while track_ names a window all moves and buttons go
  // to it.
  track_ = Track{};
  int cmd = 0;
  // A caption button acts only if the mouse is on it at the release as well; for the caption and
  // the edges cmd stays 0 and letting go just ends the drag.
  if (t.button_inside && ws_.HitTest(ws_.R(m.win), {m.sx, m.sy}) == t.hit) {
    if (t.hit == kHitClose) cmd = kSysClose;
    if (t.hit == kHitMinButton) cmd = kSysMinimise;
    if (t.hit == kHitMaxButton) cmd = ws_.IsMaximised(m.win) ? kSysRestore : kSysMaximise;
  }
  if (cmd) ws_.Notify({.kind = MsgKind::kSysCommand, .win = m.win, .id = cmd, .time = m.time});
}

void InputTranslator::WindowGone(WinId win) {
  if (mouse_win_ == win) mouse_win_ = kNoWindow;
  // Left in place, the track would keep sending the mouse to a window that no longer exists.
  if (track_.win == win) track_ = Track{};
}

}  // namespace wm
