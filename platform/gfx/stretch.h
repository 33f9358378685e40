#pragma once

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

namespace gfx {

// Resampling of a source box to a destination size. Only the window [part] of the destination
// (in destination coordinates, 0,0 being the destination's top-left) is produced, into out,
// which must be at least that big and have the depth of the source for nearest-neighbour, 32
// bits for smooth. Source reads stay inside src.
class Stretch {
 public:
  // Each destination pixel takes the source pixel under its centre.
  static void Nearest(const Surface& src, const Box& src_box, int dst_w, int dst_h, const Box& part,
                      Surface* out);
  // Area average on each axis that shrinks, bilinear on each axis that grows (the same size
  // copies). A 32-bit source only.
  static void Smooth(const Surface& src, const Box& src_box, int dst_w, int dst_h, const Box& part,
                     Surface* out);
};

}  // namespace gfx
