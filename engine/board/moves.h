#pragma once

#include <cstdint>
#include <vector>

#include "engine/board/gamestats.h"
#include "engine/board/puz.h"

class PieceSheets;

// What the play operations ask of the screen and the speaker. The windows, the sprite layer and
// the sound thread implement it; the default does nothing, so the model plays without them.
class EngineSignals {
 public:
  virtual ~EngineSignals() = default;
  virtual void Sound(const char* /*name*/) {}
  // A sparkle at a window point.
  virtual void Sparkle(int /*window*/, Point /*at*/) {}
  virtual void SuccessSparkles() {}
  // The mouse cursor is put to a screen point (the edge of a window stops the drag).
  virtual void SetCursorPos(Point /*screen*/) {}
  virtual void BusyCursor(bool /*on*/) {}
  // The moving image of a picked piece or group; false when it cannot be made.
  virtual bool CreateDragImage(const PieceList& /*pieces*/, int /*window*/) { return true; }
  virtual void DeleteDragImage() {}
  // The picked piece moved (perhaps into another window): its moving image follows it.
  virtual void MoveDragImage(const SPuz& /*piece*/) {}
  // Frees memory held by caches, before a second try at a drag image.
  virtual void TrimCaches(int /*bytes*/) {}
  // An outline turning about a screen point by quarter turns (3 is shown as -90 degrees).
  virtual void TurnAnimation(const Rect& /*screen_outline*/, Point /*pivot*/, int /*quarters*/,
                             int /*ms*/) {}
  // A piece travelling in a straight line between two window points.
  virtual void MoveAnimation(int /*piece*/, Point /*from*/, Point /*to*/, int /*ms*/) {}
  // A box that is not maximised grows to hold a group dropped in it.
  virtual void GrowBox(int /*box*/, const Rect& /*cells*/) {}
  // The overlay bookkeeping of a window (preview panel) is told that pieces moved.
  virtual void RefreshOverlay(int /*window*/) {}
  // The game changed after a drop: save at once (joins made) or when a minute has passed.
  virtual void AutoSave(bool /*now*/) {}
  // The pointer shape should be computed again (after pieces moved under it).
  virtual void CursorChanged() {}
  // Opens or collapses a box (to show a partner piece).
  virtual void OpenBox(int /*box*/) {}
  virtual void CollapseBox(int /*box*/) {}
  // A rectangle flies from a piece's side to its partner, which is then flashed in the colour
  // (screen rectangles).
  virtual void ShowPartnerAnimation(const Rect& /*from*/, const Rect& /*partner*/,
                                    uint32_t /*colour*/) {}
};

// Box flag of a maximised box window (the collapsed bit is Box::kCollapsed).
constexpr int kBoxMaximised = 0x02;

// The player's operations on the board: picking, dragging, dropping, turning, joining,
// aligning, pinning, lifting hidden groups and animated moves. It works on the game object's
// board and counts moves and joins in the game statistics.
class Moves {
 public:
  Moves(Puz& puz, GameStats& stats);

  void SetSignals(EngineSignals* signals) { signals_ = signals ? signals : &quiet_; }
  EngineSignals& Signals() { return *signals_; }
  // The sheets the pieces are drawn from; turning a piece draws it again there. Without sheets
  // only the boxes and shapes turn.
  void SetSheets(PieceSheets* sheets) { sheets_ = sheets; }

  // Moves the piece; mode bits are Puz's plus kAlignAfter.
  static constexpr int kAlignAfter = 0x10;
  bool MovePiece(SPuz& piece, int x, int y, int mode);
  void AnimateTo(SPuz& piece, int x, int y);

  [[nodiscard]] bool Pick(SPuz& piece);
  void Unpick(SPuz& piece);
  // Where the mouse took hold of the picked piece (window coordinates of that window).
  void Grab(int window, int mouse_x, int mouse_y);
  void DragTo(int window, int mouse_x, int mouse_y);
  void DropPicked(int window, int mouse_x, int mouse_y);

  // Turns a piece by 1, 2 or 3 clockwise quarter turns; the pivot, when given, is relative to
  // the piece's board outline and stays on the same window point.
  void Rotate(SPuz& piece, int quarters, PieceList* group, const Point* pivot);
  void RotateCommand(SPuz& piece, int command, const Point* pivot);

  SPuz* TryJoin(SPuz& piece, bool test_only);
  int FindJoins(PieceList& group, PieceList* found, bool test_only);
  void JoinSides(SPuz& piece, int side);
  void AlignGroup(SPuz& piece, PieceList* group, bool join_first);
  Point PlaceBeside(const SPuz& piece, const SPuz& reference) const;

  void SetPinned(SPuz& piece, bool pin, bool keep_holder);
  SPuz* PinHolderOf(SPuz& piece);

  // The correction that keeps an area (relative to the board cell) of the piece at (x, y)
  // inside its window.
  Point ClampToWindow(const SPuz& piece, int x, int y, const Rect& area);
  bool KeepInside(SPuz& piece, std::vector<uint8_t>* visited);
  bool LiftHidden(SPuz* piece);

  // The solved test: true once every side of every piece is joined; the first time it stops
  // the clock and records the date (unless quiet).
  bool IsSolved(bool quiet);
  // A dropped group that sticks out of the main board is moved back inside (all of it when it
  // fits), so that no drop leaves pieces out of sight.
  void KeepGroupOnBoard(SPuz& piece);
  // After a join: "link", or when it finished the puzzle "success" and the celebration.
  void AnnounceJoin();
  bool BorderComplete();

  int RotationDepth() const { return rotation_depth_; }
  int& AlignDepth(int window) { return align_depth_[static_cast<size_t>(window + 1)]; }

  // The board window a piece whose cell lies at screen_cell is over: the front-most open box,
  // else its own window, else the last box that holds the cell's middle, else the main board.
  int TargetWindow(const SPuz& piece, const Rect& screen_cell) const;
  bool IsMaximisedBox(int window) const;

  // Settings the operations read.
  bool drag_image_alone = false;  // a group is dragged by the clicked piece's image only
  double mouse_travel_scale = 1.0;
  int screen_width = 1024;
  int front_box = -1;  // the front-most open box, -1 none
  // Today as year * 10000 + month * 100 + day; the default reads the local clock.
  int32_t (*today)() = nullptr;

 private:
  Puz& puz_;
  GameStats& stats_;
  EngineSignals quiet_;
  EngineSignals* signals_ = &quiet_;
  PieceSheets* sheets_ = nullptr;

  int rotation_depth_ = 0;
  std::vector<int> align_depth_ = std::vector<int>(kBoxCount + 1, 0);
  Point grab_screen_;
  Point grab_pos_screen_;
  Point last_mouse_;
  uint32_t join_points_at_pick_ = 0;

  void TurnShapes(SPuz& piece, int quarters);
};
