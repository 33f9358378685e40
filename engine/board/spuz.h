#pragma once

#include <cstdint>

#include "foundation/rect.h"

// Piece flags.
enum PieceFlag : uint32_t {
  PF_PINNED = 0x00000001,        // the group is pinned (all members at once)
  PF_PINHOLDER = 0x00000002,     // the group's pin is drawn on this member
  PF_MOVED = 0x00000004,         // moved by the player at least once
  PF_UNDEROVERLAY = 0x00000010,  // the board cell meets an overlay panel of its window
  PF_PICKED = 0x00000100,        // held by the mouse
  PF_INDRAG = 0x00000200,        // member of a group dragged as one image
  PF_MOVEDNOW = 0x00000800,      // the held piece moved during the current pick
  PF_CLASHED = 0x00001000,       // the clash sound already played for this contact
  PF_SELECTED = 0x00008000,      // selected by the rubber band
  PF_COVERS = 0x00010000,        // cached: the group lies over other groups
  PF_COVERSNONE = 0x00020000,    // cached: the group lies over no other group
};

// Sides of a piece in its own, unrotated frame; board directions use the same numbers.
enum Side : int { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };

inline int OppositeSide(int side) {
  return (side + 2) & 3;
}

// One piece of the board. Three coordinate systems meet here: picture coordinates (home),
// sheet coordinates (outline box, cell box, edge rectangles and anchors) and the coordinates of
// the window the piece lies in (board cell, board outline).
class SPuz {
 public:
  SPuz() = default;
  // A piece fresh from the grid: both boxes equal the cell, the piece sits at (0, 0) on the main
  // board, and it has no neighbours and no shapes yet.
  SPuz(int number, const Rect& cell);

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
  bool IsJoined(int side) const { return (joined & (1u << side)) != 0; }
  bool HasAnyJoin() const { return joined != 0; }
  // The board direction side s of this piece faces.
  int SideOnBoard(int side) const { return (side + rotation) & 3; }
  bool IsEdgePiece() const {
    return neighbour[0] < 0 || neighbour[1] < 0 || neighbour[2] < 0 || neighbour[3] < 0;
  }
  bool AllSidesJoined() const;
  // Moves the board cell to (x, y) and the board outline with it.
  void SetPosition(int x, int y);

  uint32_t flags = 0;
  int16_t home_x = 0;  // the cell's corner in the picture; never changes after cutting
  int16_t home_y = 0;
  Rect outline_box;    // sheet coordinates, current rotation
  Rect cell_box;       // sheet coordinates, current rotation
  Rect board_cell;     // in the piece's window; size = cell box size
  Rect board_outline;  // in the piece's window; size = outline box size
  int16_t number = 0;
  uint8_t rotation = 0;  // clockwise quarter turns
  int8_t window = -1;    // -1 the main board, else the index of a box
  int16_t neighbour[4] = {-1, -1, -1, -1};
  uint8_t joined = 0;                  // bit s: side s joined to its neighbour
  int16_t edge[4] = {-1, -1, -1, -1};  // index into the edge table, -1 for a straight side
  int8_t edge_sense[4] = {0, 0, 0, 0};
  Point edge_anchor[4];
  uint8_t edge_style[4] = {0, 0, 0, 0};
  int16_t level = 0;  // 0 = top of the pile
};
