#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/vstring.h"
#include "framework/dialoglayout.h"
#include "framework/event.h"
#include "framework/window.h"

class Control;
namespace gfx {
class Font;
}

// Event codes of boxes made from dialog descriptions.
inline constexpr uint16_t EV_DIALOG = 129;        // a request for a box, to the root handler
inline constexpr uint16_t EV_DIALOGSHOWN = 130;   // a requested box was painted the first time
inline constexpr uint16_t EV_DIALOGNOTIFY = 131;  // a box tells its owner what happened

class MUBox;

// A request for a box from an object that does not own one: the root handler answers it by
// making the box and running it (MUBox::RunRequest). The box reports its controls' texts into
// texts when it closes.
struct DialogRequest : Event {
  DialogRequest() : Event(EV_DIALOG) {}
  VString description;
  EventHandler* owner = nullptr;
  intptr_t user_value = 0;
  int help_context = 0;
  unsigned style = 0;  // box flags (MUBox::BoxFlags)
  // From "id:" options: the control number, a comma and the name.
  std::vector<VString> names;
  // The controls' texts: read with box flag kFillFromRequest, written when the box closes.
  std::vector<VString> texts;
  EventHandler* shown_target = nullptr;  // gets EV_DIALOGSHOWN with shown_value
  intptr_t shown_value = 0;
  int result = 0;  // the box's answer
};

// Posted to a request's target at the first paint of its box.
struct DialogShownEvent : Event {
  explicit DialogShownEvent(intptr_t v) : Event(EV_DIALOGSHOWN, EVF_OWNED), value(v) {}
  intptr_t value;
};

// What a box tells its owner: a button (reason = its id), help (119), a control change (5, with
// the notification stage in number and the control number, id - 1000, in control), or that it
// is about to be shown (15). The owner answers EVF_REFUSE to keep the box open or to veto.
struct DialogNotifyEvent : Event {
  DialogNotifyEvent() : Event(EV_DIALOGNOTIFY) {}
  intptr_t user_value = 0;
  MUBox* box = nullptr;
  int reason = 0;
  int number = 0;
  intptr_t control = 0;
  std::vector<VString> texts;  // every numbered control's current text, in creation order
};

// Notification reasons.
enum DialogReason : int { kReasonControl = 5, kReasonShowing = 15, kReasonHelp = 119 };
// Notification stages of a control change.
enum DialogStage : int { kStageFocus = 1, kStageBlur = 2, kStageChanged = 3 };

// A box laid out from a dialog description: it makes the controls the description names,
// paints its texts and icons, runs modally and ends with the id of the button pressed.
class MUBox : public Window {
 public:
  enum BoxFlags : unsigned {
    kSunkenFrame = 0x01,
    kForeground = 0x10,
    kFillFromRequest = 0x20,
    kOwnBackground = DialogLayout::kOwnBackground,
    kTopmost = 0x1000,
  };

  // The parent is used only when it is a window.
  MUBox(const char* description, EventHandler* parent, EventHandler* owner, bool topmost);
  ~MUBox() override;

  void SetUserValue(intptr_t v) { user_value_ = v; }
  // A box with a help context gets a Help button, and F1 opens the help at that context.
  void SetHelpContext(int context) { help_context_ = context; }
  void SetBoxFlags(unsigned set) { box_flags_ |= set; }
  void SetRequest(DialogRequest* r) { request_ = r; }
  // Where the description comes from when it holds texts looked up by the caller: on a language
  // switch the description is made again from it. Without one the box keeps its description,
  // and only the texts it looks up itself (IDS(n) and the button rows) follow the language.
  void SetDescriptionSource(std::function<VString()> source) { source_ = std::move(source); }
  // A description with its texts and captions in the words of the language just switched to,
  // where they were dictionary texts of the previous one.
  static std::string RetranslateDescription(const std::string& description);

  // Lays the box out, shows it and runs it modally; the box is gone when this returns. The
  // result is the id the box ended with, yes (3) and no (4) given as 6 and 7.
  int Run();
  // Makes and runs the box a request asks for; the request gets the result and the texts.
  static int RunRequest(DialogRequest& request, EventHandler* parent);
  // How the program opens its help file at a context; without one, F1 in a box does nothing.
  static void SetHelpHandler(void (*handler)(int context));

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  void PaintBackground(gfx::Dc& dc) override;

  const DialogLayout& Layout() const { return layout_; }
  // The control with an id, or nullptr.
  Control* ControlById(int id) const;
  // A control's current text; a check box gives its state, "0", "1" or "2".
  VString ControlText(int id) const;
  std::vector<VString> ControlTexts() const;

 private:
  class Host;
  friend class Host;

  // Tells the owner; true when it refused.
  bool Notify(int reason, int number = 0, intptr_t control = 0);
  // A button or key asks to end the box with id.
  void Finish(int id);
  void LayoutPass(gfx::Dc* paint_dc);
  void Place();
  // After a language switch: the description laid out again over the existing controls, with
  // the button rows relabelled, the box resized and repainted. What the user typed stays.
  void Relayout();

  VString description_;
  std::function<VString()> source_;
  DialogLayout layout_;
  EventHandler* owner_;
  DialogRequest* request_ = nullptr;
  intptr_t user_value_ = 0;
  int help_context_ = 0;
  unsigned box_flags_ = 0;
  bool shown_posted_ = false;
  bool filling_ = false;   // controls being filled from the request tell nobody
  bool relayout_ = false;  // the first pass reuses the controls it finds
  std::map<int, WindowRefOf<Control>> controls_;  // deleted with their windows
  std::shared_ptr<const gfx::Font> font_, thin_font_, control_font_;
};
