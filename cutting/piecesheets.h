#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cutting/cut.h"
#include "foundation/rect.h"
#include "foundation/status.h"
#include "graphics/bmpmem.h"

// Mask colours: black inside a piece, white outside.
constexpr uint32_t kMaskInside = 0x000000;
constexpr uint32_t kMaskOutside = 0xFFFFFF;

// A run of pixels of a shape: column x, rows y0 ... y1 (or, for a transposed knob, row x,
// columns y0 ... y1).
struct PixelSpan {
  int x, y0, y1;
};

// One piece's outline as the sheets draw it: its cell, its outline box, its rotation and the
// shape of each of its own sides, all in one coordinate system (picture or sheet).
struct PieceShape {
  struct Side {
    int8_t sense = 0;   // 0: straight, +1 sticks out, -1 cuts in
    uint8_t style = 0;  // EdgeStyle
    Rect rect;
    Point anchor;
    // A pixel left out of the shape: where two blanks of one piece both reach the corner of its
    // cell, the corner goes with only one of them, so that only one neighbour takes it.
    bool has_drop = false;
    Point drop;
  };
  Rect cell;
  Rect outline;
  uint8_t rotation = 0;
  Side side[4];

  static PieceShape FromCut(const CutResult& cut, int piece);
  // The shape's pixel set, as column runs (rows for a knob of a piece turned an odd number of
  // times, then *rows is set), for the side facing a board direction.
  void SidePixels(int own_side, int direction, std::vector<PixelSpan>* out, bool* rows) const;
  // The same shape moved by (dx, dy).
  void Move(int dx, int dy);
  // Turned clockwise by quarter turns about the outline box's corner, which stays in place
  // while the box's width and height are exchanged by each turn.
  PieceShape Turned(int quarter_turns) const;
};

// Pixel sets of the three shape kinds, as column runs (see PixelSpan).
// The ellipse inscribed in r, built column by column from the left and mirrored; transposed,
// the same construction runs on the transposed rectangle and the runs are rows.
void KnobPixels(const Rect& r, bool transposed, std::vector<PixelSpan>* out);
// Every pixel of the rectangle.
void TabPixels(const Rect& r, std::vector<PixelSpan>* out);
// The triangle between the rectangle's base and the anchor. The base is the side of the
// rectangle lying across the border: a column for a vertical border, a row for a horizontal
// one; of the two, the one farther from the anchor.
void PointPixels(const Rect& r, Point anchor, bool vertical_border, std::vector<PixelSpan>* out);
// The row of a line from (x0, y0) towards (x1, y1) at column x, stepping with an odd rise made
// even so that both halves of a symmetric tab step alike.
int LineRow(int x0, int y0, int x1, int y1, int x);

// Draws a piece's mask into a mask bitmap (1-bit or colour) within the piece's outline box: the
// cell black, then for each board direction the shape of the side facing it, black where it
// sticks out beyond the cell and white where it cuts into it. Later directions paint over
// earlier ones (blanks over blanks, tabs over tabs).
void DrawMask(BmpMem& mask, const PieceShape& piece, bool clear_first);

// How the bevel changes a border pixel of a piece's image.
enum BevelMode : int {
  kBevelNone = 0,
  kBevelGrey = 1,    // the pixel becomes the grey of the level
  kBevelTinted = 2,  // the pixel's colour scaled by level / 128
};
// The level of a border pixel on a straight stretch walked from (x0, y0) to (x1, y1), the piece
// lying on the right of the walk; base 0 for an ordinary border. Light above and left, dark
// below and right: 192 ... 255 or 0 ... 64.
int SegmentLevel(int x0, int y0, int x1, int y1, int base);
// Applies a level to one pixel.
uint32_t BevelPixel(uint32_t pixel, int level, BevelMode mode);
// Shades the border pixels of a piece's image that face a board direction, by the mask (1-bit
// or colour).
void DrawBevel(BmpMem& image, const BmpMem& mask, const PieceShape& piece, int direction,
               BevelMode mode);

// The piece sheet and the mask sheet: every piece in its own slot, its image (the picture
// inside the piece, black outside, bevelled at the border) and its mask. Slots are as big as
// their piece's outline (squares when pieces may turn) and packed in shelves, tallest first.
// The mask sheet has one bit per pixel (a set bit is white, outside), so it costs a 32nd of
// the image sheet; it is only a colour bitmap when a 1-bit one cannot be made.
class PieceSheets {
 public:
  // Lays out the slots (square ones when pieces may turn), creates both sheets and draws every
  // piece at its home orientation from the picture (at play size; none gives a gradient). The
  // picture must outlive the sheets, which turn pieces from it. One value is drawn from the
  // program's generator, as choosing the bevel always has. Fails with code 2 when a sheet
  // cannot be made.
  // With as_cut, every piece is drawn at once at the rotation the cut gave it (what a game
  // starts with); otherwise all lie at home.
  [[nodiscard]] Status Build(const CutResult& cut, const BmpMem* picture, bool no_rotate,
                             BevelMode bevel, bool as_cut = false);

  BmpMem& Image() { return *image_; }
  BmpMem& Mask() { return *mask_; }
  const BmpMem& Mask() const { return *mask_; }
  int Count() const { return static_cast<int>(pieces_.size()); }
  // A piece's outline in sheet coordinates, at its current rotation.
  const PieceShape& Piece(int n) const { return pieces_[n]; }
  // Turns a piece by quarter turns clockwise inside its slot: the outline box keeps its corner,
  // the cell, shapes and anchors turn with it, and its mask and image are drawn again at the
  // new rotation (the image from the picture, so turning never blurs it). Four turns restore
  // the piece exactly. Sheets built without turning have slots that fit only the piece as it
  // lies: there a turn is refused and the piece stays as it is (false).
  bool Turn(int n, int quarter_turns);
  // Draws every piece at the rotation the cut gave it.
  void TurnAsCut(const CutResult& cut);
  // Seams: with the grey bevel, a joined side is drawn without its bevel so that the seam
  // between two joined pieces disappears. own_sides is the set of the piece's own sides
  // (bit k for side k, whatever the rotation) drawn plain; the piece is drawn again when the set
  // changes, and keeps it through turns. Other bevel modes keep every side bevelled.
  void SetSeams(int n, uint8_t own_sides);
  uint8_t Seams(int n) const { return seams_.empty() ? 0 : seams_[n]; }
  // Where a piece's picture coordinates lie in the sheet (add to a picture point).
  Point Offset(int n) const { return offsets_[n]; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The largest outline width or height of any piece.
  int MaxOutline() const { return max_outline_; }
  // A mask pixel; outside the sheet counts as outside every piece.
  uint32_t MaskPixel(int x, int y) const;

 private:
  std::unique_ptr<BmpMem> image_;
  std::unique_ptr<BmpMem> mask_;
  void DrawPiece(int n);
  // Fills count pixels of the image from the picture, starting at picture point (px, py) and
  // stepping by (sx, sy) per pixel; points off the picture get the gradient.
  void CopyRun(uint32_t* dst, int count, int px, int py, int sx, int sy) const;

  std::vector<PieceShape> home_;  // rotation 0, in the slot
  std::vector<PieceShape> pieces_;
  std::vector<Point> offsets_;
  std::vector<uint8_t> seams_;  // per piece, the own sides drawn without bevel
  const BmpMem* picture_ = nullptr;
  int picture_w_ = 0;
  int picture_h_ = 0;
  BevelMode bevel_ = kBevelNone;
  bool no_rotate_ = false;
  int width_ = 0;
  int height_ = 0;
  int max_outline_ = 0;
  // Scratch of DrawPiece, kept from piece to piece.
  std::vector<uint8_t> grid_bytes_;
  std::vector<PixelSpan> spans_;
};
