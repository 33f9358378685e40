#pragma once

#include "foundation/rect.h"

// Geometry on the framework's 16-bit rectangles. Results that leave the 16-bit range are
// clamped to it.

// How Inflate grows a rectangle.
enum InflateMode : int {
  kInflateBothSides = 0,  // dx on the left and on the right, dy on top and at the bottom
  kInflateSize = 1,       // the position stays; width grows by dx and height by dy
};

// Alignment of one rectangle to another. One horizontal and one vertical mode are added
// together (5 + 80 centres both ways); 0 leaves that direction alone.
enum AlignMode : int {
  kAlignLeftIn = 1,        // left edges together, plus the x offset
  kAlignRightIn = 2,       // right edges together, minus the x offset
  kAlignRightOut = 3,      // just right of the other, plus the x offset
  kAlignLeftOut = 4,       // just left of the other, minus the x offset
  kAlignHCentre = 5,       // centred, plus the x offset
  kAlignAbsoluteX = 6,     // x is the offset itself
  kAlignStretchRight = 7,  // the left edge stays and the width changes to end where 2 would
  kAlignHorizontal = 0x0F,
  kAlignTopIn = 16,     // top edges together, plus the y offset
  kAlignBottomIn = 32,  // bottom edges together, minus the y offset
  kAlignBelow = 48,     // just below the other, plus the y offset
  kAlignAbove = 64,     // just above the other, minus the y offset
  kAlignVCentre = 80,   // centred, plus the y offset
  kAlignVertical = 0xF0,
};

Rect Inflate(const Rect& r, int dx, int dy, int mode = kInflateBothSides);
Rect Offset(const Rect& r, int dx, int dy);
Rect MoveTo(const Rect& r, int x, int y);
Rect Resize(const Rect& r, int w, int h);
// The common part; an empty rectangle (0 x 0 at the first one's position) when there is none.
Rect Intersection(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty one does not count.
Rect Union(const Rect& a, const Rect& b);
// r moved so that its centre is the centre of within.
Rect CentreIn(const Rect& r, const Rect& within);
// r placed against to by the mode (AlignMode values added together), with offsets.
Rect Align(const Rect& r, const Rect& to, int mode, int dx = 0, int dy = 0);
