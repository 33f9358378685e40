#include "engine/board/occupancygrid.h"

#include <algorithm>

#include "cutting/random.h"

OccupancyGrid::OccupancyGrid(int width, int height, int cell)
    : columns_((std::max(width, 0) + cell - 1) / cell),
      rows_((std::max(height, 0) + cell - 1) / cell),
      cell_(cell),
      words_((columns_ + 63) / 64),
      bits_(static_cast<size_t>(words_) * rows_, 0) {}

void OccupancyGrid::Clear() {
  std::fill(bits_.begin(), bits_.end(), 0);
}

void OccupancyGrid::Mark(const Rect& r) {
  if (r.IsEmpty()) return;
  const int c0 = std::max(0, static_cast<int>(r.x) / cell_ - (r.x < 0 ? 1 : 0));
  const int r0 = std::max(0, static_cast<int>(r.y) / cell_ - (r.y < 0 ? 1 : 0));
  const int right = r.Right() - 1, bottom = r.Bottom() - 1;
  if (right < 0 || bottom < 0) return;
  const int c1 = std::min(columns_ - 1, right / cell_);
  const int r1 = std::min(rows_ - 1, bottom / cell_);
  for (int row = r0; row <= r1; row++) {
    uint64_t* line = &bits_[static_cast<size_t>(row) * words_];
    for (int c = c0; c <= c1; c++) line[c >> 6] |= uint64_t{1} << (c & 63);
  }
}

bool OccupancyGrid::Taken(int column, int row) const {
  return (bits_[static_cast<size_t>(row) * words_ + (column >> 6)] >> (column & 63)) & 1;
}

bool OccupancyGrid::BlockFree(int c, int r, int cw, int ch) const {
  for (int row = r; row < r + ch; row++) {
    const uint64_t* line = &bits_[static_cast<size_t>(row) * words_];
    int col = c;
    while (col < c + cw) {
      const int bit = col & 63;
      const int span = std::min(64 - bit, c + cw - col);
      const uint64_t m = span == 64 ? ~uint64_t{0} : ((uint64_t{1} << span) - 1) << bit;
      if (line[col >> 6] & m) return false;
      col += span;
    }
  }
  return true;
}

bool OccupancyGrid::Find(int w, int h, int back_off, int* column, int* row) {
  const int cw = (std::max(w, 1) + cell_ - 1) / cell_;
  const int ch = (std::max(h, 1) + cell_ - 1) / cell_;
  const int choices_x = columns_ - cw + 1;
  const int choices_y = rows_ - ch + 1;
  if (choices_x < 1 || choices_y < 1) return false;
  int x = Rand(choices_x);
  int y = Rand(choices_y);
  if (back_off != 0) {
    x = 0;
    y = last_row_ - back_off;
    if (last_row_ < 0 || y < 0 || y >= choices_y) y = 0;
  }
  // Every row is scanned, wrapping to the top: a search that starts a little above the last
  // place still finds a gap left higher up before the caller gives up on free room.
  for (int i = 0; i < choices_y; i++) {
    for (int j = 0; j < choices_x; j++) {
      if (!Taken(x, y) && BlockFree(x, y, cw, ch)) {
        *column = last_column_ = x;
        *row = last_row_ = y;
        return true;
      }
      if (++x == choices_x) x = 0;
    }
    if (++y == choices_y) y = 0;
  }
  return false;
}
