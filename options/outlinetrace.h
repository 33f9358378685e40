#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

struct CutResult;

// The outline of a pixel set as closed loops along the pixels' edges: each loop runs with the
// set on its right (clockwise on screen for an outer border, the other way round a hole), and
// corners are kept only where the direction changes. Two sets that share a border give loops
// along exactly the same edges, so outlines traced from the pieces of a cut tile the picture.
using OutlineLoops = std::vector<std::vector<gfx::Pt>>;

// Traces the set of the w x h box for which inside(x, y) holds (x, y from 0).
OutlineLoops TraceOutline(int w, int h, const std::function<bool(int x, int y)>& inside);

// The same for a set given as one byte per pixel (non-zero inside), rows of w.
OutlineLoops TraceSet(int w, int h, const std::vector<uint8_t>& in);
// The pieces' inside in a w x h box at (bx, by) of a mask (1-bit: a clear bit; 32-bit: black).
OutlineLoops TraceMask(const gfx::Surface& mask, int bx, int by, int w, int h);

// A piece of a cut at home (unturned), traced from the mask the sheets draw for it; the points
// are picture coordinates.
OutlineLoops TracePieceAtHome(const CutResult& cut, int piece);
