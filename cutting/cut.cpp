#include "cutting/cut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cutting/cutstyles.h"
#include "cutting/picklist.h"
#include "cutting/random.h"

Rect IRect::ToRect() const {
  return Rect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(W()),
              static_cast<int16_t>(H())};
}

namespace {

constexpr int kMaxCoord = 32767;

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

int Odd(int v) {
  return v % 2 == 0 ? v - 1 : v;
}
int RoundInt(double v) {
  return static_cast<int>(std::round(v));
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  int x0 = std::min<int>(a.x, b.x), y0 = std::min<int>(a.y, b.y);
  int x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
  return MakeRect(x0, y0, x1 - x0, y1 - y0);
}

// Keeps a shape within reach of the two pieces its side separates. Shapes made for ordinary
// cells always fit; a tab whose length follows the cell's other dimension can, on cells far from
// square (or only a few pixels across), reach through the whole cell it points into, and then a
// third piece would lose pixels to it or two tabs would claim the same ones. Such a tab is cut
// back to half the depth of the cell it points into (as deep as a tab from the far side may come
// the other way); along the border every shape stays within the owner's row or column. A pointed
// tab's tip moves with the edge it lies on. Answers false when nothing of the shape is left.
bool MendShape(CutResult* cut, int piece, int side, int sense, int edge_style, Rect* rect,
               Point* anchor) {
  const Rect& a = cut->pieces[piece].cell;
  const Rect& b = cut->pieces[cut->pieces[piece].neighbour[side]].cell;
  const IRect r(*rect);
  if (r.Empty()) {
    // A Debris blank narrowed beside another on a cell twice as tall as wide, or any shape on
    // a cell a pixel or two across.
    cut->mended++;
    return false;
  }
  IRect m = r;
  const IRect into(sense > 0 ? b : a);
  switch (sense > 0 ? side : (side + 2) % 4) {
    case 0:
      if (m.x0 <= into.x0) m.x0 = into.x1 - into.W() / 2;
      break;
    case 1:
      if (m.y0 <= into.y0) m.y0 = into.y1 - into.H() / 2;
      break;
    case 2:
      if (m.x1 >= into.x1) m.x1 = into.x0 + into.W() / 2;
      break;
    default:
      if (m.y1 >= into.y1) m.y1 = into.y0 + into.H() / 2;
      break;
  }
  if (side == 0 || side == 2) {
    m.x0 = std::max(m.x0, std::min<int>(a.x, b.x));
    m.x1 = std::min(m.x1, std::max(a.Right(), b.Right()));
    m.y0 = std::max<int>(m.y0, a.y);
    m.y1 = std::min(m.y1, a.Bottom());
  } else {
    m.y0 = std::max(m.y0, std::min<int>(a.y, b.y));
    m.y1 = std::min(m.y1, std::max(a.Bottom(), b.Bottom()));
    m.x0 = std::max<int>(m.x0, a.x);
    m.x1 = std::min(m.x1, a.Right());
  }
  if (m.x0 == r.x0 && m.x1 == r.x1 && m.y0 == r.y0 && m.y1 == r.y1) return true;
  cut->mended++;
  if (m.Empty()) return false;
  *rect = m.ToRect();
  if (edge_style == kEdgePoint) {
    anchor->x = static_cast<int16_t>(std::clamp<int>(anchor->x, m.x0, m.x1 - 1));
    anchor->y = static_cast<int16_t>(std::clamp<int>(anchor->y, m.y0, m.y1 - 1));
  }
  return true;
}

void AssignRotations(const CutParams& params, CutResult* cut) {
  const int n = static_cast<int>(cut->pieces.size());
  const bool restoring = params.restoring;
  const int maker = restoring ? params.maker_version : kMakerVersion;
  if (!params.no_rotate) {
    for (CutPiece& p : cut->pieces) {
      if (!restoring) {
        p.rotation = static_cast<uint8_t>(1 + Rand(3));
      } else if (maker > 103 || n < 180) {
        DiscardDraws(1);
      } else if (Rand(10) < 7) {
        DiscardDraws(1);
      }
    }
  }
  // About a quarter of the pieces start upright, never two grid neighbours by one pick. Games
  // made before version 104 did not draw these.
  if (restoring && maker <= 103) return;
  int target = n / 4;
  if (target == 0) target = Rand(n) == 0 ? 1 : 0;
  if (target <= 0) return;
  PickList candidates(n);
  int picks = 0;
  while (candidates.Size() > 0) {
    int p = candidates.At(Rand(candidates.Size()));
    if (!restoring) cut->pieces[p].rotation = 0;
    for (int s = 0; s < 4; s++) {
      int nb = cut->pieces[p].neighbour[s];
      if (nb >= 0) candidates.Remove(nb);
    }
    if (++picks == target) break;
  }
}

// The edge of a candidate tab that lies on the cell border cannot be trimmed away.
void BorderEdges(int side, int sense, bool* x0, bool* x1, bool* y0, bool* y1) {
  *x0 = *x1 = *y0 = *y1 = false;
  bool out = sense >= 0;
  switch (side) {
    case 0:
      (out ? *x1 : *x0) = true;
      break;
    case 1:
      (out ? *y1 : *y0) = true;
      break;
    case 2:
      (out ? *x0 : *x1) = true;
      break;
    default:
      (out ? *y0 : *y1) = true;
      break;
  }
}

}  // namespace

Status LayGrid(int width, int height, int columns, int rows, CutResult* cut) {
  if (width < 1 || height < 1 || width > kMaxCoord || height > kMaxCoord || columns < 1 ||
      rows < 1 || columns > width || rows > height ||
      static_cast<long>(columns) * rows > kMaxCoord) {
    return Status::Format(kErrSystem, "CutPieces: %d x %d pieces on %d x %d pixels", columns, rows,
                          width, height);
  }
  cut->width = width;
  cut->height = height;
  cut->columns = columns;
  cut->rows = rows;
  cut->edges.clear();
  cut->mended = 0;
  cut->pieces.assign(static_cast<size_t>(columns) * rows, CutPiece());
  const double cw = static_cast<double>(width) / columns;
  const double rh = static_cast<double>(height) / rows;
  cut->cell_width = RoundInt(cw);
  cut->cell_height = RoundInt(rh);
  int y = 0;
  for (int r = 0; r < rows; r++) {
    int h = static_cast<int>((r + 1) * rh - y);
    // In floating point (r + 1) * rh can fall just short of the picture's height for the last
    // row (1920 pixels in 11 columns); the last row and column always end at the edge.
    if (r == rows - 1 || y + h > height) h = height - y;
    int x = 0;
    for (int c = 0; c < columns; c++) {
      int w = static_cast<int>((c + 1) * cw - x);
      if (c == columns - 1 || x + w > width) w = width - x;
      int n = r * columns + c;
      CutPiece& p = cut->pieces[n];
      p.cell = p.outline = MakeRect(x, y, w, h);
      p.neighbour[0] = static_cast<int16_t>(c > 0 ? n - 1 : -1);
      p.neighbour[1] = static_cast<int16_t>(r > 0 ? n - columns : -1);
      p.neighbour[2] = static_cast<int16_t>(c < columns - 1 ? n + 1 : -1);
      p.neighbour[3] = static_cast<int16_t>(r < rows - 1 ? n + columns : -1);
      x += w;
    }
    y += h;
  }
  return Status();
}

Status CutPieces(const CutParams& params, CutResult* cut) {
  Status st = LayGrid(params.width, params.height, params.columns, params.rows, cut);
  if (st.Failed()) return st;
  cut->style = params.style;
  cut->seed = RandSeed(params.seed);
  AssignRotations(params, cut);
  cut->maker_version = params.restoring ? params.maker_version : kMakerVersion;
  switch (params.style) {
    case kCutClassic:
      CutClassic(cut);
      break;
    case kCutStarry:
      CutStarry(cut);
      break;
    case kCutSteps:
      CutStepsOrSquares(cut, true);
      break;
    case kCutDebris:
      CutDebris(cut);
      break;
    case kCutSquares:
      CutStepsOrSquares(cut, false);
      break;
    default:
      break;  // Mosaic, and any unknown style, keeps the plain cells
  }
  return Status();
}

Rect ShapeRect(const Rect& cell, int side, int sense, int mode, double f0, double f1, int corner) {
  const int x = cell.x, y = cell.y, w = cell.w, h = cell.h;
  int m = h, p = w, l = w / 2, t = h / 2, oh = 0, ow = 0;
  if (mode & (kShapeHalfLength | kShapeFullLength)) {
    int u = 0;
    double v;
    if (f0 < 0) {
      u = static_cast<int>(-2 * f0);
      v = 1.0;
    } else {
      v = f0;
      if (f1 != f0) v = f0 + Rand(static_cast<int>((f1 - f0) * 100)) * 0.01;
    }
    if (mode & kShapeHalfLength) {
      m = Odd(RoundInt(h * v) - u);
      l = m / 2 + 1;
      p = Odd(RoundInt(w * v) - u);
      t = p / 2 + 1;
    } else {
      m = Odd(RoundInt(h * v));
      l = m;
      p = Odd(RoundInt(w * v));
      t = p;
    }
    oh = static_cast<int>((h - m) * 0.5);
    ow = static_cast<int>((w - p) * 0.5);
  }
  if (mode & kShapeCornerCap) {
    l = (m + 1) / 2;
    t = (p + 1) / 2;
    if (t > h / 2) {
      int e = t - h / 2;
      p -= 2 * e;
      t = h / 2;
      ow = (corner == 0 || corner == 3) ? 0 : 2 * e;
    }
  }
  const bool out = sense >= 0;
  switch (side) {
    case 0:
      return MakeRect(out ? x - l + 1 : x, y + oh, l, m);
    case 1:
      return MakeRect(x + ow, out ? y - t + 1 : y, p, t);
    case 2:
      return MakeRect(out ? x + w - 1 : x + w - l, y + oh, l, m);
    default:
      return MakeRect(x + ow, out ? y + h - 1 : y + h - t, p, t);
  }
}

Point TipPoint(const Rect& r, int side, int sense) {
  int dir = sense > 0 ? side : (side + 2) % 4;
  int x, y;
  switch (dir) {
    case 0:
      x = r.x, y = r.y + r.h / 2;
      break;
    case 1:
      x = r.x + r.w / 2, y = r.y;
      break;
    case 2:
      x = r.x + r.w - 1, y = r.y + r.h / 2;
      break;
    default:
      x = r.x + r.w / 2, y = r.y + r.h - 1;
      break;
  }
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

Point Corner(const Rect& r, int corner) {
  int x = (corner == 1 || corner == 2) ? r.x + r.w - 1 : r.x;
  int y = (corner >= 2) ? r.y + r.h - 1 : r.y;
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

bool AddSideShape(CutResult* cut, int piece, int side, int sense, Rect rect, Point anchor,
                  int edge_style) {
  if (cut->pieces[piece].HasShape(side)) return false;
  const int nb = cut->pieces[piece].neighbour[side];
  if (nb < 0) return false;
  if (!MendShape(cut, piece, side, sense, edge_style, &rect, &anchor)) return false;
  const int opposite = (side + 2) % 4;
  auto store = [&](int n, int s, int sn) {
    CutPiece& p = cut->pieces[n];
    p.edge[s] = static_cast<int16_t>(cut->edges.size());
    cut->edges.push_back(rect);
    p.sense[s] = static_cast<int8_t>(sn);
    p.anchor[s] = anchor;
    p.style[s] = static_cast<uint8_t>(edge_style);
    if (sn > 0) p.outline = Union(p.outline, rect);
  };
  store(piece, side, sense);
  store(nb, opposite, -sense);
  return true;
}

bool FitsBeside(const CutResult& cut, int piece, int side, int sense, Rect* rect, bool steps) {
  const int margin = std::max(2, (cut.cell_width + cut.cell_height / 2) / 8);
  bool fix_x0, fix_x1, fix_y0, fix_y1;
  BorderEdges(side, sense, &fix_x0, &fix_x1, &fix_y0, &fix_y1);
  IRect cand(*rect);
  bool conflict = false;
  const int targets[2] = {piece, cut.pieces[piece].neighbour[side]};
  for (int target : targets) {
    if (target < 0) continue;
    const CutPiece& tp = cut.pieces[target];
    for (int s = 0; s < 4; s++) {
      if (!tp.HasShape(s)) continue;
      int m = margin;
      if (!steps && target == piece && tp.sense[s] != sense) m = 2;
      const IRect g = IRect(cut.edges[tp.edge[s]]).Grown(m);
      if (!cand.Intersects(g)) continue;
      conflict = true;
      // Pull back the edges that lie inside the grown shape, once across and once along.
      IRect tx = cand, ty = cand;
      if (!fix_x0 && cand.x0 >= g.x0 && cand.x0 < g.x1) tx.x0 = g.x1;
      if (!fix_x1 && cand.x1 - 1 >= g.x0 && cand.x1 - 1 < g.x1) tx.x1 = g.x0;
      if (!fix_y0 && cand.y0 >= g.y0 && cand.y0 < g.y1) ty.y0 = g.y1;
      if (!fix_y1 && cand.y1 - 1 >= g.y0 && cand.y1 - 1 < g.y1) ty.y1 = g.y0;
      bool ok_x = !tx.Empty() && !tx.Intersects(g);
      bool ok_y = !ty.Empty() && !ty.Intersects(g);
      long area_x = ok_x ? static_cast<long>(tx.W()) * tx.H() : -1;
      long area_y = ok_y ? static_cast<long>(ty.W()) * ty.H() : -1;
      if (!ok_x && !ok_y) {
        cand.x1 = cand.x0;
        cand.y1 = cand.y0;
      } else {
        cand = area_x >= area_y ? tx : ty;
      }
    }
  }
  *rect = cand.ToRect();
  return conflict;
}

std::string DumpCut(const CutResult& cut) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "cut %d %d %d %d %d %u %d\n", cut.width, cut.height, cut.columns,
                cut.rows, cut.style, cut.seed, cut.maker_version);
  out += line;
  for (size_t n = 0; n < cut.pieces.size(); n++) {
    const CutPiece& p = cut.pieces[n];
    std::snprintf(line, sizeof line, "cell %zu %d %d %d %d\nrot %zu %d\n", n, p.cell.x, p.cell.y,
                  p.cell.w, p.cell.h, n, p.rotation);
    out += line;
  }
  for (size_t n = 0; n < cut.pieces.size(); n++) {
    const CutPiece& p = cut.pieces[n];
    for (int s = 0; s < 4; s++) {
      if (!p.HasShape(s)) continue;
      const Rect& r = cut.edges[p.edge[s]];
      std::snprintf(line, sizeof line, "side %zu %d %d %d %d %d %d %d %d %d\n", n, s, p.sense[s],
                    r.x, r.y, r.w, r.h, p.anchor[s].x, p.anchor[s].y, p.style[s]);
      out += line;
    }
  }
  return out;
}
