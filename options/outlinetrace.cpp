#include "options/outlinetrace.h"

#include <cstdint>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "graphics/bmpmem.h"

namespace {

// Directions of an edge step: 0 right, 1 down, 2 left, 3 up.
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

}  // namespace

OutlineLoops TraceOutline(int w, int h, const std::function<bool(int x, int y)>& inside) {
  if (w <= 0 || h <= 0) return {};
  std::vector<uint8_t> in(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) in[static_cast<size_t>(y) * w + x] = inside(x, y) ? 1 : 0;
  }
  return TraceSet(w, h, in);
}

OutlineLoops TraceMask(const gfx::Surface& mask, int bx, int by, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  std::vector<uint8_t> in(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    uint8_t* out = in.data() + static_cast<size_t>(y) * w;
    if (mask.IsMono()) {
      const uint8_t* row = mask.Row1(by + y);
      for (int x = 0; x < w; x++) {
        const int sx = bx + x;
        out[x] = (row[sx >> 3] >> (7 - (sx & 7)) & 1) ? 0 : 1;
      }
    } else {
      const uint32_t* row = mask.Row32(by + y) + bx;
      for (int x = 0; x < w; x++) out[x] = (row[x] & 0xFFFFFF) == 0 ? 1 : 0;
    }
  }
  return TraceSet(w, h, in);
}

OutlineLoops TraceSet(int w, int h, const std::vector<uint8_t>& in) {
  OutlineLoops loops;
  if (w <= 0 || h <= 0 || in.size() < static_cast<size_t>(w) * h) return loops;
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && in[static_cast<size_t>(y) * w + x] != 0;
  };
  // Every border edge of the set, as a bit per direction at its start corner, with the set on
  // the right of the walk: a pixel's top edge runs right, its right edge down, and so on.
  const int cw = w + 1;
  std::vector<uint8_t> edges(static_cast<size_t>(cw) * (h + 1));
  auto bits = [&](int x, int y) -> uint8_t& { return edges[static_cast<size_t>(y) * cw + x]; };
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (!at(x, y)) continue;
      if (!at(x, y - 1)) bits(x, y) |= 1u << 0;
      if (!at(x + 1, y)) bits(x + 1, y) |= 1u << 1;
      if (!at(x, y + 1)) bits(x + 1, y + 1) |= 1u << 2;
      if (!at(x - 1, y)) bits(x, y + 1) |= 1u << 3;
    }
  }
  // Chains the edges into loops. Where two loops touch at a corner (pixels meeting only
  // diagonally), the walk turns right first, which keeps the set's parts apart.
  for (int y = 0; y <= h; y++) {
    for (int x = 0; x <= w; x++) {
      while (bits(x, y) != 0) {
        int d0 = 0;
        while (!(bits(x, y) & (1u << d0))) d0++;
        std::vector<gfx::Pt> loop;
        int cx = x, cy = y, d = d0;
        int prev_d = -1;
        while (true) {
          uint8_t& here = bits(cx, cy);
          if (!(here & (1u << d))) break;
          here &= static_cast<uint8_t>(~(1u << d));
          if (d != prev_d) loop.push_back({cx, cy});
          prev_d = d;
          cx += kDx[d];
          cy += kDy[d];
          const int turns[3] = {(d + 1) & 3, d, (d + 3) & 3};
          int next = -1;
          for (int t : turns) {
            if (bits(cx, cy) & (1u << t)) {
              next = t;
              break;
            }
          }
          if (next < 0) break;
          d = next;
        }
        // The start corner is a corner only when the last step turns into the first.
        if (loop.size() > 1 && prev_d == d0) loop.erase(loop.begin());
        if (loop.size() >= 3) loops.push_back(std::move(loop));
      }
    }
  }
  return loops;
}

OutlineLoops TracePieceAtHome(const CutResult& cut, int piece) {
  PieceShape shape = PieceShape::FromCut(cut, piece);
  shape.rotation = 0;
  const Rect box = shape.outline;
  shape.Move(-box.x, -box.y);
  BmpMem mask(nullptr, box.w, box.h, true);
  if (!mask.Ok()) return {};
  DrawMask(mask, shape, true);
  OutlineLoops loops = TraceMask(*mask.Surface(), 0, 0, box.w, box.h);
  for (auto& loop : loops) {
    for (gfx::Pt& p : loop) {
      p.x += box.x;
      p.y += box.y;
    }
  }
  return loops;
}
