#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/rect.h"
#include "foundation/status.h"

// Cut styles, the same numbers in puzzle files, rankings and options.
enum CutStyle : int {
  kCutClassic = 0,  // round knobs
  kCutStarry = 1,   // pointed tabs, some pieces four-pointed stars
  kCutSteps = 2,    // rectangular tabs flush with a corner, continued into the next piece
  kCutDebris = 3,   // large pointed tabs leaning against corners
  kCutMosaic = 4,   // plain cells
  kCutSquares = 5,  // rectangular tabs at random places
};
constexpr int kCutStyleCount = 6;

// Kinds of side shapes.
enum EdgeStyle : uint8_t { kEdgeKnob = 1, kEdgeTab = 2, kEdgePoint = 3 };

// The maker version of every cut made now; saved games made with older versions keep theirs,
// and versions up to 219 use the older classic formulas.
constexpr int kMakerVersion = 410;
constexpr int kMakerOldKnobs = 219;

// Modes of ShapeRect (1 and 2 exclusive; 4 combines with either or stands alone).
enum ShapeMode : int { kShapeHalfLength = 1, kShapeFullLength = 2, kShapeCornerCap = 4 };

struct CutParams {
  int width = 0;  // play size of the picture
  int height = 0;
  int columns = 1;  // the level's grid
  int rows = 1;
  int style = kCutClassic;
  uint32_t seed = 0;  // 0: a new seed from the tick count
  bool no_rotate = false;
  // Rebuilding a saved game: the rotation draws are replayed with the saved maker version and
  // the rotations themselves come from the saved game (they are left at 0 here).
  bool restoring = false;
  int maker_version = kMakerVersion;  // only read when restoring
};

// One piece: its grid cell and, per side (0 left, 1 top, 2 right, 3 bottom), its shape.
struct CutPiece {
  Rect cell;     // picture coordinates
  Rect outline;  // the cell grown by every shape that sticks out of the piece
  int16_t neighbour[4] = {-1, -1, -1, -1};
  uint8_t rotation = 0;
  int16_t edge[4] = {-1, -1, -1, -1};  // index into CutResult::edges, -1 for a straight side
  int8_t sense[4] = {0, 0, 0, 0};      // +1 sticks out, -1 cuts in
  Point anchor[4];                     // tip of a pointed tab, else (0, 0)
  uint8_t style[4] = {0, 0, 0, 0};     // EdgeStyle

  bool HasShape(int side) const { return edge[side] >= 0; }
  bool HasAnyShape() const { return edge[0] >= 0 || edge[1] >= 0 || edge[2] >= 0 || edge[3] >= 0; }
};

struct CutResult {
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
  int style = 0;
  uint32_t seed = 0;  // the seed actually used (a tick count when 0 was asked for)
  int maker_version = kMakerVersion;
  int cell_width = 0;  // nominal cell size, rounded: the limits of the shape sizes
  int cell_height = 0;
  std::vector<CutPiece> pieces;
  std::vector<Rect> edges;  // one shape rectangle per piece side with a shape
  // Shapes whose rectangle had to be pulled back into the two cells it separates (cells far
  // from square, or tiny ones): without that a piece would take pixels of a third piece.
  int mended = 0;

  const Rect& ShapeOf(int piece, int side) const { return edges[pieces[piece].edge[side]]; }
};

// Seeds the program-wide generator, lays the grid, draws the rotations and gives every inner
// side its shape by the cut style. The same parameters and seed always give the same result.
// Fails only on a grid that does not fit the picture (no columns, cells narrower than a pixel,
// more than 32767 pieces or a picture past 32767 pixels).
[[nodiscard]] Status CutPieces(const CutParams& params, CutResult* result);

// Only the grid: cells and neighbours, no draws. The last column and row end exactly at the
// picture's edge. Fails as CutPieces does.
[[nodiscard]] Status LayGrid(int width, int height, int columns, int rows, CutResult* result);

// The rectangle of a tab whose size is a fraction of the cell (see ShapeMode); draws one value
// when the fraction has a range (f1 != f0).
Rect ShapeRect(const Rect& cell, int side, int sense, int mode, double f0, double f1, int corner);
// The middle of the rectangle's side farthest in the direction the shape points.
Point TipPoint(const Rect& rect, int side, int sense);
// Corner 0 (x, y), 1 (right, y), 2 (right, bottom), 3 (x, bottom), inclusive coordinates.
Point Corner(const Rect& rect, int corner);

// Stores a shape on a side and on the neighbour's opposite side with the opposite sense; does
// nothing (and answers false) when the side already has a shape or lies on the border.
bool AddSideShape(CutResult* cut, int piece, int side, int sense, Rect rect, Point anchor,
                  int edge_style);
// Whether the candidate rectangular tab conflicts with any shape of the piece or of its
// neighbour on that side (grown by a margin). On a conflict the candidate is trimmed to the
// larger part that no longer conflicts, or to size 0.
bool FitsBeside(const CutResult& cut, int piece, int side, int sense, Rect* rect, bool steps);

// The cut as text, one record per line (header, cells and rotations, then every side shape).
std::string DumpCut(const CutResult& cut);
