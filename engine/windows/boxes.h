#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/render/background.h"
#include "foundation/rect.h"

class GameSession;
class PinRest;
class Preview;
class WBox;
class Window;
struct KeyEvent;

// The six piece boxes of the running game around the model's Box records: their windows (an
// open window or a tab), backgrounds, opening, collapsing, maximising, growing, arranging and
// emptying, and putting the picked piece into a box.
class Boxes {
 public:
  // parent: the window the box windows lie in (the main board's parent); null makes them
  // top-level windows on the screen.
  Boxes(GameSession& game, Window* parent);
  ~Boxes();
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;

  // Makes the windows of the six boxes as the model has them (after a game opened or was
  // restored) and loads their backgrounds; DestroyWindows removes them.
  void CreateWindows();
  void DestroyWindows();
  WBox* BoxWindow(int box) const;
  bool Valid(int box) const;

  // One command toggles: an open box collapses, a collapsed one opens. kAll (-1) toggles every
  // box.
  static constexpr int kAll = -1;
  void ToggleBox(int box);
  void OpenBox(int box);
  void CollapseBox(int box);
  void Maximise(int box);
  void Restore(int box);
  void ToggleMaximise(int box);
  // A box that is not maximised grows (within the main board) so that cells, a rectangle in
  // its window coordinates, lies inside its client area; its pieces keep their screen place.
  void GrowToFit(int box, const Rect& cells);
  void ArrangeBox(int box);
  // Every piece of the box that is not pinned goes to the main board, keeping its screen
  // place; an open box left without pieces collapses.
  void EmptyBox(int box);
  // The tabs of the collapsed boxes go back to their row at the bottom right of the board.
  void PlaceTabs();
  void HideCollapsed(bool hide);
  bool CollapsedHidden() const { return hide_collapsed_; }

  // The picked piece is let go and its group moved into window index (-1 the main board),
  // placed inside that window.
  void PutPickedInBox(int index);

  // The front-most open box whose window is visible, or -1; the game's drags try it first.
  int FrontBox() const;
  // Hands a key of the main board (Tab, Esc, keypad +) to the front-most open box.
  bool FrontBoxKey(KeyEvent& key);
  // Moves the keyboard choice between the main board and the open boxes by step.
  void ChooseBox(int step);
  // A box command for a box; false when it is not one.
  bool BoxCommand(int box, int id, intptr_t arg = 0);
  // The client size a box has when open (also while it is collapsed).
  Rect OpenClient(int box) const;
  Background& BackgroundOf(int box) { return *backgrounds_[static_cast<size_t>(box)]; }
  // The box's name in the settings and its background record: "box" and its number.
  static VString Name(int box);
  // The box's background again: the game's own when it keeps one, else the program-wide one.
  void ReloadBackground(int box);
  // Entry index of a comma list, and the list with that entry replaced (empty entries at the
  // end are dropped, so a list of empty entries is empty).
  static VString ListEntry(const VString& list, int index);
  static VString WithListEntry(const VString& list, int index, const VString& entry);

  // Paints a box's background, its preview panel and the pin's rest area.
  void PaintBackground(gfx::Dc& dc, int box, const Rect& client, const Rect& clip);

  // Keeps the model's record of an open box's rectangle when the player moves or sizes it.
  void WindowMoved(int box);

  Preview* preview = nullptr;
  PinRest* pin = nullptr;  // the pin's rest area, drawn in open boxes too
  uint32_t options = 0;
  int display_bits = 32;
  // Commands the boxes hand on (1116 the box options, 6018 the background chooser).
  std::function<void(int box, int command)> other_command;
  // The main board's window, which takes the keyboard focus back when a box collapses.
  Window* main_board = nullptr;
  // Milliseconds of the flying rectangle between the old and new window places.
  int animation_ms = 140;
  // How many flying rectangles were shown (tests).
  int animations = 0;

  static constexpr uint32_t kNoBoxAnimationBit = 0x4000;

 private:
  friend class WBox;
  void MakeWindow(int box);
  Rect WindowRectFor(int box) const;  // screen rectangle of the box's window now
  Rect ToParent(const Rect& screen) const;
  void Fly(const Rect& from, const Rect& to);
  void UpdateFrontBox();
  void LoadBackground(int box);

  GameSession& game_;
  Window* parent_;
  std::array<WBox*, 6> windows_{};
  std::array<std::unique_ptr<Background>, 6> backgrounds_;
  bool hide_collapsed_ = false;
  int chosen_ = -1;
};
