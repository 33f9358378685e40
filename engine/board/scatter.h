#pragma once

#include <vector>

#include "engine/board/occupancygrid.h"
#include "engine/board/puz.h"

// Reserve flags of ArrangeLoose.
enum ReserveFlag : int {
  kReserveNoAssembly = 0x01,  // the assembly area is free for pieces
  kReserveNoPreview = 0x02,   // the preview panel is free for pieces
  kReserveNoBoxes = 0x04,     // the box windows are free for pieces
  kReserveCorner = 0x80,      // with kReserveNoAssembly: only a corner block of the assembly area
};

// A new random pile: pinned pieces stay on top in their order, then whole groups in an order
// drawn from the library random.
void ShufflePile(Puz& puz);

// Marks in the grid what loose pieces must keep clear of in a window: on the main board the
// assembly area (or its corner), the score window, the boxes, the preview panel and the action
// bar; in a box its preview panel.
void MarkReserved(Puz& puz, int window, int flags, OccupancyGrid* grid);

// How an arrangement went when it was short of room.
struct ArrangeReport {
  int placed = 0;         // loose pieces given a place
  int restarts = 0;       // times the search started afresh, letting pieces cover earlier ones
  bool by_cells = false;  // pieces were placed by their cells, their tabs may overlap
  int crowded = 0;        // pieces with no room anywhere, put at random over the reserved areas
  // Whether every placed piece is clear of every other and of the reserved areas.
  bool Clear() const { return restarts == 0 && crowded == 0; }
};

// Spreads the loose pieces of a window (neither pinned nor joined) so that they cover neither
// each other, nor the fixed pieces, nor the reserved areas, nor the extra areas (window
// coordinates). Short of room, later pieces may cover earlier loose ones, then pieces are placed
// by their cells alone (the report says so). A piece that finds no place even in an empty
// window goes to a random place over the reserved areas, so no piece stays where it lay; the
// answer is then false.
bool ArrangeLoose(Puz& puz, int window, bool draw_now, int reserve_flags,
                  const std::vector<Rect>& extra, ArrangeReport* report = nullptr);

// Arranges the main board's loose pieces with first_flags; when that fails or lets pieces
// cover one another, again with second_flags (drawing at once). Answers whether the last
// arrangement placed every piece.
bool ArrangeMainBoard(Puz& puz, bool draw_now, int first_flags, int second_flags);

// A fresh game after the cut: empty boxes, the loose pieces spread over the main board (with
// only a corner of the assembly area kept free when the whole of it leaves too little room
// for them to lie apart).
// Answers whether every piece found a place.
bool StartScatter(Puz& puz);
