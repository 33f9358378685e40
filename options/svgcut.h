#pragma once

#include <string>

#include "foundation/status.h"

struct CutResult;
class BmpMem;

// The puzzle's cut as an SVG drawing for craft and laser cutters: the picture's size in
// pixels, one closed path per piece traced from the piece's own mask (so neighbouring paths
// run along exactly the same edges), and optionally the picture under the paths as an
// embedded JPEG image.
struct SvgCutOptions {
  std::string title;                // Windows-1252, written as the drawing's title
  const BmpMem* picture = nullptr;  // at the cut's size; null draws none
  double line_width = 0.5;          // in picture pixels
};

// The drawing as text.
[[nodiscard]] Status MakeSvgCut(const CutResult& cut, const SvgCutOptions& options,
                                std::string* svg);
// Writes the drawing to path (through a temporary file renamed over the old one).
[[nodiscard]] Status SaveSvgCut(const CutResult& cut, const SvgCutOptions& options,
                                const char* path);
