#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cutting/cut.h"

// A few cuts written out as text and compared line by line with the recorded ones, so that any
// change to a formula or to the order of the draws shows up as the first line that moved. With
// QV_REBASELINE=1 the recorded files are rewritten instead (look at the diff before committing).

namespace {

struct Golden {
  const char* file;
  CutParams params;
};

CutParams P(int w, int h, int columns, int rows, int style, uint32_t seed, bool no_rotate = false,
            int maker = 0) {
  CutParams p;
  p.width = w, p.height = h, p.columns = columns, p.rows = rows;
  p.style = style;
  p.seed = seed;
  p.no_rotate = no_rotate;
  if (maker) {
    p.restoring = true;
    p.maker_version = maker;
  }
  return p;
}

const Golden kGoldens[] = {
    {"classic_8x6.txt", P(480, 360, 8, 6, kCutClassic, 12345)},
    {"classic_8x6_maker200.txt", P(480, 360, 8, 6, kCutClassic, 12345, false, 200)},
    {"starry_9x7.txt", P(630, 490, 9, 7, kCutStarry, 777)},
    {"starry_4x2_wide_cells.txt", P(800, 200, 4, 2, kCutStarry, 3)},
    {"steps_6x4_norotate.txt", P(600, 400, 6, 4, kCutSteps, 2024, true)},
    {"debris_7x5.txt", P(490, 350, 7, 5, kCutDebris, 99)},
    {"mosaic_3x2.txt", P(300, 200, 3, 2, kCutMosaic, 1)},
    {"squares_6x5.txt", P(480, 400, 6, 5, kCutSquares, 5)},
};

std::string GoldenPath(const char* file) {
  return std::string(QV_SOURCE_DIR) + "/tests/golden/cutting/" + file;
}

TEST(CutGolden, DumpsMatchTheRecordedCuts) {
  const char* rebase = std::getenv("QV_REBASELINE");
  const bool rewrite = rebase && std::string(rebase) == "1";
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.file);
    CutResult cut;
    Status st = CutPieces(g.params, &cut);
    ASSERT_TRUE(st.Ok()) << st.Detail();
    const std::string actual = DumpCut(cut);
    const std::string path = GoldenPath(g.file);
    if (rewrite) {
      std::ofstream out(path, std::ios::binary);
      out << actual;
      ASSERT_TRUE(out.good()) << "cannot write " << path;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing " << path << " (run with QV_REBASELINE=1 to record it)";
    std::stringstream expected_text;
    expected_text << in.rdbuf();
    std::istringstream expected(expected_text.str()), got(actual);
    std::string want, have;
    int line = 0;
    for (;;) {
      line++;
      const bool more_want = static_cast<bool>(std::getline(expected, want));
      const bool more_have = static_cast<bool>(std::getline(got, have));
      if (!more_want && !more_have) break;
      ASSERT_EQ(more_have ? have : "<end>", more_want ? want : "<end>") << "line " << line;
    }
  }
}

}  // namespace
