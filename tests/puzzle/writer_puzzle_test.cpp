/*
 * Checks that a puzzle written from a description and a picture is what a reader gets back.
 * Picture and Description build the input, and the writer puts the result on disk or, through
 * BuildPuzzleFile, in a byte vector. ParsePuzzleHeader must then succeed first, because the
 * section offsets and flags it yields drive the checksum, thumbnail and picture checks. Plain
 * unscrambles one section before its BMP or JPEG is decoded. Further cases cover the header text,
 * the level table under the checksum, replacing a file, failing writes and puzzles kept in the
 * source tree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dib.h"
#include "puzzle/headertext.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"
#include "puzzle/puzzlekey.h"
#include "puzzle/puzzlewriter.h"
#include "puzzle/quantiser.h"
#include "support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gfx::Pixel;

std::unique_ptr<BmpMem> Picture(int w, int h) {
  auto s = gfx::Surface::Create(w, h, 32);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      // Red follows x and green follows y in slow ramps, so they survive JPEG with a small error
      // and tell where a pixel came from. Blue wraps at 256 and jumps between neighbours.
      s->Set(x, y, gfx::MakePixel(x * 255 / w, y * 255 / h, (x * y) % 256));
    }
  }
  return std::make_unique<BmpMem>(std::move(s));
}

// Fills nearly every item with a value of its own, so that a lost or swapped item shows. The
// title, credit and URL contain slashes, which the header text also uses to start an item. Tests
// that compare literal text or numbers depend on these exact values.
PuzzleDescription Description(const std::string& path) {
  PuzzleDescription d;
  d.path = path.c_str();
  PuzzleItems& it = d.items;
  it.title = "Grass/and sky";
  const int16_t rows[] = {4, 6, 8}, columns[] = {6, 9, 12};
  // Three levels, 4 by 6, 6 by 9 and 8 by 12; the later slots keep their defaults.
  for (int i = 0; i < 3; i++) it.first[i] = rows[i], it.second[i] = columns[i];
  it.credit = "2008, Someone/Else (GPL-2+)";
  it.seed = 77;
  it.background.set = true;
  it.background.colour = 0x102030;
  it.background.texture = "tex_3.jpg";
  it.background.has_frame = true;
  it.background.frame = 0xA0B0C0;
  it.texture = "tex_3.jpg";
  it.no_rotable = true;
  it.img_full = true;
  it.no_custom = true;
  it.has_url = true;
  it.url = "http://example.org/lady";
  it.url_date = "2008-05-01";
  it.sx_subst = 1280;
  d.message = "2Hello\x01Well done";
  d.cut_style = 3;
  return d;
}

// The bytes of a section of a written file, unscrambled.
Bytes Plain(const Bytes& file, const PuzzleHeader& h, size_t at, size_t n) {
  return PlainBytes(file.data(), at, n, h);
}

TEST(PuzzleWriter, HeaderTextKeepsTheOrderOfItsItems) {
  PuzzleDescription d = Description("unused");
  d.items.no_help = true;
  d.items.no_preview = true;
  // A slash inside a value is doubled, so "Someone/Else" becomes "Someone//Else"; in the URL it
  // becomes \x03 instead, and \x04 parts the URL from its date. The literal is split after \x03
  // and \x04 because a following "e" or "2" would be read as part of the hex escape.
  EXPECT_STREQ(BuildPuzzleHeaderText(d).c_str(),
               "/Med0:4#6/Med1:6#9/Med2:8#12/(c):2008, Someone//Else (GPL-2+)/Rndn:77"
               "/BkClr:0x102030,0xFFFFFFFF,tex_3.jpg[0xA0B0C0/Texture:tex_3.jpg"
               "/Tit:Grass//and sky/NoRotable/NoHelp/Nopreview/ImgFull/NoCustom"
               "/urlG:http:\x03\x03"
               "example.org\x03lady\x04"
               "2008-05-01/SxSubstV3:1280");
  // Blank items are left out; without the making flags so are the levels.
  PuzzleDescription plain;
  plain.items.title = "T";
  // A level is set here on purpose: its absence from the text then comes from gsflags being 0, not
  // from an empty table.
  plain.items.first[0] = 2, plain.items.second[0] = 3;
  plain.gsflags = 0;
  EXPECT_STREQ(BuildPuzzleHeaderText(plain).c_str(), "/Tit:T");
}

TEST(PuzzleWriter, RoundTrip) {
  std::string dir = testenv::NewDir("writer-roundtrip");
  auto picture = Picture(200, 150);
  auto thumb = Picture(64, 48);
  struct Case {
    const char* name;
    uint8_t flags;
    bool thumbnail;
  } cases[] = {
      {"scrambled", kPuzScrambled, true},
      {"gift", kPuzScrambled | kPuzCutStyleSealed, true},
      {"plain, no thumbnail", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/" + c.name + ".puz";
    PuzzleDescription d = Description(path);
    d.flags = c.flags;
    // Left 20, top 10, width 160, height 120: the decoded picture below has to be 160 by 120, not
    // 200 by 150.
    Rect part{20, 10, 160, 120};
    // The scale of 0.75 is only recorded in the header; it does not resize the picture.
    ASSERT_TRUE(WritePuzzle(d, *picture, &part, c.thumbnail ? thumb.get() : nullptr, 0.75).Ok());

    Bytes file;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), file).Ok());
    PuzzleHeader h;
    ASSERT_TRUE(ParsePuzzleHeader(file.data(), file.size(), path.c_str(), h).Ok());
    EXPECT_EQ(h.format_version, 302);
    EXPECT_EQ(h.required_version, 0);
    EXPECT_EQ(h.flags, c.flags);
    EXPECT_STREQ(h.title.c_str(), "Grass/and sky");
    EXPECT_EQ(h.level_count, 3);
    EXPECT_EQ(h.DefinedLevels(), 3);
    EXPECT_EQ(h.first[2], 8);
    EXPECT_EQ(h.second[2], 12);
    EXPECT_EQ(h.cut_style, 3);
    EXPECT_DOUBLE_EQ(h.scale, 0.75);
    EXPECT_STREQ(h.message.c_str(), "2Hello\x01Well done");
    EXPECT_TRUE(h.nocustom);
    uint32_t computed = 0;
    ASSERT_TRUE(ComputePuzzleChecksum(file.data(), file.size(), h, computed).Ok());
    EXPECT_EQ(h.checksum, computed);
    // Without this, a stored and a computed checksum that were both 0 would pass.
    EXPECT_NE(h.checksum, 0u);

    // Every item reads back as it was described.
    PuzzleItems items;
    // The items come from two places: the parsed header's fields first, then the header text.
    items.FromHeader(h);
    ParsePuzzleItems(h.header_text, kGsMakingFlag, items);
    const PuzzleItems& want = d.items;
    EXPECT_STREQ(items.credit.c_str(), want.credit.c_str());
    EXPECT_EQ(items.seed, 77);
    EXPECT_TRUE(items.background.set);
    EXPECT_EQ(items.background.colour, 0x102030u);
    // Description never sets colour2, so this is the default, which the text carries as
    // 0xFFFFFFFF.
    EXPECT_EQ(items.background.colour2, 0xFFFFFFFFu);
    EXPECT_STREQ(items.background.texture.c_str(), "tex_3.jpg");
    EXPECT_EQ(items.background.frame, 0xA0B0C0u);
    EXPECT_STREQ(items.texture.c_str(), "tex_3.jpg");
    EXPECT_TRUE(items.no_rotable && items.img_full && items.no_custom);
    EXPECT_FALSE(items.no_help || items.no_preview);
    EXPECT_STREQ(items.url.c_str(), "http://example.org/lady");
    EXPECT_STREQ(items.url_date.c_str(), "2008-05-01");
    EXPECT_EQ(items.sx_subst, 1280);
    EXPECT_EQ(items.level_count, 3);
    EXPECT_STREQ(items.rest.c_str(), "");

    // The thumbnail: a BMP file in the halftone colours.
    const PuzzleSections& s = h.sections;
    if (c.thumbnail) {
      ASSERT_NE(s.thumbnail, 0u);
      // The thumbnail has no length of its own here: it runs up to the start of the picture
      // section.
      Bytes bmp = Plain(file, h, s.thumbnail, s.picture - s.thumbnail);
      BmpMem t;
      ASSERT_TRUE(t.ReadBmp(bmp, "thumbnail").Ok());
      EXPECT_EQ(t.Width(), 64);
      EXPECT_EQ(t.Height(), 48);
      // The bit count is at offset 14 of the info header, which follows the 14-byte BMP file
      // header: 14 + 14 = 28.
      EXPECT_EQ(bmp[28], 8) << "8 bits per pixel";
      const auto& halftone = Quantiser::Halftone();
      for (int y = 0; y < 48; y += 7) {
        for (int x = 0; x < 64; x += 5) {
          // The mask drops the top byte, leaving only the colour to look up.
          Pixel p = t.Row32(y)[x] & 0xFFFFFF;
          EXPECT_NE(std::find(halftone.begin(), halftone.end(), p), halftone.end());
        }
      }
    } else {
      // An offset of 0 stands for a section that is not in the file.
      EXPECT_EQ(s.thumbnail, 0u);
    }

    // The picture: its palette header, then a JPEG of the source rectangle.
    EXPECT_EQ(s.picture_kind, kPicturePaletteJpeg);
    EXPECT_EQ(s.cache, 0u);
    EXPECT_EQ(s.low_colour, 0u);
    // With no cache written, the picture is the last section and ends exactly at the end of the
    // file.
    EXPECT_EQ(static_cast<size_t>(s.picture) + s.picture_length, file.size());
    Bytes section = Plain(file, h, s.picture, s.picture_length);
    // The colour count is stored low byte first.
    int count = section[0] | section[1] << 8;
    EXPECT_GT(count, 16);
    EXPECT_LE(count, 235);
    // Colours take four bytes each after the 2-byte count, so 235 of them end at 2 + 940 = 942.
    // The rest of the fixed-size header must be zero.
    for (size_t i = 2 + 4 * static_cast<size_t>(count); i < kPaletteHeaderSize; i++) {
      ASSERT_EQ(section[i], 0) << "padding at " << i;
    }
    std::unique_ptr<BmpMem> back;
    // The span only points into section, which has to stay alive until the decoding is done.
    std::span<const uint8_t> jpeg(section.data() + kPaletteHeaderSize,
                                  section.size() - kPaletteHeaderSize);
    ASSERT_TRUE(DecodeJpegFromMemory(&back, jpeg, 0, 0, nullptr, nullptr, nullptr).Ok());
    EXPECT_EQ(back->Width(), 160);
    EXPECT_EQ(back->Height(), 120);
    // Column 80, row 60 of the part is column 20 + 80 = 100, row 10 + 60 = 70 of the source. There
    // red is 100 * 255 / 200 = 127 and green 70 * 255 / 150 = 119; the tolerance of 12 allows for
    // JPEG loss.
    Pixel got = back->Row32(60)[80], want_px = picture->Row32(70)[100];
    EXPECT_NEAR(gfx::RedOf(got), gfx::RedOf(want_px), 12);
    EXPECT_NEAR(gfx::GreenOf(got), gfx::GreenOf(want_px), 12);
  }
}

// The checksum a reader computes from the file is the one stored, whatever the level table of the
// description held beyond what the file keeps.
TEST(PuzzleWriter, ChecksumCoversTheLevelsAsRead) {
  auto picture = Picture(24, 16);
  struct Case {
    const char* name;
    int16_t first[kLevelSlots];
    uint32_t gsflags;
    // Counting stops at the first gap, so {4, 0, 8} reads as one level. The 30 in the last slot is
    // not counted either, and with gsflags 0 no level is read at all.
    int levels;  // as read
  } cases[] = {
      {"a gap after level 0", {4, 0, 8, 0, 0, 0}, kGsMakingFlag, 1},
      {"a custom level", {4, 6, 0, 0, 0, 30}, kGsLevelItemsFlag, 2},
      {"no level items", {4, 6, 8, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    PuzzleDescription d = Description("unused");
    // The second number is 5 even where the first is 0, so unused slots hold leftovers that could
    // upset the checksum.
    for (int i = 0; i < kLevelSlots; i++) d.items.first[i] = c.first[i], d.items.second[i] = 5;
    d.gsflags = c.gsflags;
    Bytes file;
    ASSERT_TRUE(BuildPuzzleFile(d, *picture, nullptr, nullptr, 1.0, file).Ok()) << c.name;
    PuzzleHeader h;
    ASSERT_TRUE(ParsePuzzleHeader(file.data(), file.size(), c.name, h).Ok()) << c.name;
    uint32_t computed = 0;
    ASSERT_TRUE(ComputePuzzleChecksum(file.data(), file.size(), h, computed).Ok());
    EXPECT_EQ(h.checksum, computed) << c.name;
    EXPECT_EQ(h.DefinedLevels(), c.levels) << c.name;
  }
}

TEST(PuzzleWriter, ReplacesSafelyAndLeavesNothingBehind) {
  std::string dir = testenv::NewDir("writer-replace");
  std::string path = dir + "/p.puz";
  testenv::WriteText(path, "an older file");
  auto picture = Picture(40, 30);
  ASSERT_TRUE(WritePuzzle(Description(path), *picture, nullptr, nullptr, 1.0).Ok());
  PuzzleHeader h;
  ASSERT_TRUE(ReadPuzzleHeader(path.c_str(), h).Ok());
  // The pattern takes in every file name, so a temporary file left by the writer would appear in
  // the list.
  DirList list(dir.c_str(), "*", DirList::kFiles);
  std::vector<std::string> names;
  while (list.Next()) names.push_back(list.Name().c_str());
  EXPECT_EQ(names, std::vector<std::string>{"p.puz"});

  // A folder that does not exist: an error, and no file.
  std::string missing = dir + "/no/such/folder/p.puz";
  Status st = WritePuzzle(Description(missing), *picture, nullptr, nullptr, 1.0);
  EXPECT_TRUE(st.Failed());
  st.Take();
  EXPECT_FALSE(FileExists(missing.c_str()));
  testenv::ClearErrorBoxes();

  // Nothing to write from.
  BmpMem none;
  // A default-made BmpMem has no picture, and the failure is reported as an encoding error.
  st = WritePuzzle(Description(path), none, nullptr, nullptr, 1.0);
  EXPECT_EQ(st.Take(), kErrJpegEncode);
}

// The files the writer made that are checked in: the fixtures and the sample puzzle the program
// ships. Each reads back whole, its checksum holds, and both its pictures decode.
TEST(PuzzleWriter, CheckedInFilesReadBack) {
  struct Case {
    std::string path;
    int width, height;
    bool thumbnail;
    uint8_t flags;
  } cases[] = {
      {std::string(QV_FIXTURES) + "/puzzle/written.puz", 64, 40, true, kPuzScrambled},
      {std::string(QV_FIXTURES) + "/puzzle/written-plain.puz", 64, 40, false, 0},
      {std::string(QV_FIXTURES) + "/puzzle/written-gift.puz", 64, 40, true,
       kPuzScrambled | kPuzCutStyleSealed},
      {std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz", 1280, 800, true, kPuzScrambled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Bytes file;
    ASSERT_TRUE(ReadWholeFile(c.path.c_str(), file).Ok());
    PuzzleHeader h;
    ASSERT_TRUE(ParsePuzzleHeader(file.data(), file.size(), c.path.c_str(), h).Ok());
    EXPECT_EQ(h.flags, c.flags);
    uint32_t computed = 0;
    ASSERT_TRUE(ComputePuzzleChecksum(file.data(), file.size(), h, computed).Ok());
    EXPECT_EQ(h.checksum, computed);
    const PuzzleSections& s = h.sections;
    EXPECT_EQ(s.thumbnail != 0, c.thumbnail);
    // For a file without a thumbnail the offset is 0, and the subtraction below would give a
    // meaningless length.
    if (s.thumbnail) {
      BmpMem thumbnail;
      ASSERT_TRUE(
          thumbnail.ReadBmp(Plain(file, h, s.thumbnail, s.picture - s.thumbnail), "t").Ok());
      EXPECT_GT(thumbnail.Width(), 0);
    }
    Bytes section = Plain(file, h, s.picture, s.picture_length);
    std::unique_ptr<BmpMem> picture;
    // The JPEG starts after the palette header, so the decoder must be handed the section from
    // that point on.
    ASSERT_TRUE(DecodeJpegFromMemory(&picture,
                                     std::span<const uint8_t>(section).subspan(kPaletteHeaderSize),
                                     kJpegFullColour, 0, nullptr, nullptr, nullptr)
                    .Ok());
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
  }
}

}  // namespace
