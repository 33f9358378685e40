#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/rect.h"
#include "foundation/vstring.h"

namespace gfx {
class Dc;
}
namespace wm {
struct Msg;
}
class EventHandler;
class Window;

// Event codes. Numbers are fixed: other parts of the program define codes of their own and must
// not reuse these.
enum EventCode : uint16_t {
  EV_CREATE = 2,
  EV_DESTROYING = 3,
  EV_SHOW = 4,
  EV_MOVE = 6,
  EV_RESIZE = 7,
  EV_GETRECT = 8,
  EV_SIZE = 9,
  EV_MOVED = 10,
  EV_SHOWN = 11,
  EV_MINMAX = 12,
  EV_TIMER = 14,
  EV_CLIPBOARD = 19,
  EV_DROPFILES = 20,
  EV_LANGUAGE = 32,
  EV_HELP = 33,
  EV_DISPLAY = 39,
  EV_QUIT = 40,
  EV_NCPAINT = 44,
  EV_PAINT = 100,
  EV_ERASE = 101,
  EV_PAINTED = 102,
  EV_COMMAND = 103,
  EV_MENUSELECT = 104,
  EV_KEY = 105,
  EV_MOUSE = 106,
  EV_SCROLL = 107,
  EV_POSCHANGING = 108,
  EV_POSCHANGED = 109,
  EV_FOCUS = 110,
  EV_ACTIVATE = 111,
  EV_MOUSEACTIVATE = 112,
  EV_ENABLE = 113,
  EV_ACTIVATEAPP = 114,
  EV_OWNERCLOSING = 115,
  EV_SETCURSOR = 116,
  EV_GETCOLORS = 117,
  EV_PRETRANSLATE = 119,
  EV_PALCHANGING = 121,
  EV_ENTERIDLE = 124,
  EV_NCMOUSE = 127,
  EV_SYSCOMMAND = 132,
  EV_SIZING = 133,
  EV_MOVING = 134,
  EV_MESSAGE = 199,
};

enum EventFlags : uint8_t {
  EVF_RESULT = 0x01,   // the receiver stored a result
  EVF_HANDLED = 0x02,  // handled: default processing is skipped
  EVF_REFUSE = 0x04,   // the receiver refuses what the event announces
  EVF_QUERY = 0x08,    // a question of the drag manager
  EVF_OWNED = 0x10,    // allocated for posting; deleted after its posted dispatch
  EVF_KEEP = 0x40,     // a posted event asks to stay queued
};

// The event record: a code, the object it was first sent to, flags and a payload that depends
// on the code (the derived records below).
struct Event {
  explicit Event(uint16_t c = 0, uint8_t f = 0) : code(c), flags(f) {}
  virtual ~Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;

  bool Handled() const { return (flags & EVF_HANDLED) != 0; }
  bool Refused() const { return (flags & EVF_REFUSE) != 0; }
  // Marks the event handled and returns the result word for a handler to return.
  intptr_t Handle(intptr_t r = 0) {
    flags |= EVF_HANDLED;
    return r;
  }

  uint16_t code;
  EventHandler* target = nullptr;
  uint8_t flags;
  intptr_t result = 0;
};

// EV_COMMAND: a command id and its argument (the source window, 1 for a system command, or a
// number).
struct CommandEvent : Event {
  CommandEvent(int i = 0, intptr_t a = 0) : Event(EV_COMMAND), id(i), arg(a) {}
  int id;
  intptr_t arg;
};

// A flag byte and the other window involved: EV_FOCUS (gained), EV_ACTIVATE (active),
// EV_ENABLE, EV_ACTIVATEAPP, EV_SHOWN.
struct FlagEvent : Event {
  FlagEvent(uint16_t c, bool f, Window* o = nullptr) : Event(c), flag(f), other(o) {}
  bool flag;
  Window* other;
};

// EV_SHOW kinds; EV_MOVE and EV_RESIZE; EV_GETRECT with its kind and answer; EV_SIZE and
// EV_MOVED; EV_SETCURSOR; EV_MOUSEACTIVATE; EV_TIMER; EV_QUIT; EV_HELP: the fields a code uses.
struct ShowEvent : Event {
  explicit ShowEvent(int k) : Event(EV_SHOW), kind(k) {}
  int kind;  // 0 show, 2 minimise, 3 maximise, 4 restore, other hide
};
struct PointEvent : Event {  // EV_MOVE, EV_MOVED, EV_SETCURSOR
  PointEvent(uint16_t c, int px, int py) : Event(c), x(px), y(py) {}
  int x, y;
};
struct SizeEvent : Event {  // EV_RESIZE, EV_SIZE
  SizeEvent(uint16_t c, int w, int h, int t = 0) : Event(c), width(w), height(h), type(t) {}
  int width, height;
  int type;  // EV_SIZE: 0 restored, 1 minimised, 2 maximised
};
struct GetRectEvent : Event {
  explicit GetRectEvent(int k = 1) : Event(EV_GETRECT), kind(k) {}
  int kind;  // 1 window in parent coordinates, 2 window on screen, 3 client area, 4 client area
             // on screen, 5 client area in parent coordinates (0 means 1)
  Rect rect;
};
struct MouseActivateEvent : Event {
  MouseActivateEvent() : Event(EV_MOUSEACTIVATE) {}
  int answer = 1;  // 1 activate, 2 activate and swallow the click, 3 no, 4 no and swallow
};
struct TimerEvent : Event {
  TimerEvent(uint32_t t, int i) : Event(EV_TIMER), ticks(t), id(i) {}
  uint32_t ticks;
  int id;
};
struct QuitEvent : Event {
  explicit QuitEvent(int c) : Event(EV_QUIT, EVF_OWNED), exit_code(c) {}
  int exit_code;
};
struct HelpEvent : Event {
  explicit HelpEvent(Window* w) : Event(EV_HELP), window(w) {}
  Window* window;
};
struct PaintEvent : Event {  // EV_PAINT, EV_PAINTED
  PaintEvent(uint16_t c, gfx::Dc* d, Rect r) : Event(c), dc(d), invalid(r) {}
  gfx::Dc* dc;
  Rect invalid;
};
struct DropFilesEvent : Event {
  DropFilesEvent() : Event(EV_DROPFILES) {}
  StringList paths;
};
struct NcMouseEvent : Event {
  NcMouseEvent(int m, int px, int py, int h) : Event(EV_NCMOUSE), msg(m), x(px), y(py), hit(h) {}
  int msg;   // the platform message kind
  int x, y;  // screen
  int hit;
};
struct SysCommandEvent : Event {
  SysCommandEvent(int c, intptr_t a) : Event(EV_SYSCOMMAND), command(c), arg(a) {}
  int command;
  intptr_t arg;
};
// EV_PRETRANSLATE: the platform message; a receiver may set its kind to none to drop it.
struct PretranslateEvent : Event {
  explicit PretranslateEvent(wm::Msg* m) : Event(EV_PRETRANSLATE), msg(m) {}
  wm::Msg* msg;
};

// Key event kinds and flags.
enum KeyKind : int { KEY_DOWN = 1, KEY_UP = 2, KEY_CHAR = 4 };
enum KeyFlags : unsigned {
  KF_CTRL = 0x01,
  KF_SHIFT = 0x02,
  KF_ALT = 0x04,
  KF_REPEAT = 0x08,
  KF_NOMENU = 0x10,  // an Alt release that must not open the menu
  KF_KEYPAD = 0x40,  // the key is on the keypad
};

struct KeyEvent : Event {
  KeyEvent() : Event(EV_KEY) {}
  int msg = 0;  // the platform message kind
  intptr_t wparam = 0, lparam = 0;
  int vkey = 0;  // key down and up
  int ch = 0;    // characters: the Windows-1252 code
  int kind = 0;  // KeyKind
  unsigned key_flags = 0;
};

// Mouse actions.
enum MouseAction : int {
  MA_NONE = 0,
  MA_MOVE = 1,
  MA_LDOWN = 3,
  MA_RDOWN = 4,
  MA_MDOWN = 5,
  MA_LDBL = 6,
  MA_RDBL = 7,
  MA_MDBL = 8,
  MA_WHEEL = 9,
  MA_LUP = 10,
  MA_RUP = 11,
  MA_MUP = 12,
  MA_LDRAG = 13,
  MA_RDRAG = 14,
  MA_MDRAG = 15,
};

struct MouseEvent : Event {
  MouseEvent() : Event(EV_MOUSE) {}
  int action = MA_NONE;
  int x = 0, y = 0;  // client coordinates of the receiving window
  int extra = 0;     // non-client drags: the hit-test code
  int notches = 0;   // the wheel: delta / 120
  Window* window = nullptr;
  int msg = 0;
  intptr_t wparam = 0, lparam = 0;
  // Also at hand: where on the screen, the buttons and keys held, and when.
  int sx = 0, sy = 0;
  int buttons = 0;
  unsigned key_flags = 0;
  uint32_t time = 0;
};
