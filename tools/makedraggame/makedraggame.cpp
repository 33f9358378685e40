// Makes a saved game of PUZZLE at PIECES pieces (classic, not turned, on a 1900 x 1000 board) in
// which a block of about GROUP pieces at the top left of the picture is joined into one group,
// laid out whole inside the empty assembly area. Prints the board point at the middle of the
// group, where a drag can take hold of it.
//
//   makedraggame PUZZLE PIECES GROUP OUT.QvdlSave

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/board/gamesession.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: makedraggame PUZZLE PIECES GROUP OUT.QvdlSave\n");
    return 2;
  }
  GameSession game;
  game.screen_width = game.client_width = 1900;
  game.screen_height = game.client_height = 1000;
  OpenRequest r;
  r.path = argv[1];
  r.level = -1;
  r.custom = argv[2];
  r.options = OpenOptions(kCutClassic, true);
  Status st = game.OpenPuzzle(r);
  if (st.Failed()) {
    std::fprintf(stderr, "makedraggame: %s: %s\n", argv[1], st.Text().c_str());
    st.Take();
    return 1;
  }
  Puz& puz = game.puz;
  const int group = std::max(1, std::atoi(argv[3]));
  const int cols = game.columns;
  // A block of whole rows of up to 40 columns.
  const int bw = std::min(cols, 40);
  const int bh = std::min(game.rows, (group + bw - 1) / bw);
  auto in_block = [&](int n) { return n >= 0 && n % cols < bw && n / cols < bh; };
  for (SPuz& p : puz.Pieces()) {
    if (!in_block(p.number)) continue;
    for (int s = 0; s < 4; s++) {
      if (in_block(p.neighbour[s])) p.joined |= static_cast<uint8_t>(1 << s);
    }
  }
  puz.SetFlag(GS_JOINED);
  const Rect area = puz.AssemblyArea();
  puz.MovePiece(puz.Piece(0), area.x + 20, area.y + 20, 0);
  game.moves.AlignGroup(puz.Piece(0), nullptr, false);
  const SPuz& first = puz.Piece(0);
  const int x = first.board_cell.x + bw * first.board_cell.w / 2;
  const int y = first.board_cell.y + bh * first.board_cell.h / 2;
  st = game.SaveGame(argv[4]);
  if (st.Failed()) {
    std::fprintf(stderr, "makedraggame: %s: %s\n", argv[4], st.Text().c_str());
    st.Take();
    return 1;
  }
  std::printf("%d %d %d\n", x, y, bw * bh);
  return 0;
}
