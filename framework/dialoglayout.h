#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/rect.h"
#include "foundation/vstring.h"
#include "platform/gfx/gfxtypes.h"

// The controls a dialog description can ask for.
enum class DlgControlKind { kEdit, kStatic, kCheck, kButton };

// Everything the layout knows about a control it asks its host to make.
struct DlgControlDesc {
  int id = 0;
  DlgControlKind kind = DlgControlKind::kStatic;
  VString text;
  Rect rect;           // a width or height of 0 asks for the control's natural size
  int min_width = 0;   // the control is made at least this wide
  int limit_text = 0;  // edits: the most characters, 0 for no limit
  bool has_ini = false;
  VString ini;                  // the initial text or check state
  bool row_button = false;      // a button of a button row: its label comes from the dictionary
  bool default_button = false;  // drawn and pressed as the default button
};

// What the layout asks of the window it lays out: measures, the dictionary, the controls and,
// while painting, the drawing of texts and icons. Tests give it a fake with fixed measures.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Width and height of a text in the box's font (thin: the small font); with wrap_width > 0
  // the text is broken between words at that width and the block is measured.
  virtual gfx::Pt MeasureText(std::string_view text, bool thin, int wrap_width) = 0;
  virtual gfx::Pt IconSize() { return {32, 32}; }
  // The widest a text may be for the box to stay on the screen; 0 for no limit.
  virtual int TextWidthLimit() { return 0; }
  // Dictionary string id (kind 1).
  virtual VString DictionaryString(int id) = 0;
  // Makes a control and returns the rectangle it got.
  virtual Rect CreateControl(const DlgControlDesc& desc) = 0;
  virtual Rect ControlRect(int id) = 0;
  virtual void MoveControl(int id, const Rect& r) = 0;
  virtual void DrawText(const Rect&, std::string_view /*text*/, bool /*thin*/, bool /*centred*/,
                        bool /*wrap*/) {}
  virtual void DrawIcon(int /*x*/, int /*y*/, std::string_view /*name*/) {}
};

// A dialog description ("{TIT:Title}{STR:Hello}{LIN}{btns{OK}}") and its layout. Each Pass walks
// the description once: the first pass makes the controls and sizes the box, the second spreads
// the button rows and centres the control lines, later ones (one per paint) only measure and,
// when painting, draw the texts and icons.
class DialogLayout {
 public:
  static constexpr int kLeftMargin = 12;
  static constexpr int kTopMargin = 8;
  static constexpr int kMaxTabStops = 64;
  // Screen alignment bits of "align:".
  enum Align : unsigned { kAlignLeft = 1, kAlignTop = 2, kAlignBottom = 4, kAlignRight = 8 };
  // Box flag set by "clrBk:".
  static constexpr unsigned kOwnBackground = 0x40;

  // A text or an icon placed by the last pass.
  struct Item {
    enum Kind { kText, kIcon } kind = kText;
    Rect rect;
    VString text;  // the text, or the icon's name
    bool thin = false;
    bool centred = false;
    bool wrapped = false;
  };

  explicit DialogLayout(const char* description);

  // A box with a help context gets a Help button at the end of a button row that names none.
  void SetHelpButton(bool on) { help_button_ = on; }
  void Pass(DialogHost& host, bool painting);

  // The description's tokens: the texts between each top-level "{" and its "}", trimmed of
  // spaces and tabs; braces nested inside a token stay part of it. Text outside the braces is
  // joined to the next token.
  static std::vector<std::string> Tokens(std::string_view description);
  // Where a box of w x h goes on a screen of sw x sh: centred, then pushed against the edges
  // the alignment names, and kept on the screen.
  static gfx::Pt PlaceOnScreen(int w, int h, int sw, int sh, unsigned alignment);

  int PassCount() const { return pass_; }
  // The client size found by the first pass.
  gfx::Pt ClientSize() const { return client_; }
  const VString& Title() const { return title_; }
  unsigned Alignment() const { return alignment_; }
  unsigned BoxFlags() const { return box_flags_; }
  gfx::Colour Background() const { return background_; }
  // The control that gets the focus when the box is shown, 0 for none.
  int DefaultControl() const { return default_control_; }
  // The id of the default button of a row (1 or 3), 0 for none.
  int DefaultButton() const { return default_button_; }
  // The numbered controls (ids from 1000) in creation order, and the buttons of every row.
  const std::vector<int>& Controls() const { return controls_; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  const std::vector<int>& RowButtons() const { return row_buttons_; }
  bool HasRowButton(int id) const;
  // Check boxes, which take their own commands.
  bool IsCheckBox(int id) const;
  // From "id:" options: the control number, a comma and the name.
  const std::vector<VString>& Names() const { return names_; }
  const std::vector<int>& LineHeights() const { return line_heights_; }
  const std::vector<Item>& Items() const { return items_; }

 private:
  struct State {
    int x = kLeftMargin;
    int y = kTopMargin;
    int line_height = 0;
    int max_right = 0;
    int line = 0;
    bool centre = false;
    bool thin = false;
    int numbered = 0;           // numbered controls met so far in this pass
    std::vector<int> line_ids;  // the controls of the current line, for "centerctls"
    DialogHost* host = nullptr;
    bool painting = false;
  };

  void Token(State& s, const std::string& token);
  void Text(State& s, std::string_view text, bool may_wrap);
  void Icon(State& s, std::string_view name);
  void ButtonRow(State& s, std::string_view inner);
  void Control(State& s, DlgControlKind kind, std::string_view rest);
  void CentreControls(State& s);
  void NewLine(State& s);
  void Grow(State& s, int right, int height);
  bool FirstPass() const { return pass_ == 0; }

  std::vector<std::string> tokens_;
  bool help_button_ = false;
  int pass_ = 0;
  gfx::Pt client_;
  VString title_;
  unsigned alignment_ = 0;
  unsigned box_flags_ = 0;
  gfx::Colour background_ = 0;
  int default_control_ = 0;
  int default_button_ = 0;
  std::vector<int> tab_stops_{kLeftMargin};
  std::vector<int> line_heights_;
  std::vector<int> controls_;
  std::vector<int> checks_;
  std::vector<int> row_buttons_;
  std::vector<VString> names_;
  std::vector<Item> items_;
};
