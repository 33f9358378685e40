#include "options/printlayout.h"

#include <algorithm>
#include <cmath>

namespace {

double ClampZoom(double zoom, double max_zoom) {
  if (!(zoom >= kMinZoom)) zoom = kMinZoom;  // also NaN
  return std::min(zoom, std::max(kMinZoom, max_zoom));
}

}  // namespace

SheetLayout LayOutSheets(const SheetInput& in, double zoom) {
  SheetLayout l;
  const int n = static_cast<int>(in.outlines.size());
  const int w = std::max(1, in.usable_w), h = std::max(1, in.usable_h);
  int largest = 0;
  for (const gfx::Pt& p : in.outlines) largest = std::max({largest, p.x, p.y});
  // A star's tabs reach further than half a piece: the cell must hold the largest outline.
  l.cell_board = std::max({2 * in.piece_side, largest, 1});
  // The largest cell with which every piece fits one page: for k columns the cell can be no
  // wider than w / k, and the ceil(n / k) rows it then needs must fit the height.
  const int side = std::min(w, h);
  int best = 0;
  if (n <= 1) {
    best = side;
  } else {
    for (int k = 1; k <= n; k++) {
      const int rows = (n + k - 1) / k;
      best = std::max(best, std::min(w / k, h / rows));
      if (w / k == 0) break;
    }
  }
  l.best_cell = std::max(1, best);
  l.max_zoom = 100.0 * side / l.best_cell;
  l.zoom = ClampZoom(zoom, l.max_zoom);
  l.cell = std::clamp(static_cast<int>(std::floor(l.best_cell * l.zoom / 100.0 + 1e-9)), 1, side);
  l.columns = std::max(1, w / l.cell);
  l.rows_per_page = std::max(1, h / l.cell);
  const double s = l.Scale();
  l.places.resize(n);
  l.page_of.resize(n);
  for (int i = 0; i < n; i++) {
    const int row = i / l.columns, col = i % l.columns;
    const int page = row / l.rows_per_page;
    const int page_row = row % l.rows_per_page;
    // Each outline is centred in its cell, so even the largest stays inside it.
    const int ox = static_cast<int>(std::lround((l.cell_board - in.outlines[i].x) * s / 2));
    const int oy = static_cast<int>(std::lround((l.cell_board - in.outlines[i].y) * s / 2));
    l.places[i] = {col * l.cell + ox, page_row * l.cell + oy};
    l.page_of[i] = page;
    if (static_cast<int>(l.page_starts.size()) <= page) l.page_starts.push_back(i);
  }
  l.pages = std::max(1, static_cast<int>(l.page_starts.size()));
  return l;
}

namespace {

struct Block {
  int w = 0, h = 0;
};

Block BlockAt(const PictureInput& in, double scale, double zoom) {
  const double u = in.base_scale * zoom / 100.0;  // output pixels per unit
  const int frame = in.frame ? static_cast<int>(std::lround(kFrameUnits * u)) : 0;
  Block b;
  b.w = static_cast<int>(std::lround(in.picture_w * scale)) + 2 * frame;
  b.h = static_cast<int>(std::lround(in.picture_h * scale)) + 2 * frame;
  if (in.caption && in.caption_h > 0) {
    b.h += static_cast<int>(std::lround(kCaptionGapUnits * u + in.caption_h * zoom / 100.0));
  }
  return b;
}

}  // namespace

PictureLayout LayOutPicture(const PictureInput& in, double zoom) {
  PictureLayout l;
  l.zoom = ClampZoom(zoom, kMaxZoomTyped);
  l.scale = in.base_scale * l.zoom / 100.0;
  const double u = l.scale;
  l.frame_w = in.frame ? static_cast<int>(std::lround(kFrameUnits * u)) : 0;
  l.edge_w = in.edge ? std::max(1, static_cast<int>(std::lround(kEdgeUnits * u))) : 0;
  const Block b = BlockAt(in, l.scale, l.zoom);
  const int x0 = std::max(0, (in.usable_w - b.w) / 2);
  const int pw = static_cast<int>(std::lround(in.picture_w * l.scale));
  const int ph = static_cast<int>(std::lround(in.picture_h * l.scale));
  l.frame = gfx::Box::Xywh(x0, 0, pw + 2 * l.frame_w, ph + 2 * l.frame_w);
  l.picture = gfx::Box::Xywh(x0 + l.frame_w, l.frame_w, pw, ph);
  if (in.caption && in.caption_h > 0) {
    const int top = l.frame.b + static_cast<int>(std::lround(kCaptionGapUnits * u));
    const int ch = static_cast<int>(std::lround(in.caption_h * l.zoom / 100.0));
    l.caption = gfx::Box{l.frame.l, top, l.frame.r, top + ch};
  }
  return l;
}

double FitPictureZoom(const PictureInput& in) {
  // The block grows with the zoom; the largest whole percentage that fits is searched from the
  // proportional guess downwards, so rounding never lets it spill over.
  const Block b100 = BlockAt(in, in.base_scale, 100);
  if (b100.w <= 0 || b100.h <= 0) return 100;
  double z =
      std::floor(100.0 * std::min(double(in.usable_w) / b100.w, double(in.usable_h) / b100.h)) + 2;
  z = std::min(z, kMaxZoomTyped);
  while (z > kMinZoom) {
    const Block b = BlockAt(in, in.base_scale * z / 100.0, z);
    if (b.w <= in.usable_w && b.h <= in.usable_h) break;
    z -= 1;
  }
  return std::max(z, kMinZoom);
}

BoardLayout LayOutBoard(int usable_w, int usable_h, int board_w, int board_h, double zoom) {
  BoardLayout l;
  l.zoom = ClampZoom(zoom, kMaxZoomTyped);
  const double fit =
      std::min(double(usable_w) / std::max(1, board_w), double(usable_h) / std::max(1, board_h));
  l.scale = fit * l.zoom / 100.0;
  return l;
}
