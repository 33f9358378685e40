#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/rect.h"
#include "foundation/vstring.h"
#include "framework/window.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

class GameSession;

// A bar of command buttons with a text item on its left: a press on a button sends its command
// to the target. Every button is also a dynamic menu item (ids from 10000 on): a right press on
// the bar opens a pop-up menu of them, whose choices come back through the application's control
// window.
class AcBar : public Window {
 public:
  struct Button {
    int command = 0;
    int id = 0;  // its dynamic item id
    bool toggle = false;
    VString label;
    std::shared_ptr<const gfx::Surface> picture;  // drawn left of the label, or null
    bool compact = false;                         // short of room: the picture alone
    Rect rect;                                    // client coordinates
    // Short of room, buttons with a higher rank are left out first (they stay on the bar's
    // menu); rank 0 is never left out.
    int leave_out = 0;
  };
  static constexpr int kCompactPadding = 10;  // beside a picture shown alone
  static constexpr int kPictureGap = 4;       // between a button's picture and its label
  static constexpr int kHeight = 30;
  static constexpr int kButtonHeight = 24;
  static constexpr int kGap = 3;
  static constexpr int kMinText = 120;  // less room than this for the text: no text

  AcBar(Window* parent, EventHandler* target);
  ~AcBar() override;
  // Makes the bar's window at rect (the parent's client coordinates).
  bool Open(const Rect& rect);
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  void SetText(const VString& text, gfx::Colour colour);
  void AddButton(int command, bool toggle = false, int leave_out = 0);
  // Places the text and the buttons in the bar's width: buttons at their measured width from
  // the right, the text in what is left; too narrow a bar drops the text, then leaves out the
  // buttons that may go (highest rank first), then shows the pictures alone of the buttons with
  // the longest labels, then narrows the widest buttons.
  void Layout();
  // The width a button needs to show its whole label (and its picture).
  static int LabelWidth(const VString& label);
  static int ButtonWidth(const Button& b);
  const std::vector<Button>& Buttons() const { return buttons_; }
  const VString& Text() const { return text_; }
  int ButtonAt(int x, int y) const;
  // Sends the command of button i (as a press on it does).
  void Press(int i);
  // Commands and tips of the dynamic items, for the control window's menu handler.
  bool MenuEvent(Event& ev);

  // Whether a toggle button shows pressed, and the argument its command carries.
  std::function<bool(int command)> is_pressed;
  std::function<intptr_t(int command)> argument;

 private:
  void Paint(gfx::Dc& dc);
  void OpenMenu(int sx, int sy);

  EventHandler* target_;
  VString text_;
  gfx::Colour text_colour_ = 0;
  Rect text_rect_;
  std::vector<Button> buttons_;
  int held_ = -1;  // the button pressed with the left button, until it is released
};

// The game's action bar across the bottom of the main board.
class QVAcBar : public AcBar {
 public:
  QVAcBar(Window* board, GameSession& game);
  bool IsA(const char* name, bool exact = false) const override;

  // The board's width from which the arrange, print, background, minimise and help buttons are
  // shown.
  static constexpr int kWideBoard = 800;
  // Program options the bar reads: the rotation hint in its text, and no bar at all.
  static constexpr uint32_t kRotationHintBit = 0x40000;
  static constexpr uint32_t kNoActionBarBit = 0x80000;
  // A program that plays one puzzle only (a gift) shows no buttons for opening or making others.
  static void SetOnePuzzle(bool on);
  // The colour of the bar's own text.
  static constexpr gfx::Colour kTextColour = gfx::Rgb(0, 0, 128);

  // The text and buttons for a board of the given width.
  void Fill(int board_width, uint32_t options);
  intptr_t HandleEvent(Event& ev) override;

 private:
  // The bar's own text: what the buttons are, and how pieces turn when the options say so.
  VString BarText() const;

  GameSession& game_;
  uint32_t options_ = 0;
};

// Removes any bar, then builds the game's bar at the bottom of the board window (unless the
// options remove it) and tells the board model where it lies. Answers the new bar or null.
QVAcBar* BuildActionBar(Window* board, GameSession& game, uint32_t options,
                        const WindowRef& existing);
// Removes the bar (when it still lives: it goes with the board) and gives its place back to the
// board.
void RemoveActionBar(GameSession& game, const WindowRef& bar);
