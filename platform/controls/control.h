#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/syscolours.h"
#include "platform/wm/windowsystem.h"

// The platform's own controls: child windows of the window system that draw themselves with the
// 3-D looks desktop players know, and tell their creator what the user did through a notifier.
namespace ctl {

// Control kinds; the numbers are the ones the framework uses for its kinds.
enum Kind : int {
  kPush = 1,
  kCheck = 2,
  kRadio = 3,
  kPicture = 4,
  kEdit = 5,
  kList = 6,
  kDropList = 7,
  kSlider = 9,
  kLabel = 10,
};

// Style bits of controls (the window system's tab-stop bit is given with them).
enum Style : unsigned {
  kDefaultButton = 0x0001,  // push button: drawn with the default-button border
  kThreeState = 0x0002,     // check box: a click goes 0 -> 1 -> 2 -> 0
  kGroup = 0x0004,          // the first control of a group (radio buttons)
  kBorder = 0x0008,         // edit: sunken white field
  kMultiLine = 0x0010,      // edit: several lines with word wrap
  kPassword = 0x0020,       // edit: shows '*' and never gives its text to the clipboard
  kUpperCase = 0x0040,      // edit: typed letters become capitals
  kOwnerDraw = 0x0080,      // list, picture button: items drawn by the creator
  kSorted = 0x0100,         // list: items kept in case-insensitive order
  kMultiColumn = 0x0200,    // list: items flow into columns scrolled horizontally
  kNotify = 0x0400,         // label: clicks are reported
  kCentre = 0x0800,         // label: centred text
  kRight = 0x1000,          // label: right-aligned text
  kVScroll = 0x2000,        // edit, list: a vertical scroll bar
  kTabStop = 0x10000,       // Tab stops on it
};

// What a control tells its creator.
enum NoteCode : int {
  kNoteClicked = 0,
  kNoteSetFocus,
  kNoteKillFocus,
  kNoteChange,     // edit text changed by the user
  kNoteMaxText,    // edit: typed text did not fit
  kNoteSelChange,  // list, drop-down list
  kNoteDblClk,
  kNoteSelEndOk,  // drop-down list: a choice was made in the pop-up list
  kNoteScroll,    // slider: value is the position, scroll the kind
};

// Slider scroll kinds.
enum ScrollKind : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollPosition = 4,
  kScrollTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8,
};

class Control;

struct Notification {
  Control* from = nullptr;
  int id = 0;
  int code = 0;
  int value = 0;
  int scroll = 0;
};

using Notifier = std::function<void(const Notification&)>;
// Sees every message of the control before the control's own processing; true skips it.
using Hook = std::function<bool(wm::Msg&)>;

// The colours of the 3-D look: the desktop palette shared with the window frames.
namespace colours = ::gfx::sys;

// Drawing helpers shared by the controls.
void DrawRaised(gfx::Dc& dc, const gfx::Box& b, bool pressed);
void DrawSunkenField(gfx::Dc& dc, const gfx::Box& b);
void DrawFocusBox(gfx::Dc& dc, const gfx::Box& b);
// A small arrow pointing 0 up, 1 down, 2 left, 3 right, centred in b.
void DrawArrow(gfx::Dc& dc, const gfx::Box& b, int direction, gfx::Colour c);
// Grey text with a white shadow, the disabled look.
void DrawDisabledText(gfx::Dc& dc, gfx::Box box, const std::string& text, unsigned flags);
// Pure magenta pixels of a control's picture are see-through.
inline constexpr gfx::Pixel kPictureSeeThrough = 0xFF00FF;
// Draws a control's picture with its top-left corner at (x, y), leaving out its see-through
// pixels; disabled, only the picture's darker shapes show, in shadow grey.
void DrawPicture(gfx::Dc& dc, int x, int y, const gfx::Surface& picture, bool enabled);
// Case-insensitive Windows-1252 order.
int CompareNoCase(const std::string& a, const std::string& b);
char UpperOf(char c);

// The base of every control. A control lives as long as its window: destroying the window (or
// its parent) deletes the object.
class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The control of a window, or nullptr.
  static Control* FromHandle(wm::WinId win);

  wm::WinId Handle() const { return win_; }
  int Id() const { return id_; }
  Kind GetKind() const { return kind_; }
  unsigned GetStyle() const { return style_; }
  void SetNotifier(Notifier n) { notifier_ = std::move(n); }
  void SetHook(Hook h) { hook_ = std::move(h); }

  virtual std::string Text() const { return text_; }
  virtual void SetText(const std::string& text);
  void SetFont(std::shared_ptr<const gfx::Font> font);
  const gfx::Font& GetFont() const;
  // Text and background colours; a colour of kDefaultColour keeps the control's own.
  static constexpr uint32_t kDefaultColour = 0xFFFFFFFF;
  void SetColours(uint32_t text, uint32_t back);

  void Enable(bool enable);
  bool Enabled() const;
  bool Focused() const;
  void Destroy();
  // Redraws the whole control.
  void Redraw();
  // The size the control wants for its text (buttons, labels, edits).
  virtual gfx::Pt IdealSize() const;
  // How far the control's own text reaches beyond the room its drawing gives it: x pixels too
  // wide and y too tall; {0, 0} when the whole text shows. Texts the player types or chooses
  // (edits, lists) are not the control's own and always fit.
  virtual gfx::Pt Overflow() const { return {0, 0}; }

 protected:
  Control(Kind kind, unsigned style);
  // Makes the child window: box in the parent's client coordinates.
  bool CreateWindow(wm::WinId parent, int id, const gfx::Box& box);
  wm::WindowSystem& Ws() const { return *ws_; }
  gfx::Box Client() const;
  void Notify(int code, int value = 0, int scroll = 0);
  gfx::Colour TextColour(gfx::Colour fallback) const;
  gfx::Colour BackColour(gfx::Colour fallback) const;
  // Prepares a device context with the control's font.
  void UseFont(gfx::Dc& dc) const;

  virtual void Paint(gfx::Dc& dc) = 0;
  // The control's own processing of a message; true when it handled it.
  virtual bool OnMsg(wm::Msg& m);

  Kind kind_;
  unsigned style_;
  std::string text_;

 private:
  bool Proc(wm::Msg& m);

  wm::WindowSystem* ws_ = nullptr;
  wm::WinId win_ = wm::kNoWindow;
  int id_ = 0;
  Notifier notifier_;
  Hook hook_;
  std::shared_ptr<const gfx::Font> font_;
  uint32_t text_colour_ = kDefaultColour;
  uint32_t back_colour_ = kDefaultColour;
};

}  // namespace ctl
