#include "engine/board/occupancygrid.h"

#include <algorithm>
#include <bit>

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

namespace {

// out(x) = in(x + k) for every column x: bits move down by k, and nothing free comes in from
// beyond the row's end.
void ShiftDown(const std::vector<uint64_t>& in, int k, std::vector<uint64_t>* out) {
  const int n = static_cast<int>(in.size());
  const int q = k >> 6, r = k & 63;
  auto word = [&](int i) { return i < n ? in[i] : uint64_t{0}; };
  for (int i = 0; i < n; i++) {
    const uint64_t lo = word(i + q), hi = word(i + q + 1);
    (*out)[i] = r == 0 ? lo : (lo >> r) | (hi << (64 - r));
  }
}

// The first set bit of v at or after `from` and before `end`; -1 when there is none.
int FirstSet(const std::vector<uint64_t>& v, int from, int end) {
  for (int i = from >> 6; i * 64 < end; i++) {
    uint64_t w = v[i];
    if (i == from >> 6) w &= ~uint64_t{0} << (from & 63);
    if (w == 0) continue;
    const int x = i * 64 + std::countr_zero(w);
    return x < end ? x : -1;
  }
  return -1;
}

}  // namespace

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
  // Every row is scanned from column x to the right and on from the left end, the rows from y
  // downwards, wrapping to the top: a search that starts a little above the last place still
  // finds a gap left higher up before the caller gives up on free room. A row's free places
  // are found a word at a time: the free cells of the block's rows, then the columns where
  // cw free cells in a row begin.
  std::vector<uint64_t> starts(static_cast<size_t>(words_)), shifted(starts.size());
  const uint64_t past_end =
      (columns_ & 63) == 0 ? 0 : ~uint64_t{0} << (columns_ & 63);  // bits after the last column
  for (int i = 0; i < choices_y; i++) {
    for (int k = 0; k < words_; k++) {
      uint64_t taken = 0;
      for (int r = y; r < y + ch; r++) taken |= bits_[static_cast<size_t>(r) * words_ + k];
      if (k == words_ - 1) taken |= past_end;
      starts[k] = ~taken;
    }
    // Runs of free cells by doubling lengths, then the last step to exactly cw.
    int run = 1;
    while (run * 2 <= cw) {
      ShiftDown(starts, run, &shifted);
      for (int k = 0; k < words_; k++) starts[k] &= shifted[k];
      run *= 2;
    }
    if (run < cw) {
      ShiftDown(starts, cw - run, &shifted);
      for (int k = 0; k < words_; k++) starts[k] &= shifted[k];
    }
    int found = FirstSet(starts, x, choices_x);
    if (found < 0 && x > 0) found = FirstSet(starts, 0, x);
    if (found >= 0) {
      *column = last_column_ = found;
      *row = last_row_ = y;
      return true;
    }
    if (++y == choices_y) y = 0;
  }
  return false;
}
