#pragma once

#include <cstdint>

#include "engine/board/gamestats.h"
#include "engine/board/moves.h"
#include "engine/board/puz.h"

// The two helps: joining a pair of pieces automatically, and showing where the partner of a
// piece's side lies. Both count as helps in the game statistics.
class Helps {
 public:
  Helps(Puz& puz, GameStats& stats, Moves& moves) : puz_(puz), stats_(stats), moves_(moves) {}

  // Command 1102: joins one pair (the first help of a game brings piece 0 to the assembly
  // area's corner instead). False when nothing could be done.
  bool HelpJoin();
  // Command 1203: shows the partner of the side of the piece nearest the window point. In test
  // mode only answers whether that side has a partner to show.
  bool ShowPartner(SPuz& piece, Point at, bool test_only);

  bool no_help = false;            // the puzzle forbids showing partners
  uint32_t background = 0x808080;  // the board's background colour (0xRRGGBB)
  int last_collapsed = -1;         // the box collapsed to show a partner, opened again after

 private:
  Puz& puz_;
  GameStats& stats_;
  Moves& moves_;

  // A cell corner kept inside the main board's client area.
  Point InsideBoard(const SPuz& piece, int x, int y) const;
  bool Eligible(const SPuz& piece) const;
};
