#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/rect.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

class Puz;
class SPuz;
class PieceSheets;
class PieceEffect;

// The flat colour a board shows where no texture is laid.
constexpr gfx::Colour kBoardColour = gfx::Rgb(64, 96, 80);

// Paints the board windows from the board model: the background, every piece that meets the
// damaged area (mask ANDed, image XORed from the sheets), selection, pins and the frame of a
// solved puzzle. Nothing is rendered per piece at paint time beyond the two transfers.
class BoardPaint {
 public:
  // Paints a window's background inside clip (window coordinates); the background holder
  // replaces the flat colour with its textures.
  using Background =
      std::function<void(gfx::Dc& dc, int window, const Rect& client, const Rect& clip)>;

  BoardPaint(Puz& puz, const PieceSheets* sheets);
  BoardPaint(const BoardPaint&) = delete;
  BoardPaint& operator=(const BoardPaint&) = delete;

  void SetSheets(const PieceSheets* sheets) { sheets_ = sheets; }
  void SetBackground(Background background) { background_ = std::move(background); }

  // Repaints the part of a board window (-1 the main board, else a box) that was invalidated.
  void PaintBoard(int window, gfx::Dc& dc, const Rect& invalid);
  // Draws one piece at its board outline.
  void DrawPiece(const SPuz& piece, gfx::Dc& dc);
  // The board's button area (after solving), pressed or highlighted as the mouse is.
  void DrawButtonArea(gfx::Dc& dc, const Rect& clip);
  // The pin of a pinned group's holder, with its shadow mark.
  void DrawPin(const SPuz& piece, gfx::Dc& dc);
  // The frame around the assembled picture of a solved puzzle.
  void DrawFinishedFrame(gfx::Dc& dc);

  // The pieces a repaint of the area draws, bottom first (what PaintBoard walks).
  void PiecesIn(int window, const Rect& area, std::vector<const SPuz*>* out) const;

  gfx::Colour frame_colour = gfx::Rgb(120, 80, 40);
  // A picture-reveal effect draws every piece instead of the plain transfers while set.
  PieceEffect* effect = nullptr;
  // The window is being arranged with drawing at once: only the background is painted.
  bool arranging = false;
  // Called after every 16 pieces drawn, for a drawing target that shows a busy indicator while
  // a long paint runs (a print, a picture of the whole board); unset for the screen.
  std::function<void()> busy_tick;
  // Pieces drawn by the last PaintBoard, for tests and the benchmark.
  int drawn = 0;

  // What an empty main board offers: a button for each way to a game, centred under the
  // program's name (window coordinates); a press on one sends its command to the game.
  struct EmptyChoice {
    int command;
    Rect rect;
  };
  static std::vector<EmptyChoice> EmptyChoices(const Rect& client);

  // The pin picture (cursor-sized) and its mask, built once.
  static constexpr int kPinSize = 32;
  static const gfx::Surface& PinImage();
  static const gfx::Surface& PinMask();

 private:
  void PaintEmpty(gfx::Dc& dc, const Rect& client);

  Puz& puz_;
  const PieceSheets* sheets_;
  Background background_;
};

// The default background: the board's flat colour.
void PaintFlatBackground(gfx::Dc& dc, int window, const Rect& client, const Rect& clip);
