#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/vstring.h"
#include "framework/infoctl.h"
#include "framework/window.h"
#include "platform/controls/control.h"

namespace gfx {
class Dc;
class Font;
}  // namespace gfx

// Style bits of Control::Create beyond the platform control's own (ctl::Style): which kind of
// "Button" to make.
inline constexpr unsigned CTL_CHECKBOX = 0x100000;
inline constexpr unsigned CTL_RADIO = 0x200000;
inline constexpr unsigned CTL_OWNERDRAW = 0x400000;

// Control kinds.
enum ControlKind : int {
  CK_NONE = 0,
  CK_PUSH = 1,
  CK_CHECK = 2,
  CK_RADIO = 3,
  CK_OWNERBUTTON = 4,
  CK_EDIT = 5,
  CK_LIST = 6,
  CK_COMBO = 7,
  CK_SCROLLBAR = 8,
  CK_TRACKBAR = 9,
  CK_STATIC = 10,
  CK_FRAME = 11,
  CK_ICON = 12,
  CK_FWEDIT = 50,
  CK_FWVALUED = 51,
  CK_FWBUTTON = 52,
  CK_FWVALUEDTEXT = 53,
};

// Set(double) options.
enum SetOption : int { SO_SILENT = 1 };

// A framework window around one of the platform's controls, made new or attached to an existing
// one. Every operation checks the kind: one that does not apply does nothing and returns 0 or
// -1. The control's messages reach the framework first (focus, keys, mouse), then the control.
class Control : public Window {
 public:
  // cls is "Edit", "ListBox", "ComboBox", "msctls_trackbar32", "Static" or "Button". A zero
  // width or height of r is replaced by the measured size; the control is shown when the parent
  // exists and r.x >= 0.
  static Control* Create(Window* parent, const char* cls, int id, unsigned style, Rect r,
                         const char* text, std::shared_ptr<const gfx::Font> font = nullptr);
  // Wraps the control with that id among the parent's children (foreign: destroying the wrapper
  // leaves the control), or nullptr.
  static Control* AttachId(Window* parent, int id);
  static Control* AttachHandle(Window* parent, wm::WinId handle);
  // The wrapper of a platform window, or nullptr.
  static Control* Of(wm::WinId handle);
  // The kind of a window: a platform control's own, else a framework window's EV_CTLKIND.
  static int KindOf(wm::WinId handle);

  ~Control() override;
  bool IsA(const char* name, bool exact = false) const override;
  intptr_t HandleEvent(Event& ev) override;

  int Kind() const { return kind_; }
  int Id() const { return id_; }
  ctl::Control* Platform() const;
  InfoCtl* Info();

  void Set(double value, int option = 0);
  void Set(const char* text, int option = 0);
  double Get();
  VString GetText() const;
  void SetText(const char* text);
  int GetTextLen() const;
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  void LimitText(int n);
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteItem(int index);
  int SetItemData(int index, intptr_t data);
  intptr_t GetItemData(int index) const;
  int nItems() const;
  int Ix_String(const char* text, bool exact) const;
  // Show kinds of EV_SHOW; hiding the focused control gives the focus to the parent first.
  void Show(int kind);
  void Move(const Rect& r);

  // --- The framework's control machinery, for windows that own controls
  // The platform command (id, from a control or none) carried out for owner: Enter's list rule,
  // the default button, validation of the focused control, then EV_COMMAND (posted when post is
  // set, as the dialog keys do, so that the key's message is done first).
  static void TranslateCommand(Window* owner, int id, Control* from, bool post = false);
  // Sends stage 5 for the owner's focused control; false when it was refused (the focus then
  // stays on it).
  static bool ValidateFocused(Window* owner);
  // The sunken 3-D frames 2 pixels around the owner's visible controls.
  static void PaintFrames(Window* owner, gfx::Dc& dc);
  // While a modal standard dialog runs, commands are ignored.
  static void SetPlatformDialogRunning(bool running);
  // Shows the window, gives the keyboard to the first control of order (found by find) that is
  // enabled and no static text, calls shown, runs the window modally and repaints its owner
  // after. Answers the window's result; the window is gone afterwards.
  static int RunModalWithFocus(Window* window, const std::vector<int>& order,
                               const std::function<Control*(int)>& find,
                               const std::function<void()>& shown);

 private:
  Control(Window* parent, unsigned flags, int kind, int id);
  void Bind();
  void OnNote(const ctl::Notification& n);
  void SendStage(int stage);
  void ApplyInfo();

  int kind_;
  int id_;
  std::unique_ptr<InfoCtl> info_;
  bool filling_ = false;  // being filled: its notifications are ignored
};
