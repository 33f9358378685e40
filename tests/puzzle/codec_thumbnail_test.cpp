#include <gtest/gtest.h>

#include <string>

#include "graphics/bmpmem.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlethumbnail.h"
#include "support/testenv.h"

namespace {

TEST(PuzzleThumbnail, FitsTheBoxKeepingProportions) {
  const std::string fixtures = std::string(QV_FIXTURES) + "/puzzle/";
  const std::string sample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";
  struct Case {
    std::string path;
    int box_width;
    int w, h;
  } cases[] = {
      {sample, 170, 160, 100},  // 1280 x 800: decoded at 1/8, exactly the box
      {sample, 110, 100, 62},   // the width decides
      {sample, 50, 40, 25},
      {fixtures + "written.puz", 74, 64, 40},  // 64 x 40 fits: not enlarged
      {fixtures + "written.puz", 42, 32, 20},
      {fixtures + "written-plain.puz", 42, 32, 20},
      {fixtures + "full.puz", 30, 20, 12},  // laid out by hand, a JPEG from another encoder
  };
  for (const Case& c : cases) {
    PuzzleHeader h;
    std::unique_ptr<BmpMem> thumbnail;
    ASSERT_TRUE(ReadPuzzleThumbnail(c.path.c_str(), c.box_width, h, &thumbnail).Ok())
        << c.path << " in " << c.box_width;
    EXPECT_EQ(thumbnail->Width(), c.w) << c.path << " in " << c.box_width;
    EXPECT_EQ(thumbnail->Height(), c.h) << c.path << " in " << c.box_width;
  }
  // A file whose JPEG is cut short.
  PuzzleHeader h;
  std::unique_ptr<BmpMem> thumbnail;
  Status st = ReadPuzzleThumbnail((fixtures + "trunc-jpeg.puz").c_str(), 74, h, &thumbnail);
  EXPECT_TRUE(st.Failed());
  st.Take();
  testenv::ClearErrorBoxes();
}

}  // namespace
