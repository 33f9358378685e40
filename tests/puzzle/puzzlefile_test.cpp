/*
 * Checks the puzzle header readers, the checksum and the version and cut-style texts against
 * fixture files and small files built in memory. Fixtures are loaded whole and given to the
 * in-memory parser, and in the main tests to the file reader as well, so that both must agree on
 * the header or on the status. SmallPuzzle writes a minimal file by hand, which lets a test vary
 * one header field without a fixture. The checksum of a file needs its header parsed first. Bad
 * input must come back as a status and must not raise an error box.
 */
#include "puzzle/puzzlefile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "puzzle/puzzlekey.h"
#include "support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Fixture(const char* name) {
  return std::string(QV_FIXTURES) + "/puzzle/" + name;
}

// A missing file is recorded as a failure but does not stop the test: the caller goes on with an
// empty vector.
Bytes Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first, as the header stores its numbers; only the low 16 bits of v are kept. 302
// (0x012E) becomes 2E 01.
void Put16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Length first, no terminator. The length has 16 bits, so s must stay under 65536 bytes or the
// prefix no longer matches what follows it.
void PutString(Bytes& b, const std::string& s) {
  Put16(b, static_cast<int>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// A plain puzzle file with no picture (kind 1, length 0), to show one header field at a time.
Bytes SmallPuzzle(int format, const std::string& title, const std::string& text,
                  int level_count = 0) {
  Bytes b;
  Put16(b, format);
  Put16(b, 0);
  // Title and message depend on the format: 198 has neither, 259 has the title only, 302 has both.
  // Writing one into a format that lacks it would shift every field after it.
  if (format > 198) PutString(b, title);
  Put16(b, level_count);
  b.push_back(0);
  b.insert(b.end(), {'P', 'U', 'Z', 'Z'});
  PutString(b, text);
  if (format > 259) PutString(b, "");
  // The three fixed-size blocks come last and start as zeros, so a test can find a field in them
  // by counting back from the end of the buffer.
  b.resize(b.size() + kParameterBlockSize + kReservedBlockSize + kSectionDirectorySize, 0);
  // Byte 12 of the section directory holds the picture kind, the one directory field that is set
  // here.
  b[b.size() - kSectionDirectorySize + 12] = kPictureJpeg;
  return b;
}

// With dash set the parser cuts the title at a dash, so "Lady-bird" becomes "Lady".
Status Parse(const Bytes& b, PuzzleHeader& h, bool dash = false) {
  return ParsePuzzleHeader(b.data(), b.size(), "test.puz", h, dash);
}

TEST(PuzzleFile, ReadsEveryGoodFixture) {
  struct Case {
    const char* name;
    const char* title;
    int format;
    int flags;
    int level_count;
    // Rows and columns of the levels from slot 0 up; the slots after the last pair must read as 0.
    std::vector<std::pair<int, int>> levels;
    int cut_style;
    double scale;
    // Compared as stored, with its leading digit and its \x01 byte: the header reader does not
    // split it. In these literals the text after \x01 must not begin with a hex digit (0-9, a-f),
    // or the escape would swallow it.
    const char* message;
    bool nocustom, no_preview, thumbnail, cache;
  } cases[] = {
      {"full.puz",
       "Ladybird/Grass",
       302,
       0x10,
       5,
       {{4, 6}, {6, 9}, {8, 12}, {12, 18}, {16, 24}},
       2,
       0.75,
       "2Hello\x01Well done",
       false,
       false,
       true,
       false},
      {"plain.puz",
       "A/B",
       302,
       0,
       2,
       {{10, 15}, {20, 30}},
       0,
       1.0,
       "0Welcome",
       false,
       false,
       false,
       false},
      {"v198.puz", "Old puzzle", 198, 0, 1, {{4, 6}}, 0, 1.0, "", false, false, true, false},
      {"v259.puz",
       "Middle",
       259,
       0x10,
       3,
       {{3, 5}, {6, 10}, {9, 15}},
       0,
       1.0,
       "",
       false,
       false,
       true,
       false},
      {"gift.puz",
       "A gift",
       302,
       0x50,
       1,
       {{6, 8}},
       3,
       1.0,
       "2Happy birthday!\x01You did it.",
       false,
       false,
       true,
       false},
      {"options.puz",
       "Lady-bird",
       302,
       0x10,
       1,
       {{5, 8}},
       0,
       1.0,
       "1Solved!",
       true,
       true,
       true,
       false},
      {"customonly.puz", "Custom only", 302, 0x10, 0, {}, 0, 1.0, "", false, false, true, false},
      {"cached.puz",
       "Ladybird/Grass",
       302,
       0x10,
       5,
       {{4, 6}, {6, 9}, {8, 12}, {12, 18}, {16, 24}},
       2,
       0.75,
       "2Hello\x01Well done",
       false,
       false,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Load(Fixture(c.name));
    PuzzleHeader h;
    // A failed ASSERT leaves the whole test, not just this round, so the fixtures listed after it
    // go unchecked.
    ASSERT_TRUE(Parse(bytes, h).Ok());
    EXPECT_STREQ(h.title.c_str(), c.title);
    EXPECT_EQ(h.format_version, c.format);
    EXPECT_EQ(h.required_version, 0);
    EXPECT_EQ(h.flags, c.flags);
    EXPECT_EQ(h.level_count, c.level_count);
    EXPECT_EQ(h.DefinedLevels(), static_cast<int>(c.levels.size()));
    for (int i = 0; i < kLevelSlots; i++) {
      bool defined = i < static_cast<int>(c.levels.size());
      EXPECT_EQ(h.first[i], defined ? c.levels[i].first : 0) << "level " << i;
      EXPECT_EQ(h.second[i], defined ? c.levels[i].second : 0) << "level " << i;
    }
    EXPECT_EQ(h.cut_style, c.cut_style);
    EXPECT_DOUBLE_EQ(h.scale, c.scale);
    EXPECT_STREQ(h.message.c_str(), c.message);
    EXPECT_EQ(h.nocustom, c.nocustom);
    EXPECT_EQ(h.no_preview, c.no_preview);
    // An offset of 0 stands for a section the file does not have; no real section can start there,
    // since the header does.
    EXPECT_EQ(h.sections.thumbnail != 0, c.thumbnail);
    EXPECT_EQ(h.sections.cache != 0, c.cache);
    EXPECT_EQ(h.sections.picture_kind, kPicturePaletteJpeg);
    EXPECT_EQ(h.sections.low_colour, 0u);

    // The picture section is a palette header and then a JPEG stream, found once unscrambled.
    uint32_t computed = 0;
    // Computed from the bytes and compared with the value stored in the header, so a wrong picture
    // offset or level table shows up here. The check against 0 rules out two empty values
    // agreeing.
    ASSERT_TRUE(ComputePuzzleChecksum(bytes.data(), bytes.size(), h, computed).Ok());
    EXPECT_EQ(computed, h.checksum);
    EXPECT_NE(h.checksum, 0u);
    // ScrambleBytes works in place, so only the two marker bytes are copied out and the loaded
    // file stays as it was.
    Bytes soi(bytes.begin() + h.sections.picture + kPaletteHeaderSize,
              bytes.begin() + h.sections.picture + kPaletteHeaderSize + 2);
    if (h.flags & kPuzScrambled) {
      // The scrambling depends on the place in the file, so the copy is passed with the offset its
      // bytes had there, not with 0.
      ScrambleBytes(soi.data(), 2, h.sections.picture + kPaletteHeaderSize, kPuzzleKey,
                    kPuzzleKeyLength, h.scramble_start);
    }
    // FF D8 is the start-of-image marker that opens a JPEG stream.
    EXPECT_EQ(soi, (Bytes{0xFF, 0xD8}));

    // The file reader gives the same header as the reader of the whole file's bytes.
    PuzzleHeader from_file;
    ASSERT_TRUE(ReadPuzzleHeader(Fixture(c.name).c_str(), from_file).Ok());
    EXPECT_STREQ(from_file.title.c_str(), h.title.c_str());
    EXPECT_EQ(from_file.checksum, h.checksum);
    EXPECT_EQ(from_file.sections.picture, h.sections.picture);
    EXPECT_EQ(from_file.file_size, bytes.size());
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(PuzzleFile, ScrambledFilesHideEverythingAfterTheFlagsByte) {
  Bytes plain = Load(Fixture("plain.puz"));
  Bytes full = Load(Fixture("full.puz"));
  auto has = [](const Bytes& b, const char* text) {
    return std::search(b.begin(), b.end(), text, text + std::strlen(text)) != b.end();
  };
  // The unscrambled file is the control: the same search finds the text here, so the misses below
  // come from the scrambling.
  EXPECT_TRUE(has(plain, "PUZZ"));
  // A slash inside an item is written twice, because a single one starts the next item; the parsed
  // title is "A/B".
  EXPECT_TRUE(has(plain, "/Tit:A//B"));
  EXPECT_TRUE(has(full, "Ladybird in the grass"));  // the title string comes before the flags
  EXPECT_FALSE(has(full, "PUZZ"));
  EXPECT_FALSE(has(full, "Charles Barbin"));
}

TEST(PuzzleFile, BrokenFixturesGiveAClearStatus) {
  struct Case {
    const char* name;
    int code;
    const char* detail;  // nullptr: the file's name
  } cases[] = {
      {"trunc-version.puz", kErrBadFile, nullptr},
      {"trunc-required.puz", kErrBadFile, nullptr},
      {"trunc-title.puz", kErrBadFile, nullptr},
      {"trunc-levelcount.puz", kErrBadFile, nullptr},
      {"trunc-flags.puz", kErrBadFile, nullptr},
      {"trunc-signature.puz", kErrBadFile, nullptr},
      {"trunc-headertext.puz", kErrBadFile, nullptr},
      {"trunc-message.puz", kErrBadFile, nullptr},
      {"trunc-parameters.puz", kErrBadFile, nullptr},
      {"trunc-reserved.puz", kErrBadFile, nullptr},
      {"trunc-directory.puz", kErrBadFile, nullptr},
      {"trunc-thumbnail.puz", kErrBadFile, nullptr},
      {"trunc-palette.puz", kErrBadFile, nullptr},
      {"trunc-jpeg.puz", kErrBadFile, nullptr},
      {"bad-signature.puz", kErrNotRecognised, nullptr},
      {"newer-420.puz", kErrNewerVersion, "4.2"},
      {"bad-level-count.puz", kErrBadFile, nullptr},
      {"title-too-long.puz", kErrBadFile, nullptr},
      {"headertext-too-long.puz", kErrBadFile, nullptr},
      {"bad-thumbnail-offset.puz", kErrBadFile, nullptr},
      {"bad-picture-offset.puz", kErrBadFile, nullptr},
      {"bad-picture-length.puz", kErrBadFile, nullptr},
      {"short-palette-header.puz", kErrBadFile, nullptr},
      {"bad-cache-offset.puz", kErrBadFile, nullptr},
      {"bad-lowcolour-offset.puz", kErrBadFile, nullptr},
      {"cache-inside-picture.puz", kErrBadFile, nullptr},
      {"thumbnail-inside-header.puz", kErrBadFile, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Fixture(c.name);
    Bytes bytes = Load(path);
    PuzzleHeader h;
    // The real path is passed as the name, because a damaged or unknown file must give it back as
    // the detail. A file that is too new gives the version as text instead, "4.2" for 420.
    Status st = ParsePuzzleHeader(bytes.data(), bytes.size(), path.c_str(), h);
    EXPECT_EQ(st.Take(), c.code);
    // Detail() is read after Take(), so taking the code must leave the detail in place.
    EXPECT_STREQ(st.Detail(), c.detail ? c.detail : path.c_str());
    Status from_file = ReadPuzzleHeader(path.c_str(), h);
    EXPECT_EQ(from_file.Take(), c.code);
    EXPECT_STREQ(from_file.Detail(), c.detail ? c.detail : path.c_str());
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(PuzzleFile, EveryCutOfAFileIsReportedDamaged) {
  // Sanitizers watch for a read past the end while the file is cut at every length.
  Bytes full = Load(Fixture("full.puz"));
  for (size_t n = 0; n < full.size(); n++) {
    PuzzleHeader h;
    Status st = ParsePuzzleHeader(full.data(), n, "cut.puz", h);
    // A cut inside the signature counts as damage too; kErrNotRecognised is for a signature that
    // is complete but wrong, as in bad-signature.puz.
    ASSERT_EQ(st.Take(), kErrBadFile) << "cut at " << n;
  }
}

TEST(PuzzleFile, OldFormatsLackTitleMessageAndScale) {
  // Format 198: the level count follows the required version directly.
  Bytes old = SmallPuzzle(198, "", "/Med0:2#3", 1);
  // Format and required version fill bytes 0 to 3, so with no title string the level count starts
  // at byte 4.
  ASSERT_EQ(old[4], 1);
  PuzzleHeader h;
  ASSERT_TRUE(Parse(old, h).Ok());
  EXPECT_STREQ(h.title.c_str(), "");
  EXPECT_EQ(h.level_count, 1);
  EXPECT_EQ(h.first[0], 2);
  EXPECT_EQ(h.second[0], 3);

  // The scale counts from format 301; before that the stored value means nothing.
  for (int format : {259, 300, 301, 302}) {
    SCOPED_TRACE(format);
    Bytes b = SmallPuzzle(format, "T", "");
    // Counted back over the three closing blocks to the fifth byte past the start of the parameter
    // block. An offset from the front would change with the format, as 259 has no message string.
    size_t scale_at =
        b.size() - kSectionDirectorySize - kReservedBlockSize - kParameterBlockSize + 5;
    int32_t stored = -250000;  // a negative scale fits the picture to a part of the board
    std::memcpy(&b[scale_at], &stored, 4);
    ASSERT_TRUE(Parse(b, h).Ok());
    // The scale is stored in millionths: -250000 / 1000000 = -0.25. Format 300 holds the same
    // bytes and must still give 1.0.
    EXPECT_DOUBLE_EQ(h.scale, format >= 301 ? -0.25 : 1.0);
  }
}

TEST(PuzzleFile, TitleItemReplacesTheTitleString) {
  struct Case {
    const char* text;
    bool dash;
    const char* title;
  } cases[] = {
      {"", false, "File title"},
      {"/Tit:A//B/Rndn:7", false, "A/B"},
      {"/Tit:Lady-bird/Med0:4#6", false, "Lady-bird"},
      {"/Tit:Lady-bird/Med0:4#6", true, "Lady"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PuzzleHeader h;
    // The buffer is a temporary that is gone before h is read, so the header must own its texts
    // and not point into the bytes.
    ASSERT_TRUE(Parse(SmallPuzzle(302, "File title", c.text), h, c.dash).Ok());
    EXPECT_STREQ(h.title.c_str(), c.title);
    EXPECT_STREQ(h.header_text.c_str(), c.text);  // kept whole for the opener
  }
}

TEST(PuzzleFile, LevelItemsFillTheTable) {
  PuzzleHeader h;
  // The digit after "Med" picks the slot, so the items may come in any order with others between
  // them.
  ASSERT_TRUE(Parse(SmallPuzzle(302, "", "/Med1:20#30/Tit:x/Med0:10#15/Med3:7", 2), h).Ok());
  EXPECT_EQ(h.first[0], 10);
  EXPECT_EQ(h.second[0], 15);
  EXPECT_EQ(h.first[1], 20);
  EXPECT_EQ(h.second[1], 30);
  EXPECT_EQ(h.first[2], 0);
  EXPECT_EQ(h.first[3], 7);  // no "#": no columns
  EXPECT_EQ(h.second[3], 0);
  // Slots 0 and 1 count; slot 3, behind the empty slot 2 and without columns, does not.
  EXPECT_EQ(h.DefinedLevels(), 2);
}

TEST(PuzzleFile, FileReaderReadsLongHeadersInFull) {
  // A header text far longer than the reader's first read.
  std::string text = "/(c):" + std::string(9000, 'c') + "/Tit:Long/Med0:3#4";
  // The title and level items stand at the very end of the 9023 bytes of text, so a reader that
  // stopped early would give "Short" and an empty table.
  Bytes b = SmallPuzzle(302, "Short", text, 1);
  std::string path = testenv::NewDir("longheader") + "/long.puz";
  // The stream is a temporary, closed and flushed at the end of this statement, before the reader
  // opens the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  PuzzleHeader h;
  ASSERT_TRUE(ReadPuzzleHeader(path.c_str(), h).Ok());
  EXPECT_STREQ(h.title.c_str(), "Long");
  EXPECT_EQ(h.first[0], 3);
  EXPECT_EQ(h.header_text.Length(), static_cast<int>(text.size()));

  Status missing = ReadPuzzleHeader((path + ".none").c_str(), h);
  EXPECT_EQ(missing.Take(), kErrFileNotFound);
}

TEST(PuzzleChecksum, CoversPictureLevelTableAndSealedCutStyle) {
  const uint8_t picture[] = {'j', 'p', 'e', 'g'};
  // 300 is 44 + 1 * 256, the one entry with a non-zero high byte. It shows that both bytes are
  // summed, low one first, and that the last slot is covered.
  int16_t first[kLevelSlots] = {4, 6, 0, 0, 0, 300};
  int16_t second[kLevelSlots] = {6, 9, 0, 0, 0, 2};
  // The bytes in the order they are summed: picture, first numbers, second numbers (16-bit,
  // little-endian), then the cut style.
  const uint8_t order[] = {'j', 'p', 'e', 'g', 4, 0, 6, 0, 0, 0, 0, 0, 0, 0, 44,
                           1,   6,   0,   9,   0, 0, 0, 0, 0, 0, 0, 2, 0, 3};
  // Leaving off the last byte of order drops the cut style, which is summed only when the fifth
  // argument is true.
  uint32_t without = static_cast<uint32_t>(crc32(0, order, sizeof order - 1));
  uint32_t with = static_cast<uint32_t>(crc32(0, order, sizeof order));
  EXPECT_EQ(PuzzleChecksum(picture, sizeof picture, first, second, false, 3), without);
  EXPECT_EQ(PuzzleChecksum(picture, sizeof picture, first, second, true, 3), with);
}

TEST(PuzzleChecksum, IgnoresBytesAfterTheSections) {
  // The opener appends and replaces its picture cache at the end of the file.
  Bytes full = Load(Fixture("full.puz"));
  PuzzleHeader h;
  ASSERT_TRUE(Parse(full, h).Ok());
  uint32_t before = 0;
  ASSERT_TRUE(ComputePuzzleChecksum(full.data(), full.size(), h, before).Ok());
  // The parser must accept trailing bytes that belong to no section, and the checksum must not see
  // them.
  full.resize(full.size() + 5000, 0x5A);
  ASSERT_TRUE(Parse(full, h).Ok());
  uint32_t after = 0;
  ASSERT_TRUE(ComputePuzzleChecksum(full.data(), full.size(), h, after).Ok());
  EXPECT_EQ(after, before);

  PuzzleHeader cached;
  Bytes with_cache = Load(Fixture("cached.puz"));
  ASSERT_TRUE(Parse(with_cache, cached).Ok());
  // cached.puz stores the same checksum as full.puz, so adding a cache does not call for a new
  // one.
  EXPECT_EQ(cached.checksum, before);
}

TEST(PuzzleFile, VersionTexts) {
  struct Case {
    int version;
    const char* text;
  } cases[] = {{410, "4.1"}, {420, "4.2"}, {425, "4.25"}, {400, "4.0"}, {1205, "12.05"}};
  // The number is in hundredths. One trailing zero is dropped but one decimal always stays: 410
  // gives "4.1", 400 gives "4.0" and 1205 gives "12.05".
  for (const Case& c : cases) EXPECT_STREQ(VersionText(c.version).c_str(), c.text) << c.version;
  EXPECT_STREQ(CutStyleName(0), "classic");
  EXPECT_STREQ(CutStyleName(5), "Squares");
  // A number past the last named style gives "?" and not a null pointer.
  EXPECT_STREQ(CutStyleName(6), "?");
}

}  // namespace

namespace {

TEST(PuzzleFile, BundledSamplePuzzle) {
  std::string path = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";
  // This puzzle comes from the source tree, not from the fixtures, so replacing the sample means
  // changing the values expected below.
  Bytes bytes = Load(path);
  PuzzleHeader h;
  ASSERT_TRUE(ParsePuzzleHeader(bytes.data(), bytes.size(), path.c_str(), h).Ok());
  EXPECT_STREQ(h.title.c_str(), "Ladybird");
  EXPECT_EQ(h.flags, kPuzScrambled);
  EXPECT_EQ(h.level_count, 5);
  EXPECT_EQ(h.first[4], 16);
  EXPECT_EQ(h.second[4], 24);
  // Find gives -1 when there is no match.
  EXPECT_NE(h.header_text.Find("/(c):2008, Charles Barbin (GPL-2+)"), -1);
  uint32_t computed = 0;
  ASSERT_TRUE(ComputePuzzleChecksum(bytes.data(), bytes.size(), h, computed).Ok());
  EXPECT_EQ(computed, h.checksum);
}

}  // namespace
