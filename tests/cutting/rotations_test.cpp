#include <gtest/gtest.h>

#include "cutting/cut.h"
#include "cutting/random.h"

namespace {

// Small puzzles, where the number of pieces starting upright is decided by one draw or one pick.
TEST(Rotations, SmallPuzzlesStartWithAtMostOnePieceUpright) {
  for (uint32_t seed = 1; seed <= 40; seed++) {
    for (int columns : {2, 3}) {
      CutParams p;
      p.width = 120;
      p.height = columns == 2 ? 80 : 40;
      p.columns = columns;
      p.rows = columns == 2 ? 2 : 1;
      p.style = kCutMosaic;
      p.seed = seed;
      CutResult cut;
      ASSERT_TRUE(CutPieces(p, &cut).Ok());
      int upright = 0;
      for (const CutPiece& piece : cut.pieces) upright += piece.rotation == 0;
      if (columns == 2) {
        // Four pieces: a target of one pick, so exactly one piece.
        EXPECT_EQ(upright, 1) << "seed " << seed;
        continue;
      }
      // Three pieces: after the three turns, one Rand(3) decides whether a pick happens.
      Random ref;
      ref.Seed(seed);
      for (int i = 0; i < 3; i++) ref.Next();
      EXPECT_EQ(upright, ref.Next() % 3 == 0 ? 1 : 0) << "seed " << seed;
    }
  }
}

}  // namespace
