// Default processing of messages (closing, system commands, cursors, frames and captions) and
// the clipboard's picture.
#include "platform/wm/windowrec.h"
#include "platform/wm/windowsystem.h"

namespace wm {

// Acts on the message by kind, and a kind without a case here is dropped without effect. The
// non-client mouse kinds go on to input_, which carries out their default handling.
void WindowSystem::DefaultProc(Msg& m) {
  switch (m.kind) {
    case MsgKind::kClose:
      Destroy(m.win);
      break;
    case MsgKind::kSysCommand:
      switch (m.id) {
        case kSysMinimise:
          ShowWindow(m.win, Show::kMinimise);
          break;
        case kSysMaximise:
          ShowWindow(m.win, Show::kMaximise);
          break;
        case kSysRestore:
          ShowWindow(m.win, Show::kRestore);
          break;
        case kSysClose:
          // Sent as a message instead of calling Destroy directly, so the window's procedure can
          // handle kClose and keep the window; unhandled, it comes back to the kClose case above.
          Notify({.kind = MsgKind::kClose, .win = m.win});
          break;
      }
      break;
    case MsgKind::kSetCursor: {
      Rec* r = R(m.win);
      // The arrow stands for every hit code without a case below, and for a client hit whose
      // window has no record.
      int id = kCursorArrow;
      switch (m.hit) {
        case kHitClient:
          id = r ? r->cursor : kCursorArrow;
          break;
        case kHitLeft:
        case kHitRight:
          id = kCursorSizeWE;
          break;
        case kHitTop:
        case kHitBottom:
          id = kCursorSizeNS;
          break;
        case kHitTopLeft:
        case kHitBottomRight:
          id = kCursorSizeNWSE;
          break;
        case kHitTopRight:
        case kHitBottomLeft:
          id = kCursorSizeNESW;
          break;
      }
      SetCursor(id);
      break;
    }
    case MsgKind::kNcButtonDown:
      if (m.button == kButtonLeft) input_.DefaultNcDown(m);
      break;
    case MsgKind::kNcMouseMove:
      input_.DefaultNcMove(m);
      break;
    case MsgKind::kNcButtonUp:
      if (m.button == kButtonLeft) input_.DefaultNcUp(m);
      break;
    default:
      break;
  }
}

// --- Clipboard

void WindowSystem::SetClipboardPicture(std::unique_ptr<gfx::Surface> picture) {
  clipboard_.SetPicture(std::move(picture));
  // The change is queued as raw input, so it is dealt with when pending input is taken, not inside
  // this call. The queue is used without a lock here, which ties the call to the user-interface
  // thread.
  RawInput notice;
  notice.kind = RawInput::Kind::kClipboard;
  notice.time = Ticks();
  pending_input_.push_back(notice);
}

}  // namespace wm
