/*
 * Sets up a piece from its grid cell, tests its joins and moves it in its window.
 */
#include "engine/board/spuz.h"

SPuz::SPuz(int n, const Rect& cell)
    : home_x(cell.x),
      home_y(cell.y),
      outline_box(cell),
      cell_box(cell),
      board_cell{0, 0, cell.w, cell.h},
      board_outline{0, 0, cell.w, cell.h},
      number(static_cast<int16_t>(n)) {}

bool SPuz::AllSidesJoined() const {
  for (int s = 0; s < 4; s++) {
    if (neighbour[s] >= 0 && !IsJoined(s)) return false;
  }
  return true;
}

void SPuz::SetPosition(int x, int y) {
  board_cell.x = static_cast<int16_t>(x);
  board_cell.y = static_cast<int16_t>(y);
  // The outline keeps its sheet offset: outline at 5, cell at 20, puts it 15 left of x.
  board_outline.x = static_cast<int16_t>(x + outline_box.x - cell_box.x);
  board_outline.y = static_cast<int16_t>(y + outline_box.y - cell_box.y);
}
