#pragma once

#include "engine/windows/wpuz.h"

class Boxes;
class XPopMenu;

// The window of one piece box: a board window with a frame and caption while the box is open,
// or a small tab (the box's number) while it is collapsed. Its keys and menu commands go to
// the boxes first; everything else is a board window's.
class WBox : public WSPuz {
 public:
  WBox(Window* parent, GameSession& game, Boxes& boxes, int box);
  ~WBox() override;

  // Makes the platform window: a tab at the box's collapsed place, or the open window at the
  // given rectangle (the parent's client coordinates).
  bool OpenWindow(const Rect& rect, bool collapsed);
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  bool Collapsed() const { return collapsed_; }
  // The box's pop-up menu: open or collapse, maximise or restore, arrange, empty, the tabs,
  // the box's options and background.
  void FillPopMenu(XPopMenu& menu) override;
  // The box's own keys: Esc collapses, Tab (or keypad +) maximises or restores, Ctrl+R and
  // Alt+R arrange, Ctrl+B chooses the background. Answers whether the key was one of them.
  bool OnKey(KeyEvent& k);

  static constexpr int kTabWidth = 28;
  static constexpr int kTabHeight = 26;

 private:
  void PaintTab(gfx::Dc& dc);

  Boxes& boxes_;
  bool collapsed_ = false;
};
