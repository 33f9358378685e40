#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "options/outlinetrace.h"
#include "options/printlayout.h"
#include "platform/gfx/surface.h"
#include "platform/print/pdfdocument.h"

class GameSession;
class SPuz;
class PrintJob;

// What the print window asks of a print.
struct PrintSettings {
  int mode = kPrintSheets;
  bool outlines = true;       // 8510
  bool whole_picture = true;  // 8511
  bool frame = true;          // 8515
  bool edge = true;           // 8516
  bool caption = true;        // 8517
  bool physical = true;       // 8523
  double zoom = 100;          // 8514
  bool auto_zoom = false;     // 8518
  gfx::Colour frame_colour = gfx::Rgb(120, 80, 40);
  std::string footer = "quorvandil.example";  // a setting; empty prints none
  bool banding = false;                       // the options' banding bit
  // Picture mode can be chosen: the puzzle is solved and its pieces lie unturned.
  bool picture_possible = false;
};

// Lays out and draws the pages of a print from the game: the same code draws the preview (at
// a fraction of the page) and the printed pages. It never changes the game: turned pieces are
// drawn from turned copies of their pixels.
class PrintRenderer {
 public:
  PrintRenderer(const GameSession& game, const PrintSettings& settings,
                const prn::PageFormat& page);

  int Pages() const { return pages_; }
  const PrintSettings& Settings() const { return settings_; }
  const prn::PageFormat& Page() const { return page_; }
  // The zoom the layout used (clamped, or the fitting one with auto zoom).
  double Zoom() const { return zoom_; }
  const SheetLayout& Sheets() const { return sheets_; }
  const PictureLayout& Picture() const { return picture_; }
  // Where the layout area starts on the page, and its size.
  gfx::Box Area() const { return area_; }
  // The frame's box on the page (empty when none is drawn).
  gfx::Box FrameBox() const;

  // Draws page p onto target, which shows the page at factor f (1 for the printer), its row 0
  // being page row band_top * f. With paths, outlines are collected there as vector paths (in
  // page pixels) instead of drawn. Polls cancel between pieces; false when cancelled.
  bool DrawPage(int p, gfx::Surface& target, double f, int band_top,
                std::vector<prn::PagePath>* paths, const std::atomic<bool>* cancel) const;

  // The caption's lines, as printed.
  std::vector<std::string> CaptionLines() const;

 private:
  struct Item {
    int piece;
    gfx::Box box;  // page pixels, rounded out, for clipping
    double x, y;   // the exact page point of the outline box's corner
    int turns;     // quarter turns clockwise from the sheet to the page
    double scale;
  };
  void Items(int p, std::vector<Item>* out) const;
  void DrawText(gfx::Surface& target, double f, int band_top) const;
  const OutlineLoops& Loops(int piece) const;
  // Whether a point of a piece's outline box (board pixels) lies on a joined neighbour.
  bool JoinedAt(const SPuz& piece, gfx::Pt local) const;

  const GameSession& game_;
  PrintSettings settings_;
  prn::PageFormat page_;
  gfx::Box area_;
  int footer_h_ = 0;
  double zoom_ = 100;
  int pages_ = 1;
  SheetLayout sheets_;
  PictureLayout picture_;
  BoardLayout board_;
  int board_w_ = 0, board_h_ = 0;
  int caption_h_ = 0;
  mutable std::vector<std::unique_ptr<OutlineLoops>> loops_;  // traced on demand, in sheet coords
};

// Prints every page on a print job's device: each page drawn into one page bitmap (or, with
// banding, into bands), put on the device with the outlines as vector paths above it. Returns
// false when cancelled or failed: a failed page step goes to *step (when given, else its text
// to *failure), a page that could not be drawn or put on the device gives *failure its text.
bool PrintAllPages(const PrintRenderer& r, PrintJob& job, const std::atomic<bool>* cancel,
                   const std::function<void(int page)>& on_page, std::string* failure,
                   Status* step = nullptr);
