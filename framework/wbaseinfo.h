#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/rect.h"
#include "foundation/vstring.h"
#include "framework/window.h"

class Control;
namespace gfx {
class Dc;
class Font;
}  // namespace gfx

// The information window: a modal pop-up of a fixed width whose content is laid out top to
// bottom as it is added (a heading, texts, group headings, check boxes, radio buttons, buttons
// on a row of their own) and whose buttons stand in one centred row at the bottom. Its height
// follows from what was added. Options windows and score certificates are made of it.
class WBaseInfo : public Window {
 public:
  // help_topic: the topic the Help button opens (0: no Help button).
  WBaseInfo(Window* owner, const char* title, int client_width, int help_topic = 0);
  ~WBaseInfo() override;

  // The content, in the order it is shown.
  void AddHeading(const char* text);
  // A text row, wrapped within the window's width.
  void AddLine(const char* text);
  // A group heading: a text with an etched line beside it, a little below the row before.
  void AddGroup(const char* text);
  // A check box row; tip, when given, shows while the pointer rests on it.
  Control* AddCheck(int id, const char* text, bool checked, const char* tip = nullptr);
  // A radio button row; first starts a new group of buttons that exclude one another.
  Control* AddRadio(int id, const char* text, bool checked, bool first);
  // A push button on a row of its own, as wide as its text needs.
  Control* AddRowButton(int id, const char* text);
  // A text row whose text the owner changes while the window runs (a progress figure).
  Control* AddLabel(int id, const char* text);
  // Some empty space.
  void AddSpace(int pixels);
  // A button of the bottom row; text null takes the label of the id (OK, Cancel, Help).
  void AddButton(int id, const char* text = nullptr, bool default_button = false);

  // Lays the window out, shows it and runs it modally. The window is gone when this returns;
  // the result is the id it ended with (2 for the close box and Escape).
  int Run();

  // Every information window is given to this hook once shown, before it runs (tests).
  static void SetShowHook(std::function<void(WBaseInfo&)> hook);
  // Opens the help at a topic; without it the windows show no Help button.
  static void SetHelpOpener(std::function<void(Window* owner, int topic)> opener);
  static bool HasHelp();

  Control* ControlById(int id) const;
  Rect ControlRectOnScreen(int id) const;
  bool IsChecked(int id) const;
  void SetChecked(int id, bool on);
  void Enable(int id, bool on);
  // The tip shown for a control; empty when it has none.
  VString TipOf(int id) const;
  int HelpTopic() const { return help_topic_; }

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  void PaintBackground(gfx::Dc& dc) override;

 protected:
  // A button or a click on a box; true when handled. OK (1) and Cancel (2) end the window
  // with their id unless a subclass takes them; Help (119) opens the window's topic.
  virtual bool OnCommand(int id);
  int ContentWidth() const { return width_ - 2 * kMargin; }

  static constexpr int kMargin = 12;

 private:
  struct Text {
    Rect rect;
    VString text;
    bool heading;
    bool group;
  };
  struct Button {
    int id;
    VString text;
    bool default_button;
  };

  gfx::Pt Measure(const char* text, int wrap_width, bool heading) const;
  Control* AddControl(const char* cls, int id, unsigned style, int height, const char* text);
  // The tip of the control under the screen point, if any.
  void OfferTip(int sx, int sy);

  int width_;
  int help_topic_;
  int y_;  // where the next row goes
  std::shared_ptr<const gfx::Font> font_, heading_font_;
  std::map<int, WindowRefOf<Control>> controls_;  // deleted with their windows
  std::vector<int> order_;
  std::map<int, VString> tips_;
  std::vector<Text> texts_;
  std::vector<Button> buttons_;
};
