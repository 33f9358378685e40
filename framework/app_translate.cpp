// The translation of the window system's messages into framework events: the processing of
// one message taken by the loop, and the window procedure of every framework window.
#include <cstdlib>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/tip.h"
#include "platform/controls/dialognav.h"

namespace {

using wm::MsgKind;

bool IsDescendant(wm::WindowSystem& ws, wm::WinId w, wm::WinId of) {
  for (; w; w = ws.IsChild(w) ? ws.Parent(w) : wm::kNoWindow)
    if (w == of) return true;
  return false;
}

unsigned KeyFlagsOf(unsigned mods) {
  unsigned f = 0;
  if (mods & wm::kModCtrl) f |= KF_CTRL;
  if (mods & wm::kModShift) f |= KF_SHIFT;
  if (mods & wm::kModAlt) f |= KF_ALT;
  if (mods & wm::kKeyRepeat) f |= KF_REPEAT;
  if (mods & wm::kKeyKeypad) f |= KF_KEYPAD;
  return f;
}

}  // namespace

void App::ProcessMessage(wm::Msg& m) {
  if (m.kind == MsgKind::kPosted && m.id == kPostedSetFocus) {
    ws_->SetFocus(static_cast<wm::WinId>(m.data));
    return;
  }
  // The framework window of the message's window, or of its nearest parent that has one.
  Window* w = nullptr;
  for (wm::WinId h = m.win; h && !w; h = ws_->IsChild(h) ? ws_->Parent(h) : wm::kNoWindow)
    w = Window::FromHandle(h);
  // A control's messages are the dialog keys of the window that owns it.
  if (w && w->IsA("Control", true) && w->Parent()) w = w->Parent();
  if (w && (w->Flags() & WF_DIALOG)) {
    PretranslateEvent pre(&m);
    Send(pre, w);
    if (m.kind == MsgKind::kNone) return;
    if (!pre.Refused() && DialogKeys(w, m)) return;
  }
  if (m.kind == MsgKind::kKeyDown || m.kind == MsgKind::kKeyUp || m.kind == MsgKind::kChar ||
      m.kind == MsgKind::kMouseMove || m.kind == MsgKind::kButtonDown ||
      m.kind == MsgKind::kButtonUp || m.kind == MsgKind::kDoubleClick || m.kind == MsgKind::kWheel)
    last_input_ = Ticks();
  // A key or a press anywhere ends the balloon tip: the player has moved on.
  if (m.kind == MsgKind::kKeyDown || m.kind == MsgKind::kButtonDown ||
      m.kind == MsgKind::kNcButtonDown)
    HideTip();
  wm::Msg* saved = current_message_;
  current_message_ = &m;
  ws_->Send(m);
  current_message_ = saved;
}

// Keyboard navigation in dialog-like windows: Tab and Shift+Tab between tab stops, the arrows
// within a radio group, Enter for the focused push button, a focused list's double click or the
// default button (else 1), and Escape for 2. The focused control is validated at once; the
// command is posted.
bool App::DialogKeys(Window* w, wm::Msg& m) {
  if (m.kind != MsgKind::kKeyDown) return false;
  if (m.key == wm::kKeyTab && !(m.mods & (wm::kModCtrl | wm::kModAlt))) {
    w->FocusNext((m.mods & wm::kModShift) ? -1 : 1);
    return true;
  }
  int command = 0;
  if (!ctl::DialogKeyDown(*ws_, w->Handle(), m, &command)) return false;
  if (command) {
    // Enter on a focused push button is that button; otherwise it is the command 1 the
    // framework turns into a list's double click or the default button.
    Control* f = Control::Of(ws_->Focus());
    bool button = f && (f->Kind() == CK_PUSH || f->Kind() == CK_OWNERBUTTON) && f->Id() == command;
    if (m.key == wm::kKeyEnter && !button) command = 1;
    Control::TranslateCommand(w, command, nullptr, true);
  }
  return true;
}

bool App::InActiveChain(Window* w) const {
  for (Window* x = w; x; x = x->Parent()) {
    if (ws_->IsChild(x->Handle())) continue;  // only top-level windows are ever active
    if (!(x->Flags() & WF_ACTIVE)) return false;
    if (x->Flags() & WF_MODAL) return true;
  }
  return true;
}

bool App::WindowProc(Window* w, wm::Msg& m) {
  // What the window is sent may destroy it; its handle tells afterwards.
  const WindowRef self = w->Ref();
  // A window the pointer leaves hears of it first, in its own coordinates.
  if (m.kind == MsgKind::kMouseMove || m.kind == MsgKind::kNcMouseMove) {
    if (mouse_window_ && mouse_window_ != w && IsRegistered(mouse_window_) &&
        mouse_window_->Handle()) {
      Window* left = mouse_window_;
      mouse_window_ = w;
      MouseEvent leave;
      leave.action = MA_MOVE;
      gfx::Pt c = ws_->ScreenToClient(left->Handle(), {m.sx, m.sy});
      leave.x = c.x;
      leave.y = c.y;
      leave.sx = m.sx;
      leave.sy = m.sy;
      leave.window = left;
      leave.msg = static_cast<int>(MsgKind::kMouseMove);
      leave.time = m.time;
      Send(leave, left);
      if (!IsAlive(self)) return true;
    }
    mouse_window_ = w;
  }

  switch (m.kind) {
    case MsgKind::kDestroyed: {
      if (!(w->Flags() & WF_DESTROYINGSENT)) {
        w->SetFlags(WF_DESTROYINGSENT);
        Event ev(EV_DESTROYING);
        Send(ev, w);
      }
      if (!IsAlive(self)) return true;
      if (!(w->Flags() & WF_FOREIGN)) w->Detach();
      w->Destroy(0);
      return true;
    }
    case MsgKind::kMoved: {
      PointEvent ev(EV_MOVED, m.x, m.y);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kSized: {
      SizeEvent ev(EV_SIZE, m.x, m.y, m.id);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kActivate:
      return TranslateActivate(w, m);
    case MsgKind::kAppActivate: {
      FlagEvent ev(EV_ACTIVATEAPP, m.flag);
      Send(ev, w);
      // Coming back to the program brings the modal window back in front.
      if (m.flag && !modal_.empty() && IsRegistered(modal_.back()) && modal_.back()->Handle()) {
        ws_->Activate(modal_.back()->Handle());
        ws_->SetFocus(modal_.back()->Handle());
      }
      return ev.Handled();
    }
    case MsgKind::kFocus: {
      Window* other = Window::FromHandle(m.other);
      if (m.flag) {
        // Every framework window up the chain remembers the child that has the focus.
        for (wm::WinId h = ws_->IsChild(m.win) ? ws_->Parent(m.win) : wm::kNoWindow; h;
             h = ws_->IsChild(h) ? ws_->Parent(h) : wm::kNoWindow)
          if (Window* p = Window::FromHandle(h)) p->SetFocusMemory(m.win);
      }
      FlagEvent ev(EV_FOCUS, m.flag, other);
      Send(ev, w);
      if (m.flag && IsAlive(self) && ws_->Focus() == w->Handle()) {
        if ((w->Flags() & WF_FOCUSTOPARENT) && w->Parent() && w->Parent()->Handle()) {
          ws_->SetFocus(w->Parent()->Handle());
        } else if (wm::WinId mem = w->FocusMemory();
                   mem && mem != w->Handle() && ws_->IsWindow(mem) && ws_->IsVisible(mem) &&
                   ws_->IsEnabled(mem) && IsDescendant(*ws_, mem, w->Handle())) {
          ws_->SetFocus(mem);
        }
      }
      return ev.Handled();
    }
    case MsgKind::kEnable: {
      FlagEvent ev(EV_ENABLE, m.flag);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kShown: {
      FlagEvent ev(EV_SHOWN, m.flag);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kPaint: {
      const WindowRef saved(painting_);
      painting_ = w;
      w->PaintBackground(*m.dc);
      const Rect r = FromBox(m.box);
      PaintEvent paint(EV_PAINT, m.dc, r);
      if (IsAlive(self)) Send(paint, w);
      if (IsAlive(self)) Control::PaintFrames(w, *m.dc);
      PaintEvent painted(EV_PAINTED, m.dc, r);
      if (IsAlive(self)) Send(painted, w);
      painting_ = saved.Get();
      return true;
    }
    case MsgKind::kClose: {
      CommandEvent ev(2, 0);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kCaptureLost:
      // Losing the capture cancels what the mouse was doing.
      other_key_seen_ = true;
      dragging_ = false;
      return false;
    case MsgKind::kSetCursor: {
      if (m.hit != wm::kHitClient) return false;
      PointEvent ev(EV_SETCURSOR, m.x, m.y);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kMouseActivate: {
      MouseActivateEvent ev;
      Send(ev, w);
      m.result = ev.answer;
      return true;
    }
    case MsgKind::kNcButtonDown:
    case MsgKind::kNcButtonUp: {
      if (m.kind == MsgKind::kNcButtonDown && m.button == wm::kButtonLeft) {
        press_point_ = {m.sx, m.sy};
        press_window_ = m.win;
        press_time_ = m.time;
        dragging_ = false;
      }
      NcMouseEvent ev(static_cast<int>(m.kind), m.sx, m.sy, m.hit);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kKeyDown:
    case MsgKind::kKeyUp:
    case MsgKind::kChar:
      return TranslateKey(w, m);
    case MsgKind::kSysCommand: {
      CommandEvent cmd(m.id, 1);
      Send(cmd, w);
      if (cmd.Handled()) return true;
      if (!IsAlive(self)) return true;
      SysCommandEvent sys(m.id, 0);
      Send(sys, w);
      return sys.Refused();
    }
    case MsgKind::kTimer: {
      TimerEvent ev(m.time, m.id);
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kNcMouseMove:
    case MsgKind::kMouseMove:
    case MsgKind::kButtonDown:
    case MsgKind::kButtonUp:
    case MsgKind::kDoubleClick:
    case MsgKind::kWheel:
      return TranslateMouse(w, m);
    case MsgKind::kDropFiles: {
      DropFilesEvent ev;
      for (const std::string& p : m.paths) ev.paths.AddCopy(p.c_str());
      Send(ev, w);
      return ev.Handled();
    }
    case MsgKind::kClipboard: {
      Event ev(EV_CLIPBOARD);
      Send(ev, w);
      return ev.Handled();
    }
    default:
      return false;
  }
}

bool App::TranslateActivate(Window* w, wm::Msg& m) {
  const WindowRef self = w->Ref();
  Window* other = Window::FromHandle(m.other);
  FlagEvent ev(EV_ACTIVATE, m.flag, other);
  Send(ev, w);
  if (!IsAlive(self)) return true;
  if (m.flag) {
    if (!(ev.Handled() && ev.Refused())) w->SetFlags(WF_ACTIVE);
    // The owners of an active window are drawn and counted as active too.
    for (Window* p = w->Parent(); p; p = p->Parent())
      if (!ws_->IsChild(p->Handle())) p->SetFlags(WF_ACTIVE);
    if (w->Flags() & WF_DIALOG) active_dialog_ = w;
  } else {
    if (ev.Refused()) {
      m.result = 1;
      return true;
    }
    w->SetFlags(0, WF_ACTIVE);
    // Owners not shared with the window taking over stop being active.
    wm::WinId taking = m.other;
    for (Window* p = w->Parent(); p; p = p->Parent()) {
      bool shared = false;
      for (wm::WinId t = taking; t && !shared; t = ws_->Parent(t)) shared = t == p->Handle();
      if (!shared) p->SetFlags(0, WF_ACTIVE);
    }
    if (active_dialog_ == w) active_dialog_ = nullptr;
  }
  return ev.Handled();
}

bool App::TranslateKey(Window* w, wm::Msg& m) {
  const WindowRef self = w->Ref();
  KeyEvent ev;
  ev.msg = static_cast<int>(m.kind);
  ev.kind = m.kind == MsgKind::kKeyDown ? KEY_DOWN : m.kind == MsgKind::kKeyUp ? KEY_UP : KEY_CHAR;
  ev.vkey = ev.kind == KEY_CHAR ? 0 : m.key;
  ev.ch = ev.kind == KEY_CHAR ? m.ch : 0;
  ev.wparam = ev.kind == KEY_CHAR ? m.ch : m.key;
  ev.key_flags = KeyFlagsOf(m.mods);
  if (ev.kind == KEY_UP) ev.key_flags &= ~KF_REPEAT;
  // A modifier key does not count as held with itself.
  if (ev.vkey == wm::kKeyCtrl) ev.key_flags &= ~KF_CTRL;
  if (ev.vkey == wm::kKeyShift) ev.key_flags &= ~KF_SHIFT;
  if (ev.vkey == wm::kKeyAlt) ev.key_flags &= ~KF_ALT;
  unsigned mods = ev.key_flags & (KF_CTRL | KF_SHIFT | KF_ALT);

  if (ev.kind == KEY_DOWN && ev.vkey == wm::kKeyF1 && mods == 0) {
    HelpEvent help(w);
    Send(help, w);
    if (help.Handled()) return true;
    if (!IsAlive(self)) return true;
  }
  if (ev.vkey == wm::kKeyAlt && ev.kind == KEY_DOWN && mods == 0) {
    if (!(ev.key_flags & KF_REPEAT)) other_key_seen_ = false;
  } else if (ev.vkey == wm::kKeyAlt && ev.kind == KEY_UP && mods == 0) {
    if (other_key_seen_ || !InActiveChain(w) || !(m.mods & wm::kKeySystem))
      ev.key_flags |= KF_NOMENU;
  } else {
    other_key_seen_ = true;
  }
  Send(ev, w);
  return ev.Handled();
}

bool App::TranslateMouse(Window* w, wm::Msg& m) {
  MouseEvent ev;
  ev.window = w;
  ev.msg = static_cast<int>(m.kind);
  ev.wparam = m.buttons;
  ev.x = m.x;
  ev.y = m.y;
  ev.sx = m.sx;
  ev.sy = m.sy;
  ev.buttons = m.buttons;
  ev.key_flags = KeyFlagsOf(m.mods);
  ev.time = m.time;
  int b = m.button == wm::kButtonRight ? 1 : m.button == wm::kButtonMiddle ? 2 : 0;
  switch (m.kind) {
    case MsgKind::kButtonDown:
    case MsgKind::kDoubleClick:
      ev.action = (m.kind == MsgKind::kButtonDown ? MA_LDOWN : MA_LDBL) + b;
      press_point_ = {m.sx, m.sy};
      press_window_ = m.win;
      press_time_ = m.time;
      dragging_ = false;
      break;
    case MsgKind::kButtonUp:
      ev.action = MA_LUP + b;
      break;
    case MsgKind::kWheel:
      ev.action = MA_WHEEL;
      ev.notches = m.wheel / 120;
      break;
    case MsgKind::kNcMouseMove:
      if (!(m.buttons & wm::kButtonLeft)) return false;
      dragging_ = true;
      ev.action = MA_LDRAG;
      ev.extra = m.hit;
      break;
    case MsgKind::kMouseMove:
      if (m.buttons == 0) {
        ev.action = MA_MOVE;
      } else {
        if (!dragging_ &&
            (std::abs(m.sx - press_point_.x) > 1 || std::abs(m.sy - press_point_.y) > 1))
          dragging_ = true;
        ev.action = !dragging_                        ? MA_MOVE
                    : (m.buttons & wm::kButtonRight)  ? MA_RDRAG
                    : (m.buttons & wm::kButtonMiddle) ? MA_MDRAG
                                                      : MA_LDRAG;
      }
      break;
    default:
      return false;
  }
  Send(ev, w);
  return ev.Handled();
}
