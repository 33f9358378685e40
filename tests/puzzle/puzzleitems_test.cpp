/*
 * Checks how the item text of a puzzle header, a run of "/Name:value" entries, is turned into
 * fields. The fields are filled in two steps: FromHeader takes over what the header reader found,
 * then ParsePuzzleItems overwrites those fields whose items are present. The flags argument
 * decides whether level items rebuild the level table or are skipped. Items the parser does not
 * know are gathered in rest as they were written.
 */
#include "puzzle/puzzleitems.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(PuzzleItems, ReadsEveryItemOfAFullPuzzle) {
  std::string path = std::string(QV_FIXTURES) + "/puzzle/full.puz";
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being read as the declaration of a function named bytes.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  PuzzleHeader header;
  ASSERT_TRUE(ParsePuzzleHeader(bytes.data(), bytes.size(), path.c_str(), header).Ok());

  PuzzleItems items;
  // Must come before the parse: with flags 0 the level items are skipped, so the level table
  // checked below can come only from the header.
  items.FromHeader(header);
  ParsePuzzleItems(header.header_text, 0, items);
  EXPECT_STREQ(items.title.c_str(), "Ladybird/Grass");
  EXPECT_EQ(items.level_count, 5);
  EXPECT_EQ(items.first[4], 16);
  EXPECT_EQ(items.second[4], 24);
  EXPECT_STREQ(items.credit.c_str(), "2008, Charles Barbin (GPL-2+)");
  EXPECT_EQ(items.seed, 7);
  EXPECT_TRUE(items.background.set);
  EXPECT_EQ(items.background.colour, 0x102030u);
  // No second colour was given, which reads as 0xFFFFFFFF.
  EXPECT_EQ(items.background.colour2, 0xFFFFFFFFu);
  EXPECT_STREQ(items.background.texture.c_str(), "tex_3.jpg");
  EXPECT_TRUE(items.background.has_frame);
  EXPECT_EQ(items.background.frame, 0xA0B0C0u);
  EXPECT_STREQ(items.texture.c_str(), "tex_3.jpg");
  EXPECT_TRUE(items.no_rotable);
  EXPECT_TRUE(items.no_help);
  EXPECT_TRUE(items.img_full);
  EXPECT_FALSE(items.no_preview);
  EXPECT_FALSE(items.no_custom);
  EXPECT_TRUE(items.has_url);
  EXPECT_STREQ(items.url.c_str(), "http://example.org/lady");
  EXPECT_STREQ(items.url_date.c_str(), "2008-05-01");
  EXPECT_EQ(items.sx_subst, 1280);
  // The level items are dropped unread; what nobody knows stays.
  EXPECT_STREQ(items.rest.c_str(), "/Zork:42");
}

TEST(PuzzleItems, LevelItemsAreReadOnlyUnderTheLevelFlags) {
  const char* text = "/Med0:10#15/Med1:20#30/Tit:T";
  // Either level flag is enough alone, and a further bit such as 0x10 does not disturb it.
  for (uint32_t gsflags : {kGsMakingFlag, kGsLevelItemsFlag, kGsMakingFlag | 0x10u}) {
    SCOPED_TRACE(gsflags);
    PuzzleItems items;
    items.first[2] = 99;  // emptied before the items are read
    items.first[kCustomLevel] = 5;
    // A wrong count on purpose: it must be replaced by 2, the number of levels read, not added to.
    items.level_count = 4;
    ParsePuzzleItems(text, gsflags, items);
    EXPECT_EQ(items.first[0], 10);
    EXPECT_EQ(items.second[0], 15);
    EXPECT_EQ(items.first[1], 20);
    EXPECT_EQ(items.second[1], 30);
    EXPECT_EQ(items.first[2], 0);
    EXPECT_EQ(items.first[kCustomLevel], 0);
    EXPECT_EQ(items.level_count, 2);
    EXPECT_STREQ(items.rest.c_str(), "");
  }

  // Without them the table stays as the header reader filled it.
  PuzzleItems items;
  items.first[0] = 3;
  items.second[0] = 4;
  items.level_count = 1;
  // 0x10 is neither of the level flags, so both kinds of level item are skipped. They do not reach
  // rest either, unlike the unknown "/Zork".
  ParsePuzzleItems("/Med0:10#15/Meds:5,6/Tit:T/Zork", 0x10, items);
  EXPECT_EQ(items.first[0], 3);
  EXPECT_EQ(items.second[0], 4);
  EXPECT_EQ(items.level_count, 1);
  EXPECT_STREQ(items.title.c_str(), "T");
  EXPECT_STREQ(items.rest.c_str(), "/Zork");
}

TEST(PuzzleItems, PieceCountLevels) {
  PuzzleItems items;
  ParsePuzzleItems("/Meds:12,48,100/fImg:pic.jpg", kGsMakingFlag, items);
  EXPECT_EQ(items.level_count, 3);
  // One entry for each file level, as the loop below indexes it up to kFileLevels; both must grow
  // together.
  const int counts[] = {12, 48, 100, 0, 0};
  for (int i = 0; i < kFileLevels; i++) {
    EXPECT_EQ(items.first[i], counts[i]) << i;
    // A level given as a piece count keeps the count in first and 1 in second; unused slots hold 0
    // in both.
    EXPECT_EQ(items.second[i], counts[i] ? 1 : 0) << i;
  }
  EXPECT_STREQ(items.rest.c_str(), "");
}

TEST(PuzzleItems, BackgroundTexts) {
  struct Case {
    // One or two colours, then a texture name, then a frame colour in brackets. A texture needs
    // the second colour before it, and "-1" there reads the same as 0xFFFFFFFF, meaning none.
    const char* text;
    uint32_t colour, colour2;
    const char* texture;
    bool has_frame;
    uint32_t frame;
  } cases[] = {
      {"0x102030", 0x102030, 0xFFFFFFFF, "", false, 0},
      {"0x102030,0x405060", 0x102030, 0x405060, "", false, 0},
      {"0x102030[0x0A0B0C]", 0x102030, 0xFFFFFFFF, "", true, 0x0A0B0C},
      {"0x102030,0x405060[0x1]", 0x102030, 0x405060, "", true, 1},
      {"0x1,0xFFFFFFFF,tex_0.jpg[0x2]", 1, 0xFFFFFFFF, "tex_0.jpg", true, 2},
      {"0x1,-1,tex 1.jpg", 1, 0xFFFFFFFF, "tex 1.jpg", false, 0},
      {"", 0, 0xFFFFFFFF, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PuzzleBackground bg = ParseBackground(c.text);
    // Even an empty text counts as a background that was set, with colour 0.
    EXPECT_TRUE(bg.set);
    EXPECT_EQ(bg.colour, c.colour);
    EXPECT_EQ(bg.colour2, c.colour2);
    EXPECT_STREQ(bg.texture.c_str(), c.texture);
    EXPECT_EQ(bg.has_frame, c.has_frame);
    EXPECT_EQ(bg.frame, c.frame);
  }
}

TEST(PuzzleItems, MissingItemsKeepTheirFields) {
  PuzzleItems items;
  items.title = "Header title";
  items.seed = 11;
  items.texture = "tex_5.jpg";
  // None of these items names a title, seed or texture, so the three values set above must
  // survive. "F" is not known here and goes to rest.
  ParsePuzzleItems("/NoReduceImg/ScatterFull/NoDeform/MinRes:800x600/F:pic.jpg", 0, items);
  EXPECT_STREQ(items.title.c_str(), "Header title");
  EXPECT_EQ(items.seed, 11);
  EXPECT_STREQ(items.texture.c_str(), "tex_5.jpg");
  EXPECT_FALSE(items.background.set);
  EXPECT_TRUE(items.no_reduce_img);
  EXPECT_TRUE(items.scatter_full);
  EXPECT_TRUE(items.no_deform);
  EXPECT_EQ(items.min_width, 800);
  EXPECT_EQ(items.min_height, 600);
  EXPECT_STREQ(items.rest.c_str(), "/F:pic.jpg");

  EXPECT_TRUE(CheckMinRes(items, 800, 600).Ok());
  // The width is ample but the height is one short of 600, and one side is enough to fail. An
  // exact 800 by 600 passes above. The detail names the size needed, not the size given.
  Status small = CheckMinRes(items, 1024, 599);
  EXPECT_EQ(small.Take(), kErrScreenTooSmall);
  EXPECT_STREQ(small.Detail(), "800x600");
}

}  // namespace
