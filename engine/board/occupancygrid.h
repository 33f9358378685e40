#pragma once

#include <cstdint>
#include <vector>

#include "foundation/rect.h"

// A bit per g x g cell over a window's client area: which parts are taken while loose pieces
// are laid out. Free places are searched from a random start, or in reading order a little
// above the last place found, so that pieces fill the window row by row.
class OccupancyGrid {
 public:
  OccupancyGrid(int width, int height, int cell);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int Cell() const { return cell_; }

  void Clear();
  // Takes every cell the rectangle covers (window coordinates); the part outside the grid is
  // ignored.
  void Mark(const Rect& r);
  bool Taken(int column, int row) const;

  // A free block for a w x h rectangle (pixels), as the grid cell of its top-left corner. Two
  // values are drawn from the program's generator for a random start; with a back-off the
  // search starts at the left end that many rows above the last place found instead. The whole
  // grid is searched either way; answers false when no block is free.
  bool Find(int w, int h, int back_off, int* column, int* row);

 private:
  int columns_;
  int rows_;
  int cell_;
  int words_;  // 64-bit words per row
  std::vector<uint64_t> bits_;
  int last_row_ = -1;
  int last_column_ = -1;
};
