#pragma once

#include <cstdint>

#include "platform/gfx/gfxtypes.h"

// The framework's rectangle and point: 16-bit signed components. A rectangle is x, y, width and
// height; its right and bottom edges (exclusive) are x + w and y + h.
struct Point {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t w = 0;
  int16_t h = 0;

  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  bool IsEmpty() const { return w <= 0 || h <= 0; }
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < Right() && py < Bottom();
  }
  bool Intersects(const Rect& o) const {
    return !IsEmpty() && !o.IsEmpty() && x < o.Right() && o.x < Right() && y < o.Bottom() &&
           o.y < Bottom();
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle from wider numbers, each component clamped to the 16-bit range.
Rect MakeRect(long x, long y, long w, long h);

// The platform's box (left, top, right, bottom) of a rectangle, and the rectangle of a box
// (clamped like MakeRect).
inline gfx::Box ToBox(const Rect& r) {
  return gfx::Box::Xywh(r.x, r.y, r.w, r.h);
}
Rect FromBox(const gfx::Box& b);
