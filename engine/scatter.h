#pragma once

#include <vector>

#include "engine/occupancygrid.h"
#include "engine/puz.h"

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

// Spreads the loose pieces of a window (neither pinned nor joined) so that they cover neither
// each other, nor the fixed pieces, nor the reserved areas, nor the extra areas (window
// coordinates). Short of room, later pieces may cover earlier loose ones, then pieces are placed
// by their cells alone; answers false when even that leaves a piece without a place.
bool ArrangeLoose(Puz& puz, int window, bool draw_now, int reserve_flags,
                  const std::vector<Rect>& extra);

// A fresh game after the cut: empty boxes, the loose pieces spread over the main board (with
// only a corner of the assembly area kept free when the whole of it leaves too little room).
// Answers whether every piece found a place.
bool StartScatter(Puz& puz);
