#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/gfxtypes.h"

// Print modes, numbered as the print window's radio buttons.
constexpr int kPrintPicture = 8520;
constexpr int kPrintSheets = 8521;
constexpr int kPrintBoard = 8522;

// Zoom limits in percent.
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoomTyped = 9999.0;

// The piece-sheet layout: square cells in rows across pages, one piece per cell, in the order
// of the puzzle's grid. Everything is whole output pixels, and the scale search and the layout
// use the same sums, so the search's "fits one page" is exactly what the layout does.
struct SheetInput {
  int usable_w = 0, usable_h = 0;  // the page area for cells (footer taken off), output pixels
  int piece_side = 0;              // b: the larger of the puzzle's piece width and height
  std::vector<gfx::Pt> outlines;   // each piece's outline size (board pixels, as it lies)
};

struct SheetLayout {
  int cell_board = 0;     // cell side in board pixels: the larger of 2b and the largest outline
  int cell = 0;           // cell side in output pixels
  int best_cell = 0;      // the cell of zoom 100: all pieces on one page, as large as that allows
  double max_zoom = 100;  // the zoom at which one cell fills the page's smaller side
  double zoom = 100;      // the zoom used, clamped
  int columns = 0, rows_per_page = 0;
  int pages = 0;
  std::vector<gfx::Pt> places;   // each piece's outline corner on its page, output pixels
  std::vector<int> page_of;      // each piece's page
  std::vector<int> page_starts;  // the first piece of every page

  double Scale() const { return cell_board > 0 ? double(cell) / cell_board : 0; }
};

SheetLayout LayOutSheets(const SheetInput& in, double zoom);

// The picture layout: the picture, a frame and an edge line around it and a caption below, as
// one block centred across the usable area and put at its top.
struct PictureInput {
  int usable_w = 0, usable_h = 0;
  int picture_w = 0, picture_h = 0;  // board pixels
  double base_scale = 1;             // output pixels per board pixel at zoom 100
  bool frame = true, edge = true, caption = true;
  int caption_h = 0;  // the caption's height in output pixels at zoom 100 (0: none)
};

struct PictureLayout {
  double scale = 1;  // output pixels per board pixel
  double zoom = 100;
  gfx::Box picture;  // output pixels, within the usable area
  gfx::Box frame;    // outer box of the frame (the picture when there is none)
  int frame_w = 0, edge_w = 0;
  gfx::Box caption;  // empty without a caption
};

constexpr int kFrameUnits = 12;
constexpr int kEdgeUnits = 6;
// Room between the picture's block and the caption, in units.
constexpr int kCaptionGapUnits = 10;

PictureLayout LayOutPicture(const PictureInput& in, double zoom);
// The largest whole zoom at which the block fits the usable area.
double FitPictureZoom(const PictureInput& in);

// The board layout: the board's client area scaled to fit the usable area at zoom 100.
struct BoardLayout {
  double scale = 1;
  double zoom = 100;
};
BoardLayout LayOutBoard(int usable_w, int usable_h, int board_w, int board_h, double zoom);
