#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/rect.h"
#include "foundation/vstring.h"
#include "framework/window.h"

class BmpMem;
class Control;
namespace gfx {
class Dc;
class Font;
class Surface;
}  // namespace gfx

// Whether a name typed by the player (a puzzle's title, a player's name) can travel in the
// ranking texts and certificates, which ";", tabs and line ends divide into fields; the message
// that refuses one that cannot.
bool NameTravels(const char* name);
constexpr int kMsgNameCannotTravel = 13402;

// A modal dialog of the game laid out by hand from the platform's controls: a pop-up with
// caption and close box whose client area has a fixed size, centred on the screen, with texts
// and pictures it paints itself. Tab, the arrows in a radio group, Enter and Escape work as in
// every dialog; the close box and Escape are Cancel.
class GameDialog : public Window {
 public:
  // extra_style adds window styles, such as wm::kStyleAcceptFiles for a dialog that takes
  // dropped files.
  GameDialog(Window* owner, int client_width, int client_height, const char* title,
             unsigned extra_style = 0);
  ~GameDialog() override;

  // Shows the dialog, gives the first control made the focus and runs the dialog modally. The
  // dialog is gone when this returns; the result is the id it ended with.
  int Run();
  // Shows the dialog and gives the first control made the focus without running it: a window
  // that lives beside the others. The show hook gets it as for Run.
  void ShowBeside();

  // Every dialog is given to this hook once shown, before it runs: how tests play the player.
  static void SetShowHook(std::function<void(GameDialog&)> hook);

  Control* ControlById(int id) const;
  // The screen point in the middle of a control, for scripted clicks.
  Rect ControlRectOnScreen(int id) const;
  bool IsChecked(int id) const;
  void SetChecked(int id, bool on);
  VString TextOf(int id) const;
  void SetTextOf(int id, const char* text);
  void Enable(int id, bool on);
  void Focus(int id);
  // The help topic of the dialog: its Help button (119) and F1 open the help there.
  void SetHelpTopic(int topic) { help_topic_ = topic; }
  int HelpTopic() const { return help_topic_; }

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  void PaintBackground(gfx::Dc& dc) override;

 protected:
  // Makes a control of the framework's classes ("Button", "Edit", "Static", ...) at r; a zero
  // width or height is measured.
  Control* Add(const char* cls, int id, unsigned style, Rect r, const char* text);
  // A text the dialog paints at r (wrapped within r's width when wrap).
  void AddText(Rect r, const char* text, bool wrap = false);
  std::shared_ptr<const gfx::Font> Font() const { return font_; }
  // Width and height of a text in the dialog's font, wrapped at wrap_width when above 0.
  gfx::Pt Measure(const char* text, int wrap_width = 0) const;
  // A picture reduced to fit w x h with its proportions kept; *placed is where it goes, centred
  // in a box of w x h at (0, 0). Null for an empty picture.
  static std::unique_ptr<gfx::Surface> Reduced(BmpMem& picture, int w, int h, Rect* placed);

  // A button or menu command; answer true when it was handled. Cancel (2) ends the dialog
  // and Help (119) opens the dialog's help topic unless a subclass takes them.
  virtual bool OnCommand(int id);
  // A control's text or state changed (stage NS_CHANGED), or it gained or lost the focus.
  virtual void OnControl(int /*id*/, int /*stage*/) {}
  // A slider moved.
  virtual void OnSlider(int /*id*/, int /*position*/) {}
  // Pictures and drawings over the background.
  virtual void Paint(gfx::Dc& /*dc*/) {}

 private:
  struct Text {
    Rect rect;
    VString text;
    bool wrap;
  };

  std::shared_ptr<const gfx::Font> font_;
  std::map<int, WindowRefOf<Control>> controls_;  // deleted with their windows
  std::vector<int> order_;
  std::vector<Text> texts_;
  int help_topic_ = 0;
};
