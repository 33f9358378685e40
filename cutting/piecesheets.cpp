#include "cutting/piecesheets.h"

#include <algorithm>
#include <array>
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

// The part of a shape that a side may paint, as an inclusive box.
struct Clip {
  int x0, y0, x1, y1;
};

// A shape sticking out paints only beyond the cell; one cutting in paints only inside it. The
// cell's own border row is left to the blanks: where a blank of another side cuts into the
// corner, the neighbour owns those pixels, and a tab painting the row again would give them to
// two pieces.
Clip SideClip(const Rect& cell, int direction, bool out, int width, int height) {
  Clip c{0, 0, width - 1, height - 1};
  const int right = cell.Right() - 1, bottom = cell.Bottom() - 1;
  switch (direction) {
    case 0:
      if (out) {
        c.x1 = cell.x - 1;
      } else {
        c.x0 = cell.x;
      }
      break;
    case 1:
      if (out) {
        c.y1 = cell.y - 1;
      } else {
        c.y0 = cell.y;
      }
      break;
    case 2:
      if (out) {
        c.x0 = right + 1;
      } else {
        c.x1 = right;
      }
      break;
    default:
      if (out) {
        c.y0 = bottom + 1;
      } else {
        c.y1 = bottom;
      }
      break;
  }
  return c;
}

void PaintSpans(BmpMem& bmp, const std::vector<PixelSpan>& spans, bool rows, const Clip& clip,
                uint32_t colour) {
  for (const PixelSpan& s : spans) {
    if (rows) {
      // x is the row, y0 ... y1 the columns.
      if (s.x < clip.y0 || s.x > clip.y1) continue;
      const int a = std::max(s.y0, clip.x0), b = std::min(s.y1, clip.x1);
      if (a <= b) std::fill(bmp.Row32(s.x) + a, bmp.Row32(s.x) + b + 1, colour);
      continue;
    }
    if (s.x < clip.x0 || s.x > clip.x1) continue;
    const int a = std::max(s.y0, clip.y0), b = std::min(s.y1, clip.y1);
    for (int y = a; y <= b; y++) bmp.Row32(y)[s.x] = colour;
  }
}

bool Inside(const BmpMem& mask, const Rect& box, int x, int y) {
  if (!box.Contains(x, y)) return false;
  return (mask.Row32(y)[x] & 0xFFFFFF) == kMaskInside;
}

// The board direction a border pixel of the piece belongs to: the tab it lies in, else the
// nearest side of the cell.
int DirectionOf(const Rect& cell, int x, int y) {
  if (x < cell.x) return 0;
  if (x >= cell.Right()) return 2;
  if (y < cell.y) return 1;
  if (y >= cell.Bottom()) return 3;
  const int d[4] = {x - cell.x, y - cell.y, cell.Right() - 1 - x, cell.Bottom() - 1 - y};
  return static_cast<int>(std::min_element(d, d + 4) - d);
}

// Shades the border pixels of the directions in the bit set.
void DrawBevels(BmpMem& image, const BmpMem& mask, const PieceShape& piece, int directions,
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
  const Rect& box = piece.outline;
  const int x0 = std::max<int>(box.x, 0), x1 = std::min(box.Right(), mask.Width());
  const int y0 = std::max<int>(box.y, 0), y1 = std::min(box.Bottom(), mask.Height());
  for (int y = y0; y < y1; y++) {
    for (int x = x0; x < x1; x++) {
      if (!Inside(mask, box, x, y)) continue;
      const bool l = !Inside(mask, box, x - 1, y), r = !Inside(mask, box, x + 1, y);
      const bool u = !Inside(mask, box, x, y - 1), d = !Inside(mask, box, x, y + 1);
      if (!(l || r || u || d)) continue;
      if (!(directions & (1 << DirectionOf(piece.cell, x, y)))) continue;
      // The outward normal from the outside neighbours, diagonals included for smooth curves.
      int nx = r - l, ny = d - u;
      for (int dy = -1; dy <= 1; dy += 2) {
        for (int dx = -1; dx <= 1; dx += 2) {
          if (!Inside(mask, box, x + dx, y + dy)) nx += dx, ny += dy;
        }
      }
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
  const int cx = static_cast<int>(x0 + a), cy = static_cast<int>(y0 + b);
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
  double s;
  if (dy % 2 != 0) {
    s = static_cast<double>(dy + (dy > 0 ? 1 : -1)) / (dx + (dx > 0 ? 1 : -1));
  } else {
    s = static_cast<double>(dy) / dx;
  }
  return static_cast<int>(std::round((x - x0) * s + y0));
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
  if (clear_first) FillRect(mask, piece.outline, kMaskOutside);
  FillRect(mask, piece.cell, kMaskInside);
  std::vector<PixelSpan> spans;
  for (int i = 0; i < 4; i++) {
    const int own = (i - piece.rotation) & 3;
    const PieceShape::Side& side = piece.side[own];
    if (side.sense == 0) continue;
    bool rows = false;
    piece.SidePixels(own, i, &spans, &rows);
    const bool out = side.sense > 0;
    const Clip clip = SideClip(piece.cell, i, out, mask.Width(), mask.Height());
    PaintSpans(mask, spans, rows, clip, out ? kMaskInside : kMaskOutside);
  }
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
  DrawBevels(image, mask, piece, 1 << (direction & 3), mode);
}

Status PieceSheets::Build(const CutResult& cut, const BmpMem* picture, bool no_rotate,
                          BevelMode bevel, bool as_cut) {
  const int n = static_cast<int>(cut.pieces.size());
  std::vector<int> column_w(static_cast<size_t>(cut.columns), 0);
  std::vector<int> row_h(static_cast<size_t>(cut.rows), 0);
  max_outline_ = 0;
  for (int i = 0; i < n; i++) {
    const Rect& o = cut.pieces[i].outline;
    const int side = std::max(o.w, o.h);
    max_outline_ = std::max(max_outline_, side);
    int& cw = column_w[i % cut.columns];
    int& rh = row_h[i / cut.columns];
    cw = std::max<int>(cw, no_rotate ? o.w : side);
    rh = std::max<int>(rh, no_rotate ? o.h : side);
  }
  std::vector<int> slot_x(column_w.size() + 1, 0), slot_y(row_h.size() + 1, 0);
  for (size_t c = 0; c < column_w.size(); c++) slot_x[c + 1] = slot_x[c] + column_w[c];
  for (size_t r = 0; r < row_h.size(); r++) slot_y[r + 1] = slot_y[r] + row_h[r];
  width_ = slot_x.back();
  height_ = slot_y.back();
  image_.reset();
  mask_.reset();
  if (width_ > 32767 || height_ > 32767) {
    return Status::Format(kErrSheetMemory, "sheets of %d x %d pixels", width_, height_);
  }
  image_ = std::make_unique<BmpMem>(nullptr, width_, height_);
  mask_ = std::make_unique<BmpMem>(nullptr, width_, height_);
  if (!image_->Ok() || !mask_->Ok() || image_->IsMono() || mask_->IsMono()) {
    image_.reset();
    mask_.reset();
    return Status::Format(kErrSheetMemory, "sheets of %d x %d pixels", width_, height_);
  }
  // A new bitmap is black already; the mask turns white in one pass over its bytes (the byte
  // above the colour is not part of it).
  for (int y = 0; y < height_; y++) {
    std::memset(mask_->Row32(y), 0xFF, static_cast<size_t>(width_) * 4);
  }
  Rand(10);  // the draw that has always gone with choosing the bevel

  pieces_.assign(static_cast<size_t>(n), PieceShape());
  home_.assign(static_cast<size_t>(n), PieceShape());
  offsets_.assign(static_cast<size_t>(n), Point());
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
    const int dx = slot_x[i % cut.columns] - p.outline.x;
    const int dy = slot_y[i / cut.columns] - p.outline.y;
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

void PieceSheets::Turn(int n, int quarter_turns) {
  const int k = quarter_turns & 3;
  if (k == 0) return;
  const PieceShape before = pieces_[n];
  FillRect(*image_, before.outline, 0);
  FillRect(*mask_, before.outline, kMaskOutside);
  pieces_[n] = home_[n].Turned((before.rotation + k) & 3);
  DrawPiece(n);
}

void PieceSheets::DrawPiece(int n) {
  const PieceShape& p = pieces_[n];
  DrawMask(*mask_, p, false);
  const Point off = offsets_[n];
  const int ox = p.outline.x, oy = p.outline.y;
  for (int y = oy; y < p.outline.Bottom(); y++) {
    const uint32_t* m = mask_->Row32(y);
    uint32_t* dst = image_->Row32(y);
    for (int x = ox; x < p.outline.Right(); x++) {
      if ((m[x] & 0xFFFFFF) != kMaskInside) continue;
      // Back through the turns to the home position, then to the picture.
      int hx = x, hy = y, w = p.outline.w;
      for (int t = 0; t < p.rotation; t++) {
        const int px = ox + (hy - oy), py = oy + w - 1 - (hx - ox);
        w = w == p.outline.w ? p.outline.h : p.outline.w;
        hx = px, hy = py;
      }
      const int px = hx - off.x, py = hy - off.y;
      if (picture_ != nullptr && px >= 0 && py >= 0 && px < picture_->Width() &&
          py < picture_->Height()) {
        dst[x] = picture_->Row32(py)[px] & 0xFFFFFF;
      } else {
        // No picture: a gradient, so that every piece's place still shows.
        dst[x] = gfx::MakePixel(px * 255 / std::max(1, picture_w_),
                                py * 255 / std::max(1, picture_h_), 160);
      }
    }
  }
  DrawBevels(*image_, *mask_, p, 0x0F, bevel_);
}

uint32_t PieceSheets::MaskPixel(int x, int y) const {
  if (!mask_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kMaskOutside;
  return mask_->Row32(y)[x] & 0xFFFFFF;
}
