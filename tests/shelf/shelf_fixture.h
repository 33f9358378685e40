/*
 * Writes small but real puzzle and saved game files for the shelf tests, through WritePuzzle and
 * WriteSavedGame. A failed write is shown and not asserted, so the test runs on and fails where it
 * misses the file.
 */
#pragma once

#include <memory>
#include <string>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dib.h"
#include "puzzle/puzzleitems.h"
#include "puzzle/puzzlewriter.h"
#include "puzzle/savedgame.h"
#include "support/testenv.h"

namespace shelftest {

// A small real puzzle file: a 96 x 72 gradient with one or two levels.
inline void WriteTestPuzzle(const std::string& path, const char* title, int levels = 2,
                            uint32_t tint = 0) {
  auto s = gfx::Surface::Create(96, 72, 32);
  for (int y = 0; y < 72; y++) {
    for (int x = 0; x < 96; x++) {
      // The tint's low byte flips bits of the first channel and its second byte those of the
      // second, so 0x30 alters the first only. The gradients end at 252 and 251, within a byte.
      s->Set(x, y,
             gfx::MakePixel((x * 255 / 96) ^ (tint & 0xFF), (y * 255 / 72) ^ (tint >> 8 & 0xFF),
                            (tint >> 16) & 0xFF));
    }
  }
  BmpMem picture(std::move(s));
  PuzzleDescription d;
  d.path = path.c_str();
  d.items.title = title;
  for (int i = 0; i < levels; i++) {
    // Level 0 is 2 x 3 and level 1 is 3 x 4.
    d.items.first[i] = static_cast<int16_t>(2 + i);
    d.items.second[i] = static_cast<int16_t>(3 + i);
  }
  d.items.seed = 5;
  Status st = WritePuzzle(d, picture, nullptr, nullptr, 1.0);
  if (st.Failed()) st.Show();
}

// A saved game of a puzzle at level 0 (2 x 3 pieces).
inline SavedGame TestGame(const char* name, const std::string& puzzle, const char* player,
                          uint32_t join_points = 0) {
  SavedGame g;
  g.name = name;
  g.puzzle_path = puzzle.c_str();
  g.level = 0;
  g.join_points = join_points;
  g.player = player;
  g.header_text = "/Tit:x";
  g.seed = 9;
  return g;
}

inline void WriteTestGame(const std::string& path, const char* name, const std::string& puzzle,
                          const char* player, uint32_t join_points = 0) {
  Status st = WriteSavedGame(path.c_str(), TestGame(name, puzzle, player, join_points));
  if (st.Failed()) st.Show();
}

}  // namespace shelftest
