#pragma once

#include <cstdint>

// The mask sheet as hit testing sees it: the pixel at a sheet point, 0 where a piece covers
// it. The piece sheets answer it; a board without sheets tests against the cells alone.
class MaskSource {
 public:
  virtual ~MaskSource() = default;
  virtual uint32_t MaskPixel(int x, int y) const = 0;
};
