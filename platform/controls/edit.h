#pragma once

#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/scrollbar.h"

namespace ctl {

// Single- and multi-line text fields: caret, selection by mouse and Shift with the movement
// keys, horizontal scrolling (single line) or word wrap with vertical scrolling (multi-line),
// Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V through the clipboard, a text limit with a beep, the
// password style (shows '*', never copies) and the upper-case style. Positions count a line
// break as one character; Text() gives line breaks as CR LF.
class Edit : public Control {
 public:
  static Edit* Create(wm::WinId parent, int id, const gfx::Box& box, const std::string& text,
                      unsigned style = kTabStop | kBorder);

  std::string Text() const override;
  void SetText(const std::string& text) override;
  int TextLength() const { return static_cast<int>(Text().size()); }
  // Selects start .. end (end -1: to the end) and scrolls the caret (at end) into view.
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  // The most characters the user may type; 0 means the default, 30,000.
  void LimitText(int n) { limit_ = n > 0 ? n : kDefaultLimit; }
  int Limit() const { return limit_; }
  // Typed and set text becomes capitals from now on.
  void SetUpperCase(bool on) { style_ = on ? (style_ | kUpperCase) : (style_ & ~kUpperCase); }
  // Replaces the selection as typing would (limit, beep and notifications included).
  void ReplaceSel(const std::string& text);
  int FirstVisibleLine() const { return top_line_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int ScrollX() const { return scroll_x_; }
  gfx::Pt IdealSize() const override;

  static constexpr int kDefaultLimit = 30000;

 protected:
  void Paint(gfx::Dc& dc) override;
  bool OnMsg(wm::Msg& m) override;

 private:
  using Control::Control;
  bool Multi() const { return (style_ & kMultiLine) != 0; }
  std::string Shown() const;  // the text as drawn (stars for a password)
  gfx::Box TextBox() const;
  void Layout();
  int LineOf(int pos) const;
  int XOf(int pos) const;  // pixel offset of pos in its line
  int PosAt(int x, int y) const;
  void MoveCaret(int pos, bool extend);
  void ScrollToCaret();
  void Changed();
  bool Key(const wm::Msg& m);
  void Copy() const;
  void DeleteSelection();
  int WordStart(int pos) const;
  int WordEnd(int pos) const;

  std::string s_;  // line breaks as '\n'
  int caret_ = 0, anchor_ = 0;
  int limit_ = kDefaultLimit;
  int scroll_x_ = 0;
  int top_line_ = 0;
  std::vector<std::pair<int, int>> lines_;  // start, end of each laid-out line
  bool selecting_ = false;
  ScrollBar vbar_{true};
  bool thumb_drag_ = false;
  int thumb_grab_ = 0;
};

}  // namespace ctl
