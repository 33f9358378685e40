#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "foundation/rect.h"

// The option bit that keeps the program on one thread: sounds play directly, and the game
// writes its picture cache without a worker thread.
constexpr unsigned long kOptionNoThreads = 0x8000;

class SPuz;
struct KeyEvent;
struct MouseEvent;

// Option word bits the game's input and commands read.
enum GameOptionBit : uint32_t {
  kOptNoCloseEffect = 0x1000,           // no closing effect when the game ends
  kOptHideClock = 0x20000,              // no clock on the board
  kOptNoActionBar = 0x80000,            // the action bar is removed
  kOptNoLoupe = 0x200000,               // the loupe is switched off
  kOptTurnWithButtons = 0x800000,       // the right and middle buttons turn pieces
  kOptPreviewAtAssembly = 0x2000000,    // the preview window opens at the assembly area
  kOptRubberBandWithEnter = 0x4000000,  // the rubber band starts only with Enter held
};

// What the game object and the board windows ask of the parts of the program that are built
// around the board: windows of other subsystems (opened by command id), the loupe, the preview
// window, the piece boxes, the save check and help. The program wires them at start-up; a
// command whose hook is missing answers that the feature is not available.
struct PuzHooks {
  // Commands carried out by other windows, by command id; the argument is the command's.
  // Entry 13, when present, runs as the game ends, before the main window is destroyed (boxes
  // hidden, the closing effect); 2526 and 2530 store the option word after it changed.
  std::map<int, std::function<void(intptr_t arg)>> commands;

  // Ends the game (commands 13 and 111): answers whether the game may end, after offering to
  // save a changed game. Missing: the game may always end.
  std::function<bool()> check_save;
  // Opens the help at a topic.
  std::function<void(int topic)> help;
  // Shows a message box and returns its answer; missing: the framework's message box.
  std::function<int(const char* text, unsigned style)> message_box;

  // The loupe at a screen point, and hiding it.
  std::function<void(Point screen)> show_loupe;
  std::function<void()> hide_loupe;
  std::function<bool()> loupe_shown;
  // Keys offered to a shown loupe first; true when it took the key.
  std::function<bool(KeyEvent& key)> loupe_keys;
  // The floating preview window.
  std::function<bool()> preview_window_shown;
  std::function<void()> hide_preview_window;
  // Piece boxes: open or collapse one (kAllBoxes for every box), put the picked piece into one,
  // move the keyboard choice between boxes by step, and hand a key to the front-most open box
  // (answers whether it took it).
  static constexpr int kAllBoxes = -1;
  std::function<void(int box)> toggle_box;
  std::function<void(int box)> put_picked_in_box;
  std::function<void(int step)> choose_box;
  std::function<bool(KeyEvent& key)> front_box_key;

  // Offered every mouse event of a board window first (the loupe, a dragged preview panel);
  // true when it took the event.
  std::function<bool(MouseEvent& m, int window)> input_filter;
  // Hands the pin to the mouse at a screen point of a board window (a press that took it out
  // of a pinned group, whose pin picture lay with its top-left corner at from_screen): it
  // follows the cursor until it is put down.
  std::function<void(int window, Point screen, Point from_screen)> carry_pin;
  // The pin's flights: to a group's new holder (from the old holder's pin rectangle in
  // window, or from the holder's rest area when from is null), or, with no holder, from the
  // rectangle from of window back to that window's rest area.
  std::function<void(int window, const Rect* from, const SPuz* to)> fly_pin;
  // The main board's timer that moves the flying pin, and what each of its ticks does.
  static constexpr int kPinFlightTimer = 24;
  std::function<void()> pin_step;
  // Whether the puzzle carries a message of its sender for the end, and showing it (the board's
  // button area after solving).
  std::function<bool()> has_message;
  std::function<void()> show_message;
  // The game goes (the game object's closing event): the aids around the board let go of it.
  std::function<void()> game_closing;
  // Where a board window's preview panel lies once the game shows, or empty (the arrangement
  // keeps it free; a fresh game is spread before its panel is shown).
  std::function<Rect(int window)> planned_panel;
  // The chooser of the finished frame's colour (a press on the frame of a solved puzzle).
  std::function<void()> frame_colour;
  // A click on empty main board (the hint object).
  std::function<void(Point at)> board_click;
  // The area of the clock on the main board (window coordinates); empty when none is shown.
  std::function<Rect()> clock_area;
  // A file dropped on the main board (the first of the files dropped together): a picture to
  // make a puzzle from, or a puzzle or saved game to open. Missing: dropped files are ignored.
  std::function<void(const char* path)> drop_file;
  // Whether the puzzle played was made as a gift (its menu offers the gift certificate), and
  // whether any gift ranking exists (the menu offers the list of them).
  std::function<bool()> gift_puzzle;
  std::function<bool()> has_gift_rankings;
  // A program that plays one puzzle only (a gift's player): its menu offers no shelf.
  bool one_puzzle = false;

  // The player's option word ("Options4") and the loupe key (a virtual key and the modifiers
  // that go with it; key 0: no loupe key).
  uint32_t options = 0;
  int loupe_key = 0;
  unsigned loupe_mods = 0;
};
