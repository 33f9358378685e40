/*
 * Builds 16-bit rectangles from wider numbers, clamping each component so that 40000 becomes 32767
 * rather than wrapping negative.
 */
#include "foundation/rect.h"

#include <algorithm>

namespace {

int16_t Clamp16(long v) {
  return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

Rect MakeRect(long x, long y, long w, long h) {
  return Rect{Clamp16(x), Clamp16(y), Clamp16(w), Clamp16(h)};
}

Rect FromBox(const gfx::Box& b) {
  return MakeRect(b.l, b.t, b.Width(), b.Height());
}
