#pragma once

#include <cstdint>
#include <vector>

#include "foundation/rect.h"

class Moves;
class Puz;
class SPuz;

// The rubber-band selection of a board window: a rectangle spanned from the press point, the
// pieces whose cells lie entirely inside it marked selected (PF_SELECTED), and, once the
// rectangle is dragged, those pieces moving as one image by the drag's offset.
class MultiSPuzs {
 public:
  // Starts an empty selection at a window point.
  MultiSPuzs(Puz& puz, int window, Point anchor);
  // Clears the selection mark of every piece.
  ~MultiSPuzs();
  MultiSPuzs(const MultiSPuzs&) = delete;
  MultiSPuzs& operator=(const MultiSPuzs&) = delete;

  int Window() const { return window_; }
  // The rectangle in window coordinates, moved along while it is dragged.
  Rect Area() const;
  bool Contains(int x, int y) const;

  // Spans the rectangle from the anchor to a point and selects again: every piece of the
  // window whose cell lies inside (in edges-only mode only edge pieces), a piece with joined
  // sides together with its whole group; pieces that left the rectangle are deselected.
  void Track(Point to);

  int Count() const { return static_cast<int>(members_.size()); }
  int PinnedCount() const { return pinned_; }
  const std::vector<int>& Members() const { return members_; }

  // Dragging the selected unpinned pieces: false when there is nothing to move.
  bool BeginDrag(Point at, Moves& moves);
  // The image follows the point, kept on the screen ("clash" at most every 500 ms when the
  // screen's edge stops it); over another board window (a box) it shows in that window.
  void DragTo(Point at, Moves& moves, uint32_t now, const Rect& screen);
  // The pieces go to the top of the pile in their level order, moved by the drag's offset;
  // each group whose middle lands over another board window goes into that window (a box
  // grows to hold them unless it is maximised). Answers whether any piece changed window.
  bool Drop(Moves& moves);
  bool Dragging() const { return dragging_; }

  // Pins (commands 1201) or unpins (1202) the group of every selected piece.
  void Pin(Moves& moves, bool pin);
  // Command 1200: spreads the window's loose pieces around the rectangle.
  bool Arrange();

  static constexpr int kStartDistance = 17;  // width + height that starts a selection
  static constexpr uint32_t kClashMs = 500;

 private:
  void InvalidateFrame();
  void CountPinned();
  Rect ScreenCell(const SPuz& piece) const;

  Puz& puz_;
  int window_;
  Point anchor_;
  Rect area_;
  std::vector<int> members_;  // piece numbers, in number order
  int pinned_ = 0;

  bool dragging_ = false;
  std::vector<SPuz*> moving_;  // by level, top first
  Rect moving_bounds_;         // their board outlines when the drag began
  Point drag_from_;
  Point offset_;
  uint32_t last_clash_ = 0;
  bool clashed_ = false;
};
