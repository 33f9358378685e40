#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"

namespace gfx {
class Dc;
}

// The window system's vocabulary: window handles, messages and their kinds, key codes, hit-test
// codes and cursors. Texts are Windows-1252.
namespace wm {

// A window handle. Handles are never reused, so a stale handle is simply not found.
using WinId = uint32_t;
constexpr WinId kNoWindow = 0;

// Key codes: letters and digits are their upper-case ASCII codes.
enum Key : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyClear = 0x0C,
  kKeyEnter = 0x0D,
  kKeyShift = 0x10,
  kKeyCtrl = 0x11,
  kKeyAlt = 0x12,
  kKeyPause = 0x13,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyInsert = 0x2D,
  kKeyDelete = 0x2E,
  kKeyApps = 0x5D,
  kKeyPad0 = 0x60,  // keypad digits 0x60 .. 0x69
  kKeyPadMultiply = 0x6A,
  kKeyPadAdd = 0x6B,
  kKeyPadSeparator = 0x6C,
  kKeyPadSubtract = 0x6D,
  kKeyPadDecimal = 0x6E,
  kKeyPadDivide = 0x6F,
  kKeyF1 = 0x70,  // F1 .. F12 are 0x70 .. 0x7B
  kKeyF10 = 0x79,
  kKeyF11 = 0x7A,
  kKeyF12 = 0x7B,
};

// Modifier and key-event bits.
enum KeyBits : unsigned {
  kModCtrl = 0x01,
  kModShift = 0x02,
  kModAlt = 0x04,
  kKeyRepeat = 0x08,  // auto-repeat of a key already down
  kKeySystem = 0x20,  // Alt held, or F10: the menu's keys
  kKeyKeypad = 0x40,  // the key is on the keypad (cursor keys there are told apart from the block)
};

// Mouse buttons, as bits of the held-buttons mask.
enum Button : int { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

// Where a point lies on a window.
enum Hit : int {
  kHitNowhere = 0,
  kHitClient = 1,
  kHitCaption = 2,
  kHitMinButton = 8,
  kHitMaxButton = 9,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
  kHitBorder = 18,  // a frame that cannot be dragged
  kHitClose = 20,
};

// Cursors: the standard shapes, and pictures registered with RegisterCursor (ids from 100).
enum CursorId : int {
  kCursorHidden = 0,
  kCursorArrow = 1,
  kCursorWait = 2,
  kCursorHand = 3,
  kCursorNo = 4,
  kCursorCross = 5,
  kCursorIBeam = 6,
  kCursorSizeWE = 7,
  kCursorSizeNS = 8,
  kCursorSizeNWSE = 9,
  kCursorSizeNESW = 10,
  kCursorMove = 11,
  kCursorFirstCustom = 100,
};

// System commands of the caption buttons.
enum SysCommand : int { kSysMinimise = 10, kSysMaximise = 11, kSysRestore = 12, kSysClose = 13 };

// Show kinds.
enum class Show { kHide, kShow, kShowNoActivate, kMinimise, kMaximise, kRestore };

// Size types of a Sized message.
enum SizeType : int { kSizeRestored = 0, kSizeMinimised = 1, kSizeMaximised = 2 };

// Answers to a MouseActivate message.
enum MouseActivateResult : int {
  kMaActivate = 1,
  kMaActivateAndEat = 2,
  kMaNoActivate = 3,
  kMaNoActivateAndEat = 4,
};

enum class MsgKind : uint8_t {
  kNone,
  kDestroyed,      // the window is being destroyed (children follow)
  kMoved,          // x, y: the client origin in parent coordinates
  kSized,          // x, y: client width and height; id: SizeType
  kActivate,       // flag: active; other: the window losing or taking activation; result 1 refuses
  kAppActivate,    // flag: the program gained the foreground
  kFocus,          // flag: gained; other: the window losing or taking the focus
  kEnable,         // flag: enabled
  kShown,          // flag: shown
  kPaint,          // dc: the client area, background filled; box: the invalid part (client)
  kClose,          // close request; unhandled, the window is destroyed
  kCaptureLost,    // the capture went to another window or was released
  kSetCursor,      // x, y: client point; hit; handled means the receiver set the cursor
  kMouseActivate,  // a press in an inactive window; result: MouseActivateResult (0: activate)
  kNcButtonDown,   // button; sx, sy; hit
  kNcButtonUp,
  kNcMouseMove,
  kKeyDown,  // key; mods (KeyBits)
  kKeyUp,
  kChar,        // ch: Windows-1252 character; mods
  kSysCommand,  // id: SysCommand
  kTimer,       // id: timer id; time: when it fired
  kMouseMove,   // x, y client; sx, sy screen; buttons held; mods
  kButtonDown,  // button
  kButtonUp,
  kDoubleClick,
  kWheel,      // wheel: delta in 120ths of a notch
  kDropFiles,  // paths
  kClipboard,  // the clipboard changed
  kPosted,     // id, data: a message the program posted
  kQuit,       // id: exit code
};

// One message for a window. Which fields mean something depends on the kind; time is the tick
// count when the input happened. Every field has its default, so a message can be written with
// the fields its kind uses alone: Msg{.kind = MsgKind::kFocus, .win = w, .flag = true}.
struct Msg {
  MsgKind kind = MsgKind::kNone;
  WinId win = kNoWindow;
  WinId other = kNoWindow;
  int x = 0, y = 0;    // client coordinates of win
  int sx = 0, sy = 0;  // screen coordinates
  int button = 0;
  int buttons = 0;  // buttons held
  unsigned mods = 0;
  int hit = 0;
  int key = 0;
  int ch = 0;
  int wheel = 0;
  int id = 0;
  bool flag = false;
  uint32_t time = 0;
  intptr_t data = 0;
  intptr_t result = 0;  // the receiver's answer, where the kind has one
  std::vector<std::string> paths = {};
  gfx::Dc* dc = nullptr;
  gfx::Box box = {};
};

// Window styles.
enum Style : unsigned {
  kStyleChild = 0x0001,     // clipped to the parent's client area, coordinates relative to it
  kStyleCaption = 0x0002,   // a caption with the title
  kStyleCloseBox = 0x0004,  // caption buttons
  kStyleMinBox = 0x0008,
  kStyleMaxBox = 0x0010,
  kStyleTopmost = 0x0020,  // above every window that is not topmost
  kStyleAcceptFiles = 0x0040,
  kStyleDoubleClicks = 0x0080,   // presses in quick succession become double clicks
  kStyleBareMaximised = 0x0100,  // no frame or caption while maximised (the program's main window)
  kStyleVisible = 0x0200,        // shown on creation (without activation)
  kStyleNoBackground = 0x0400,   // the window paints all of its client area itself
  kStyleNoActivate = 0x0800,     // presses never activate it (tips, menus)
  kStyleTabStop = 0x1000,        // Tab and Shift+Tab stop on it
};

enum class Frame : uint8_t { kNone, kThin, kDialog, kSizable };

}  // namespace wm
