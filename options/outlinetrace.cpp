#include "options/outlinetrace.h"

#include <cstdint>
#include <unordered_map>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "graphics/bmpmem.h"

namespace {

// Directions of an edge step: 0 right, 1 down, 2 left, 3 up.
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

}  // namespace

OutlineLoops TraceOutline(int w, int h, const std::function<bool(int x, int y)>& inside) {
  OutlineLoops loops;
  if (w <= 0 || h <= 0) return loops;
  std::vector<uint8_t> in(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) in[static_cast<size_t>(y) * w + x] = inside(x, y) ? 1 : 0;
  }
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && in[static_cast<size_t>(y) * w + x] != 0;
  };
  // Every border edge of the set, keyed by its start corner and direction, with the set on the
  // right of the walk: a pixel's top edge runs right, its right edge down, and so on.
  const int cw = w + 1;
  auto key = [cw](int x, int y, int d) { return (static_cast<int64_t>(y) * cw + x) * 4 + d; };
  std::unordered_map<int64_t, bool> edges;
  edges.reserve(static_cast<size_t>(w + h) * 8);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (!at(x, y)) continue;
      if (!at(x, y - 1)) edges[key(x, y, 0)] = true;
      if (!at(x + 1, y)) edges[key(x + 1, y, 1)] = true;
      if (!at(x, y + 1)) edges[key(x + 1, y + 1, 2)] = true;
      if (!at(x - 1, y)) edges[key(x, y + 1, 3)] = true;
    }
  }
  // Chains the edges into loops. Where two loops touch at a corner (pixels meeting only
  // diagonally), the walk turns right first, which keeps the set's parts apart.
  for (int y = 0; y <= h; y++) {
    for (int x = 0; x <= w; x++) {
      for (int d0 = 0; d0 < 4; d0++) {
        auto first = edges.find(key(x, y, d0));
        if (first == edges.end() || !first->second) continue;
        std::vector<gfx::Pt> loop;
        int cx = x, cy = y, d = d0;
        int prev_d = -1;
        while (true) {
          auto e = edges.find(key(cx, cy, d));
          if (e == edges.end() || !e->second) break;
          e->second = false;
          if (d != prev_d) loop.push_back({cx, cy});
          prev_d = d;
          cx += kDx[d];
          cy += kDy[d];
          const int turns[3] = {(d + 1) & 3, d, (d + 3) & 3};
          int next = -1;
          for (int t : turns) {
            auto n = edges.find(key(cx, cy, t));
            if (n != edges.end() && n->second) {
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
  const gfx::Surface* s = mask.Surface();
  OutlineLoops loops = TraceOutline(box.w, box.h, [s](int x, int y) { return !s->Bit(x, y); });
  for (auto& loop : loops) {
    for (gfx::Pt& p : loop) {
      p.x += box.x;
      p.y += box.y;
    }
  }
  return loops;
}
