#include "cutting/piecesheets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "cutting/random.h"

namespace {

constexpr int kErrSheetMemory = 2;  // out of memory

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

void FillRect(BmpMem& bmp, const Rect& r, uint32_t colour) {
  const int x0 = std::max<int>(r.x, 0), x1 = std::min(r.Right(), bmp.Width());
  const int y0 = std::max<int>(r.y, 0), y1 = std::min(r.Bottom(), bmp.Height());
  for (int y = y0; y < y1; y++) std::fill(bmp.Row32(y) + x0, bmp.Row32(y) + x1, colour);
}

// Sets (white) or clears (black) the bits x0 ... x1 - 1 of a 1-bit row.
void FillBits(uint8_t* row, int x0, int x1, bool white) {
  if (x0 >= x1) return;
  const int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  const auto first = static_cast<uint8_t>(0xFF >> (x0 & 7));
  const auto last = static_cast<uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
  auto apply = [&](uint8_t& byte, uint8_t bits) {
    byte = white ? static_cast<uint8_t>(byte | bits) : static_cast<uint8_t>(byte & ~bits);
  };
  if (b0 == b1) {
    apply(row[b0], first & last);
    return;
  }
  apply(row[b0], first);
  if (b1 > b0 + 1) std::memset(row + b0 + 1, white ? 0xFF : 0, static_cast<size_t>(b1 - b0 - 1));
  apply(row[b1], last);
}

// A run of a mask bitmap of either form, clipped to it: black inside a piece, white outside.
void MaskRun(BmpMem& mask, int y, int x0, int x1, bool inside) {
  if (y < 0 || y >= mask.Height()) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, mask.Width());
  if (x0 >= x1) return;
  if (mask.IsMono()) {
    FillBits(mask.Surface()->Row1(y), x0, x1, !inside);
  } else {
    std::fill(mask.Row32(y) + x0, mask.Row32(y) + x1, inside ? kMaskInside : kMaskOutside);
  }
}

bool MaskInside(const BmpMem& mask, int x, int y) {
  if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return false;
  if (mask.IsMono()) return (mask.Surface()->Row1(y)[x >> 3] & (0x80 >> (x & 7))) == 0;
  return (mask.Row32(y)[x] & 0xFFFFFF) == kMaskInside;
}

// A piece's mask in its outline box, one byte per pixel, framed by one untouched pixel on every
// side so that neighbour tests need no bounds checks. A pixel is untouched, inside or painted
// outside (a blank). The bytes live in a buffer that is reused from piece to piece.
class MaskGrid {
 public:
  enum : uint8_t { kUntouched = 0, kIn = 1, kOut = 2 };

  MaskGrid(std::vector<uint8_t>* bytes, const Rect& box, uint8_t fill)
      : box_(box), w_(std::max<int>(box.w, 0)), h_(std::max<int>(box.h, 0)), stride_(w_ + 2) {
    bytes->assign(static_cast<size_t>(stride_) * (h_ + 2), kUntouched);
    data_ = bytes->data();
    if (fill != kUntouched) {
      for (int y = 0; y < h_; y++) std::memset(Row(box_.y + y), fill, static_cast<size_t>(w_));
    }
  }

  const Rect& Box() const { return box_; }
  int W() const { return w_; }
  // The row at sheet row y (box.y ... bottom - 1), indexed by x - box.x.
  uint8_t* Row(int y) { return data_ + static_cast<size_t>(y - box_.y + 1) * stride_ + 1; }
  const uint8_t* Row(int y) const {
    return data_ + static_cast<size_t>(y - box_.y + 1) * stride_ + 1;
  }
  // Inside the piece; also answers (false) on the frame around the box.
  bool In(int x, int y) const {
    return data_[static_cast<size_t>(y - box_.y + 1) * stride_ + (x - box_.x + 1)] == kIn;
  }
  void Set(int x, int y, uint8_t v) { Row(y)[x - box_.x] = v; }
  // Fills x0 ... x1, y0 ... y1 (inclusive), clipped to the box.
  void Fill(int x0, int y0, int x1, int y1, uint8_t v) {
    x0 = std::max<int>(x0, box_.x), x1 = std::min(x1, box_.Right() - 1);
    y0 = std::max<int>(y0, box_.y), y1 = std::min(y1, box_.Bottom() - 1);
    if (x0 > x1) return;
    for (int y = y0; y <= y1; y++) std::memset(Row(y) + (x0 - box_.x), v, size_t(x1 - x0 + 1));
  }

 private:
  Rect box_;
  int w_, h_, stride_;
  uint8_t* data_ = nullptr;
};

// The end of the run of bytes equal to v that starts at x: the first index at or after x, below
// end, whose byte differs (or end). Eight bytes are compared at a time.
int RunEnd(const uint8_t* m, int x, int end, uint8_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t all = 0x0101010101010101ull * v;
    for (; x + 8 <= end; x += 8) {
      uint64_t word;
      std::memcpy(&word, m + x, 8);
      if (word != all) return x + std::countr_zero(word ^ all) / 8;
    }
  }
  while (x < end && m[x] == v) x++;
  return x;
}

// The part of a shape that a side may paint, as an inclusive box.
struct Clip {
  int x0, y0, x1, y1;
};

// A shape sticking out paints only beyond the cell; one cutting in paints only inside it. The
// cell's own border row is left to the blanks: where a blank of another side cuts into the
// corner, the neighbour owns those pixels, and a tab painting the row again would give them to
// two pieces. Nothing is painted outside the box.
Clip SideClip(const Rect& cell, int direction, bool out, const Rect& box) {
  Clip c{box.x, box.y, box.Right() - 1, box.Bottom() - 1};
  const int right = cell.Right() - 1, bottom = cell.Bottom() - 1;
  switch (direction) {
    case 0:
      if (out) {
        c.x1 = std::min(c.x1, cell.x - 1);
      } else {
        c.x0 = std::max<int>(c.x0, cell.x);
      }
      break;
    case 1:
      if (out) {
        c.y1 = std::min(c.y1, cell.y - 1);
      } else {
        c.y0 = std::max<int>(c.y0, cell.y);
      }
      break;
    case 2:
      if (out) {
        c.x0 = std::max(c.x0, right + 1);
      } else {
        c.x1 = std::min(c.x1, right);
      }
      break;
    default:
      if (out) {
        c.y0 = std::max(c.y0, bottom + 1);
      } else {
        c.y1 = std::min(c.y1, bottom);
      }
      break;
  }
  return c;
}

void PaintSpans(MaskGrid& grid, const std::vector<PixelSpan>& spans, bool rows, const Clip& clip,
                uint8_t value) {
  for (const PixelSpan& s : spans) {
    if (rows) {
      // x is the row, y0 ... y1 the columns.
      if (s.x < clip.y0 || s.x > clip.y1) continue;
      grid.Fill(std::max(s.y0, clip.x0), s.x, std::min(s.y1, clip.x1), s.x, value);
      continue;
    }
    if (s.x < clip.x0 || s.x > clip.x1) continue;
    const int a = std::max(s.y0, clip.y0), b = std::min(s.y1, clip.y1);
    for (int y = a; y <= b; y++) grid.Set(s.x, y, value);
  }
}

// The cell inside, then for each board direction the shape of the side facing it: inside where
// it sticks out beyond the cell, outside where it cuts into it. Later directions paint over
// earlier ones.
void RenderMask(MaskGrid& grid, const PieceShape& piece, std::vector<PixelSpan>* spans) {
  const Rect& cell = piece.cell;
  grid.Fill(cell.x, cell.y, cell.Right() - 1, cell.Bottom() - 1, MaskGrid::kIn);
  for (int i = 0; i < 4; i++) {
    const int own = (i - piece.rotation) & 3;
    const PieceShape::Side& side = piece.side[own];
    if (side.sense == 0) continue;
    bool rows = false;
    piece.SidePixels(own, i, spans, &rows);
    const bool out = side.sense > 0;
    PaintSpans(grid, *spans, rows, SideClip(cell, i, out, grid.Box()),
               out ? MaskGrid::kIn : MaskGrid::kOut);
  }
}

// Writes the painted pixels of a grid into a mask bitmap; untouched ones keep what they were.
void WriteGrid(BmpMem& mask, const MaskGrid& grid) {
  const Rect& box = grid.Box();
  for (int y = box.y; y < box.Bottom(); y++) {
    const uint8_t* m = grid.Row(y);
    for (int x = 0; x < grid.W();) {
      const uint8_t v = m[x];
      const int e = RunEnd(m, x + 1, grid.W(), v);
      if (v != MaskGrid::kUntouched) MaskRun(mask, y, box.x + x, box.x + e, v == MaskGrid::kIn);
      x = e;
    }
  }
}

// The board direction a border pixel of the piece belongs to: the tab it lies in, else the
// blank it borders (a pixel within one of the blank's box, grown by a pixel), else the nearest
// side of the cell.
int DirectionOf(const PieceShape& piece, int x, int y) {
  const Rect& cell = piece.cell;
  if (x < cell.x) return 0;
  if (x >= cell.Right()) return 2;
  if (y < cell.y) return 1;
  if (y >= cell.Bottom()) return 3;
  for (int k = 0; k < 4; k++) {
    const PieceShape::Side& s = piece.side[k];
    if (s.sense >= 0) continue;
    if (x >= s.rect.x - 1 && x <= s.rect.Right() && y >= s.rect.y - 1 && y <= s.rect.Bottom()) {
      return (k + piece.rotation) & 3;
    }
  }
  const int d[4] = {x - cell.x, y - cell.y, cell.Right() - 1 - x, cell.Bottom() - 1 - y};
  return static_cast<int>(std::min_element(d, d + 4) - d);
}

// Shades the border pixels of the directions in the bit set.
void DrawBevels(BmpMem& image, const MaskGrid& grid, const PieceShape& piece, int directions,
                BevelMode mode) {
  if (mode == kBevelNone) return;
  // Levels by outward normal (each component -3 ... 3): walked with the piece on the right, the
  // border runs along (-ny, nx).
  static const auto levels = [] {
    std::array<int, 49> t{};
    for (int ny = -3; ny <= 3; ny++) {
      for (int nx = -3; nx <= 3; nx++) t[(ny + 3) * 7 + nx + 3] = SegmentLevel(0, 0, -ny, nx, 0);
    }
    return t;
  }();
  const Rect& box = grid.Box();
  const int x0 = std::max<int>(box.x, 0), x1 = std::min(box.Right(), image.Width());
  const int y0 = std::max<int>(box.y, 0), y1 = std::min(box.Bottom(), image.Height());
  for (int y = y0; y < y1; y++) {
    // Indexed by x - box.x; the frame around the box reads as outside.
    const uint8_t* up = grid.Row(y - 1);
    const uint8_t* row = grid.Row(y);
    const uint8_t* down = grid.Row(y + 1);
    for (int x = x0; x < x1; x++) {
      const int i = x - box.x;
      if constexpr (std::endian::native == std::endian::little) {
        // Eight pixels at a time: skip them when none is inside with an outside neighbour
        // across or along (kIn is the only value with bit 0 set).
        if (x + 8 <= x1) {
          uint64_t c, l, r, u, d;
          std::memcpy(&c, row + i, 8);
          std::memcpy(&l, row + i - 1, 8);
          std::memcpy(&r, row + i + 1, 8);
          std::memcpy(&u, up + i, 8);
          std::memcpy(&d, down + i, 8);
          if ((c & ~(l & r & u & d) & 0x0101010101010101ull) == 0) {
            x += 7;
            continue;
          }
        }
      }
      if (row[i] != MaskGrid::kIn) continue;
      const bool l = row[i - 1] != MaskGrid::kIn, r = row[i + 1] != MaskGrid::kIn;
      const bool u = up[i] != MaskGrid::kIn, d = down[i] != MaskGrid::kIn;
      if (!(l || r || u || d)) continue;
      if (!(directions & (1 << DirectionOf(piece, x, y)))) continue;
      // The outward normal from the outside neighbours, diagonals included for smooth curves.
      int nx = r - l, ny = d - u;
      if (up[i - 1] != MaskGrid::kIn) nx--, ny--;
      if (up[i + 1] != MaskGrid::kIn) nx++, ny--;
      if (down[i - 1] != MaskGrid::kIn) nx--, ny++;
      if (down[i + 1] != MaskGrid::kIn) nx++, ny++;
      if (nx == 0 && ny == 0) continue;
      const int level = levels[(ny + 3) * 7 + nx + 3];
      uint32_t& px = image.Row32(y)[x];
      px = BevelPixel(px, level, mode);
    }
  }
}

bool Covers(const std::vector<PixelSpan>& spans, int x, int y) {
  for (const PixelSpan& s : spans) {
    if (s.x == x && s.y0 <= y && y <= s.y1) return true;
  }
  return false;
}

// Two blanks of one piece, on a side across a row and one along it, can both reach the cell's
// corner pixel (pointed tabs leaning into the corner do); the two neighbours whose tabs fill
// them would both take it. The corner stays with the blank along the row: the one across
// leaves it out, on both pieces that share it.
void ShareCorners(const CutResult& cut, std::vector<PieceShape>* shapes) {
  std::vector<PixelSpan> a, b;
  for (size_t n = 0; n < shapes->size(); n++) {
    PieceShape& p = (*shapes)[n];
    for (int v : {0, 2}) {
      if (p.side[v].sense >= 0) continue;
      for (int h : {1, 3}) {
        if (p.side[h].sense >= 0) continue;
        const int x = v == 0 ? p.cell.x : p.cell.Right() - 1;
        const int y = h == 1 ? p.cell.y : p.cell.Bottom() - 1;
        bool rows;
        p.SidePixels(v, v, &a, &rows);
        p.SidePixels(h, h, &b, &rows);
        if (!Covers(a, x, y) || !Covers(b, x, y)) continue;
        const Point corner{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        p.side[v].has_drop = true;
        p.side[v].drop = corner;
        PieceShape& nb = (*shapes)[cut.pieces[n].neighbour[v]];
        nb.side[v ^ 2].has_drop = true;
        nb.side[v ^ 2].drop = corner;
      }
    }
  }
}

}  // namespace

PieceShape PieceShape::Turned(int quarter_turns) const {
  PieceShape p = *this;
  const int ox = outline.x, oy = outline.y;
  for (int t = 0; t < (quarter_turns & 3); t++) {
    // Clockwise: (x, y) goes to (ox + H - 1 - (y - oy), oy + (x - ox)) for an outline H high.
    const int h = p.outline.h;
    auto turn = [&](Rect& r) {
      r = MakeRect(ox + h - (r.y - oy) - r.h, oy + (r.x - ox), r.h, r.w);
    };
    turn(p.cell);
    turn(p.outline);
    for (Side& s : p.side) {
      if (s.sense == 0) continue;
      turn(s.rect);
      s.anchor = Point{static_cast<int16_t>(ox + h - 1 - (s.anchor.y - oy)),
                       static_cast<int16_t>(oy + (s.anchor.x - ox))};
      s.drop = Point{static_cast<int16_t>(ox + h - 1 - (s.drop.y - oy)),
                     static_cast<int16_t>(oy + (s.drop.x - ox))};
    }
  }
  p.rotation = static_cast<uint8_t>((rotation + quarter_turns) & 3);
  return p;
}

PieceShape PieceShape::FromCut(const CutResult& cut, int n) {
  const CutPiece& c = cut.pieces[n];
  PieceShape p;
  p.cell = c.cell;
  p.outline = c.outline;
  p.rotation = c.rotation;
  for (int s = 0; s < 4; s++) {
    if (!c.HasShape(s)) continue;
    p.side[s].sense = c.sense[s];
    p.side[s].style = c.style[s];
    p.side[s].rect = cut.edges[c.edge[s]];
    p.side[s].anchor = c.anchor[s];
  }
  return p;
}

void PieceShape::SidePixels(int own_side, int direction, std::vector<PixelSpan>* out,
                            bool* rows) const {
  const Side& s = side[own_side];
  *rows = false;
  switch (s.style) {
    case kEdgeKnob:
      *rows = (rotation & 1) != 0;
      KnobPixels(s.rect, *rows, out);
      break;
    case kEdgeTab:
      TabPixels(s.rect, out);
      break;
    default:
      PointPixels(s.rect, s.anchor, direction == 0 || direction == 2, out);
      break;
  }
  if (!s.has_drop) return;
  // The dropped pixel lies at a corner of the shape's rectangle, so at the end of its run.
  const int along = *rows ? s.drop.y : s.drop.x, across = *rows ? s.drop.x : s.drop.y;
  for (PixelSpan& span : *out) {
    if (span.x != along) continue;
    if (span.y0 == across) span.y0++;
    if (span.y1 == across) span.y1--;
  }
}

void PieceShape::Move(int dx, int dy) {
  auto move = [&](Rect& r) {
    r.x = static_cast<int16_t>(r.x + dx);
    r.y = static_cast<int16_t>(r.y + dy);
  };
  move(cell);
  move(outline);
  for (Side& s : side) {
    if (s.sense == 0) continue;
    move(s.rect);
    s.anchor.x = static_cast<int16_t>(s.anchor.x + dx);
    s.anchor.y = static_cast<int16_t>(s.anchor.y + dy);
    s.drop.x = static_cast<int16_t>(s.drop.x + dx);
    s.drop.y = static_cast<int16_t>(s.drop.y + dy);
  }
}

void KnobPixels(const Rect& r, bool transposed, std::vector<PixelSpan>* out) {
  out->clear();
  const int x0 = transposed ? r.y : r.x, y0 = transposed ? r.x : r.y;
  const int w = transposed ? r.h : r.w, h = transposed ? r.w : r.h;
  if (w <= 0 || h <= 0) return;
  const double a = (w - 1) / 2.0, b = (h - 1) / 2.0;
  // The centre by whole steps from the corner, so that the knob is the same wherever it lies.
  const int cx = x0 + static_cast<int>(a), cy = y0 + static_cast<int>(b);
  const int columns = cx - x0 + 1;  // from the left edge to the middle
  const int full = static_cast<int>(b);
  auto half = [&](int x, double round) {
    const double q = x - cx;
    return static_cast<int>(std::sqrt(std::max(0.0, a * a - q * q)) * b / a + round);
  };
  std::vector<int> rr(static_cast<size_t>(columns));
  for (int k = 0; k < columns; k++) {
    int v;
    if (a <= 0 || k >= columns - 2) {
      v = full;
    } else if (k == 0) {
      v = half(x0, 0.5);
    } else {
      // One column ahead: the curve is taken where it meets the next column, so the steep
      // ends of the knob are not left with notches.
      v = half(x0 + k + 1, k == 1 ? 0.05 : 0.5);
      if (k == 1) v = std::max(v, rr[0] + 2);
    }
    rr[k] = std::min(v, full);
  }
  for (int k = 0; k < columns; k++) {
    int v = rr[k];
    if (k + 1 < columns && rr[k + 1] > v + 1) v = rr[k + 1] - 1;
    const int x = x0 + k, mirror = 2 * cx - x;
    out->push_back({x, cy - v, cy + v});
    if (mirror != x) out->push_back({mirror, cy - v, cy + v});
  }
}

void TabPixels(const Rect& r, std::vector<PixelSpan>* out) {
  out->clear();
  if (r.IsEmpty()) return;
  for (int x = r.x; x < r.Right(); x++) out->push_back({x, r.y, r.Bottom() - 1});
}

int LineRow(int x0, int y0, int x1, int y1, int x) {
  const int dx = x1 - x0, dy = y1 - y0;
  if (dx == 0) return y1;
  int64_t num = dy, den = dx;
  if (dy % 2 != 0) {
    num = dy + (dy > 0 ? 1 : -1);
    den = dx + (dx > 0 ? 1 : -1);
  }
  // y0 + (x - x0) * num / den rounded, halves upwards, in whole numbers: a shape gives the same
  // pixels wherever it lies (a piece's blank in its slot and the neighbour's tab in another
  // slot must match exactly, even where a slot's shape reaches past the sheet's edge).
  int64_t p = 2 * (x - x0) * num, q = 2 * den;
  if (q < 0) p = -p, q = -q;
  p += q / 2;
  const int64_t rise = p >= 0 ? p / q : -((-p + q - 1) / q);
  return y0 + static_cast<int>(rise);
}

void PointPixels(const Rect& r, Point anchor, bool vertical_border, std::vector<PixelSpan>* out) {
  out->clear();
  if (r.IsEmpty()) return;
  const int left = r.x, right = r.Right() - 1, top = r.y, bottom = r.Bottom() - 1;
  const int ax = std::clamp<int>(anchor.x, left, right),
            ay = std::clamp<int>(anchor.y, top, bottom);
  if (vertical_border) {
    const int bx = std::abs(ax - left) >= std::abs(ax - right) ? left : right;
    const int step = ax >= bx ? 1 : -1;
    for (int x = bx;; x += step) {
      int a = LineRow(bx, top, ax, ay, x), b = LineRow(bx, bottom, ax, ay, x);
      if (x == bx) a = top, b = bottom;
      if (a > b) std::swap(a, b);
      out->push_back({x, std::max(a, top), std::min(b, bottom)});
      if (x == ax) break;
    }
    return;
  }
  const int by = std::abs(ay - top) >= std::abs(ay - bottom) ? top : bottom;
  for (int x = left; x <= right; x++) {
    int edge;
    if (x == ax) {
      edge = ay;
    } else if (x < ax) {
      edge = LineRow(left, by, ax, ay, x);
    } else {
      edge = LineRow(right, by, ax, ay, x);
    }
    edge = std::clamp(edge, top, bottom);
    out->push_back({x, std::min(by, edge), std::max(by, edge)});
  }
}

void DrawMask(BmpMem& mask, const PieceShape& piece, bool clear_first) {
  std::vector<uint8_t> bytes;
  std::vector<PixelSpan> spans;
  MaskGrid grid(&bytes, piece.outline, clear_first ? MaskGrid::kOut : MaskGrid::kUntouched);
  RenderMask(grid, piece, &spans);
  WriteGrid(mask, grid);
}

int SegmentLevel(int x0, int y0, int x1, int y1, int base) {
  const int a = static_cast<int>(std::atan2(y0 - y1, x1 - x0) * -128.0 / std::numbers::pi);
  const int t = ((base - a + 256) % 256 + 96) % 256;
  int level = t >= 128 ? 2 * (256 - t) : 2 * t;
  level = level <= 128 ? std::min(level, 64) : std::max(level, 192);
  return std::min(level, 255);
}

uint32_t BevelPixel(uint32_t pixel, int level, BevelMode mode) {
  if (mode == kBevelGrey) return gfx::MakePixel(level, level, level);
  if (mode != kBevelTinted) return pixel;
  int c[3] = {gfx::RedOf(pixel), gfx::GreenOf(pixel), gfx::BlueOf(pixel)};
  // A dark pixel is lifted towards grey first, or its highlight would not show.
  const int sum = c[0] + c[1] + c[2];
  if (sum < 192) {
    for (int& v : c) v += (192 - sum) / 3;
  }
  for (int& v : c) v = std::min(255, v * level / 128);
  return gfx::MakePixel(c[0], c[1], c[2]);
}

void DrawBevel(BmpMem& image, const BmpMem& mask, const PieceShape& piece, int direction,
               BevelMode mode) {
  std::vector<uint8_t> bytes;
  MaskGrid grid(&bytes, piece.outline, MaskGrid::kUntouched);
  const Rect& box = piece.outline;
  for (int y = box.y; y < box.Bottom(); y++) {
    for (int x = box.x; x < box.Right(); x++) {
      if (MaskInside(mask, x, y)) grid.Set(x, y, MaskGrid::kIn);
    }
  }
  DrawBevels(image, grid, piece, 1 << (direction & 3), mode);
}

namespace {

// Lays slots out in shelves: tallest first, left to right, each shelf as tall as its first
// slot, in a sheet of the given width. Answers the sheet's height.
int PackShelves(const std::vector<int>& order, const std::vector<Point>& sizes, int width,
                std::vector<Point>* at) {
  int x = 0, y = 0, shelf = 0;
  for (int i : order) {
    const Point s = sizes[i];
    if (x > 0 && x + s.x > width) {
      y += shelf;
      x = 0;
      shelf = 0;
    }
    if (at != nullptr) (*at)[i] = Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    x += s.x;
    shelf = std::max<int>(shelf, s.y);
  }
  return y + shelf;
}

}  // namespace

Status PieceSheets::Build(const CutResult& cut, const BmpMem* picture, bool no_rotate,
                          BevelMode bevel, bool as_cut) {
  const int n = static_cast<int>(cut.pieces.size());
  no_rotate_ = no_rotate;
  // Each piece gets a slot of its own outline's size; a piece that may turn gets the square
  // that holds it in every rotation.
  std::vector<Point> sizes(static_cast<size_t>(n));
  max_outline_ = 0;
  int64_t area = 0;
  int widest = 1;
  for (int i = 0; i < n; i++) {
    const Rect& o = cut.pieces[i].outline;
    const int side = std::max(o.w, o.h);
    max_outline_ = std::max(max_outline_, side);
    sizes[i] =
        no_rotate ? Point{o.w, o.h} : Point{static_cast<int16_t>(side), static_cast<int16_t>(side)};
    area += int64_t{sizes[i].x} * sizes[i].y;
    widest = std::max<int>(widest, sizes[i].x);
  }
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return sizes[a].y > sizes[b].y; });
  // A near-square sheet; a few widths around it are tried and the smallest sheet is kept.
  const int base = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area))));
  width_ = height_ = 0;
  int64_t best = -1;
  for (int percent : {100, 105, 110, 120, 135}) {
    const int w = std::max(widest, static_cast<int>(int64_t{base} * percent / 100));
    const int h = PackShelves(order, sizes, w, nullptr);
    if (best < 0 || int64_t{w} * h < best) best = int64_t{w} * h, width_ = w, height_ = h;
  }
  std::vector<Point> slots(static_cast<size_t>(n));
  height_ = PackShelves(order, sizes, width_, &slots);
  image_.reset();
  mask_.reset();
  if (width_ > 32767 || height_ > 32767) {
    return Status::Format(kErrSheetMemory, "sheets of %d x %d pixels", width_, height_);
  }
  // The image is a colour bitmap, black when new. The mask needs one bit per pixel (the drawing
  // layer ANDs a 1-bit bitmap onto colour ones as black and white); when that form cannot be
  // made, the colour form is tried once.
  image_ = std::make_unique<BmpMem>(nullptr, width_, height_);
  mask_ = std::make_unique<BmpMem>(nullptr, width_, height_, true);
  if (!mask_->Ok()) mask_ = std::make_unique<BmpMem>(nullptr, width_, height_);
  if (!image_->Ok() || !mask_->Ok() || image_->IsMono()) {
    image_.reset();
    mask_.reset();
    return Status::Format(kErrSheetMemory, "sheets of %d x %d pixels", width_, height_);
  }
  mask_->Surface()->Fill(kMaskOutside);
  DiscardDraws(1);  // the draw that has always gone with choosing the bevel

  pieces_.assign(static_cast<size_t>(n), PieceShape());
  home_.assign(static_cast<size_t>(n), PieceShape());
  offsets_.assign(static_cast<size_t>(n), Point());
  seams_.clear();
  picture_ = picture != nullptr && picture->Ok() && !picture->IsMono() ? picture : nullptr;
  picture_w_ = cut.width;
  picture_h_ = cut.height;
  bevel_ = bevel;
  std::vector<PieceShape> shapes(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) shapes[i] = PieceShape::FromCut(cut, i);
  ShareCorners(cut, &shapes);
  for (int i = 0; i < n; i++) {
    PieceShape p = shapes[i];
    p.rotation = 0;
    const int dx = slots[i].x - p.outline.x;
    const int dy = slots[i].y - p.outline.y;
    p.Move(dx, dy);
    home_[i] = pieces_[i] = p;
    if (as_cut && cut.pieces[i].rotation != 0) pieces_[i] = p.Turned(cut.pieces[i].rotation);
    offsets_[i] = Point{static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
    DrawPiece(i);
  }
  return Status();
}

void PieceSheets::TurnAsCut(const CutResult& cut) {
  for (int i = 0; i < Count(); i++) {
    if (cut.pieces[i].rotation != pieces_[i].rotation) {
      Turn(i, (cut.pieces[i].rotation - pieces_[i].rotation) & 3);
    }
  }
}

bool PieceSheets::Turn(int n, int quarter_turns) {
  const int k = quarter_turns & 3;
  if (k == 0) return true;
  // A turned piece would overrun a slot cut to the piece's own width and height.
  if (no_rotate_) return false;
  const PieceShape before = pieces_[n];
  FillRect(*image_, before.outline, 0);
  for (int y = before.outline.y; y < before.outline.Bottom(); y++) {
    MaskRun(*mask_, y, before.outline.x, before.outline.Right(), false);
  }
  pieces_[n] = home_[n].Turned((before.rotation + k) & 3);
  DrawPiece(n);
  return true;
}

void PieceSheets::CopyRun(uint32_t* dst, int count, int px, int py, int sx, int sy) const {
  const int lx = px + (count - 1) * sx, ly = py + (count - 1) * sy;
  if (picture_ != nullptr && std::min(px, lx) >= 0 && std::min(py, ly) >= 0 &&
      std::max(px, lx) < picture_->Width() && std::max(py, ly) < picture_->Height()) {
    if (sy == 0) {
      const uint32_t* src = picture_->Row32(py);
      if (sx == 1) {
        for (int i = 0; i < count; i++) dst[i] = src[px + i] & 0xFFFFFF;
      } else {
        for (int i = 0; i < count; i++) dst[i] = src[px - i] & 0xFFFFFF;
      }
    } else {
      for (int i = 0; i < count; i++) dst[i] = picture_->Row32(py + i * sy)[px] & 0xFFFFFF;
    }
    return;
  }
  for (int i = 0; i < count; i++, px += sx, py += sy) {
    if (picture_ != nullptr && px >= 0 && py >= 0 && px < picture_->Width() &&
        py < picture_->Height()) {
      dst[i] = picture_->Row32(py)[px] & 0xFFFFFF;
    } else {
      // No picture: a gradient, so that every piece's place still shows.
      dst[i] = gfx::MakePixel(px * 255 / std::max(1, picture_w_),
                              py * 255 / std::max(1, picture_h_), 160);
    }
  }
}

void PieceSheets::DrawPiece(int n) {
  const PieceShape& p = pieces_[n];
  MaskGrid grid(&grid_bytes_, p.outline, MaskGrid::kUntouched);
  RenderMask(grid, p, &spans_);
  WriteGrid(*mask_, grid);

  // Sheet to picture: back through the turns to the home position, then by the slot's offset.
  // The map is a rotation and a move, so three points give it.
  const Point off = offsets_[n];
  const int ox = p.outline.x, oy = p.outline.y;
  auto home = [&](int x, int y) {
    int hx = x, hy = y, w = p.outline.w;
    for (int t = 0; t < p.rotation; t++) {
      const int px = ox + (hy - oy), py = oy + w - 1 - (hx - ox);
      w = w == p.outline.w ? p.outline.h : p.outline.w;
      hx = px, hy = py;
    }
    return Point{static_cast<int16_t>(hx - off.x), static_cast<int16_t>(hy - off.y)};
  };
  const Point at = home(ox, oy), right = home(ox + 1, oy), down = home(ox, oy + 1);
  const int xdx = right.x - at.x, xdy = right.y - at.y;
  const int ydx = down.x - at.x, ydy = down.y - at.y;
  for (int y = oy; y < p.outline.Bottom(); y++) {
    const uint8_t* m = grid.Row(y);
    uint32_t* dst = image_->Row32(y) + ox;
    const int ry = y - oy;
    for (int x = 0; x < grid.W();) {
      if (m[x] != MaskGrid::kIn) {
        x = RunEnd(m, x + 1, grid.W(), m[x]);
        continue;
      }
      const int e = RunEnd(m, x + 1, grid.W(), MaskGrid::kIn);
      CopyRun(dst + x, e - x, at.x + x * xdx + ry * ydx, at.y + x * xdy + ry * ydy, xdx, xdy);
      x = e;
    }
  }
  // Board directions of the seams: own side k faces direction k + rotation.
  const unsigned seams = Seams(n);
  const unsigned plain = ((seams << p.rotation) | (seams >> (4 - p.rotation))) & 0x0F;
  DrawBevels(*image_, grid, p, 0x0F & ~plain, bevel_);
}

void PieceSheets::SetSeams(int n, uint8_t own_sides) {
  if (bevel_ != kBevelGrey || n < 0 || n >= Count()) return;
  own_sides &= 0x0F;
  if (seams_.empty()) seams_.assign(pieces_.size(), 0);
  if (seams_[n] == own_sides) return;
  seams_[n] = own_sides;
  DrawPiece(n);
}

uint32_t PieceSheets::MaskPixel(int x, int y) const {
  if (!mask_) return kMaskOutside;
  return MaskInside(*mask_, x, y) ? kMaskInside : kMaskOutside;
}
