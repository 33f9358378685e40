// Making a puzzle from a picture without windows: reading the player's picture and refusing
// what cannot become a puzzle, the background colour taken from it, the zoom range and steps,
// the crop geometry, the target file on the shelf, and the file written, read back.
#include "puzzle/makepuzzle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"
#include "puzzle/savedgame.h"
#include "support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as BMP fields are stored: 40 becomes 0x28, 0x00.
void Put16(Bytes& b, int v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// The 64-bit parameter takes the file size as computed in Bmp, and the low four bytes are written,
// lowest first.
void Put32(Bytes& b, int64_t v) {
  for (int i = 0; i < 4; i++) b.push_back((v >> (8 * i)) & 0xFF);
}

// A BMP file of w x h pixels at bpp bits (a grey colour table below 24 bits); the pixel bytes
// are all 0x40.
Bytes Bmp(int w, int h, int bpp) {
  // The table has one entry per possible index: 2 at 1 bit, 16 at 4 bits, 256 at 8 bits.
  const int colours = bpp <= 8 ? 1 << bpp : 0;
  // BMP rows are padded to a multiple of four bytes: 4 pixels at 24 bits take 12 bytes, while 16
  // pixels at 1 bit need 2 bytes and still take 4.
  const int row = ((w * bpp + 31) / 32) * 4;
  // Pixels start after the 14-byte file header, the 40-byte info header and the colour table, for
  // example at 54 + 1024 = 1078 for 8 bits.
  const int offset = 14 + 40 + colours * 4;
  Bytes b = {'B', 'M'};
  Put32(b, offset + static_cast<int64_t>(row) * h);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h);
  Put16(b, 1);
  Put16(b, bpp);
  // Six zero fields fill the info header up to the 40 bytes it declares; a zero compression field
  // means plain rows.
  for (int i = 0; i < 6; i++) Put32(b, 0);
  for (int i = 0; i < colours; i++) {
    // Spreads the greys evenly from 0 to 255: steps of 17 at 4 bits, just black and white at 1
    // bit.
    const int g = i * 255 / std::max(1, colours - 1);
    b.insert(b.end(), {uint8_t(g), uint8_t(g), uint8_t(g), 0});
  }
  b.insert(b.end(), static_cast<size_t>(row) * h, 0x40);
  return b;
}

// A failed write is reported without ending the test, and the path is returned either way.
std::string WriteBytes(const std::string& dir, const char* name, const Bytes& b) {
  std::string path = dir + "/" + name;
  Status st = WriteFileAtomic(path.c_str(), b.data(), static_cast<long>(b.size()));
  EXPECT_TRUE(st.Ok()) << st.Text().c_str();
  return path;
}

TEST(MakePicture, PicturesOfEveryFormatAreRead) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "no shared pictures";
  struct Case {
    const char* name;
    int w, h;
  } cases[] = {
      {"LadyBird.jpg", 2560, 1600},     {"twowings.bmp", 1024, 640},
      {"ladybird-small.png", 640, 400}, {"twowings-small.gif", 320, 200},
      {"ladybird.tif", 800, 500},       {"Elephants_5640x3172.jpg", 5640, 3172},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BmpMem> picture;
    Status st = LoadMakePicture(testenv::SharedPicture(c.name).c_str(), &picture);
    ASSERT_TRUE(st.Ok()) << c.name << ": " << st.Text().c_str();
    EXPECT_EQ(picture->Width(), c.w) << c.name;
    EXPECT_EQ(picture->Height(), c.h) << c.name;
    EXPECT_TRUE(IsPictureFile(c.name)) << c.name;
  }
}

// Each refusal is checked twice: by its code and by the picture pointer staying null.
TEST(MakePicture, UnusablePicturesAreRefusedWithTheirCode) {
  const std::string dir = testenv::NewDir("unusable");
  Bytes jpeg;
  // Only the cut JPEG needs the shared pictures. Without them the vector stays empty, the cut case
  // is skipped further down and the other cases still run.
  if (testenv::HaveSharedPictures()) {
    Status st = ReadWholeFile(testenv::SharedPicture("LadyBird.jpg").c_str(), jpeg);
    ASSERT_TRUE(st.Ok());
  }
  Bytes truncated_jpeg(jpeg.begin(), jpeg.begin() + std::min<size_t>(jpeg.size(), 600));
  Bytes huge = Bmp(4, 4, 24);
  // 40000 x 40000 declared: the reader must refuse it before allocating.
  huge[18] = 0x40, huge[19] = 0x9C, huge[20] = 0, huge[21] = 0;
  // The width sits at bytes 18 to 21 and the height at 22 to 25, low byte first, so 0x40, 0x9C is
  // 0x9C40 = 40000. The pixel data remains that of a 4 x 4 picture.
  huge[22] = 0x40, huge[23] = 0x9C, huge[24] = 0, huge[25] = 0;
  // Only the signature and the IHDR fields: 8 x 8, bit depth 1, palette colour. The bytes stop
  // before the chunk's checksum and any image data.
  Bytes png_1bit = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                    'R',  0,   0,   0,   8,    0,    0,    0,    8, 1, 3, 0,  0,   0};
  struct Case {
    const char* name;
    Bytes bytes;
    int code;
  } cases[] = {
      {"mono.bmp", Bmp(16, 16, 1), kErrPictureUnusable},
      {"sixteen.bmp", Bmp(16, 16, 4), kErrPictureUnusable},
      {"palette1.png", png_1bit, kErrPictureUnusable},
      {"text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}, kErrPictureUnusable},
      {"empty.bmp", Bytes{}, kErrPictureUnusable},
      {"huge.bmp", huge, kErrNoMemory},
  };
  for (const Case& c : cases) {
    std::string path = WriteBytes(dir, c.name, c.bytes);
    std::unique_ptr<BmpMem> picture;
    Status st = LoadMakePicture(path.c_str(), &picture);
    EXPECT_EQ(st.Take(), c.code) << c.name;
    EXPECT_EQ(picture, nullptr) << c.name;
  }
  if (!truncated_jpeg.empty()) {
    std::string path = WriteBytes(dir, "cut.jpg", truncated_jpeg);
    std::unique_ptr<BmpMem> picture;
    Status st = LoadMakePicture(path.c_str(), &picture);
    // A cut-off JPEG either gives what was decoded or a clear refusal, never a crash.
    if (st.Failed()) {
      EXPECT_EQ(st.Take(), kErrPictureUnusable);
    }
  }
  std::unique_ptr<BmpMem> picture;
  Status st = LoadMakePicture((dir + "/missing.jpg").c_str(), &picture);
  EXPECT_EQ(st.Take(), kErrPictureUnusable);
  // Eight bits and more are fine.
  std::string grey = WriteBytes(dir, "grey.bmp", Bmp(16, 16, 8));
  Status ok = LoadMakePicture(grey.c_str(), &picture);
  EXPECT_TRUE(ok.Ok()) << ok.Text().c_str();
}

TEST(MakePicture, ExtensionsOfPictures) {
  for (const char* yes : {"a.JPG", "b.jpeg", "c.jfif", "d.Bmp", "e.gif", "f.png", "g.tiff"})
    EXPECT_TRUE(IsPictureFile(yes)) << yes;
  // The last extension decides, so d.jpg.txt is refused, and a bare "jpg" without a dot has no
  // extension.
  for (const char* no : {"a.puz", "b.QvdlPuzzle", "c.sav", "jpg", "d.jpg.txt"})
    EXPECT_FALSE(IsPictureFile(no)) << no;
}

TEST(MakeBackground, PatchColourIsKeptInTheMiddleRange) {
  struct Case {
    int r, g, b;
    gfx::Colour want;
  } cases[] = {
      {60, 60, 60, gfx::Rgb(60, 60, 60)},  // 92 / 60 = 1
      {30, 30, 30, gfx::Rgb(90, 90, 90)},  // times 3
      {0, 0, 0, gfx::Rgb(92, 92, 92)},     // black counts as 1, 1, 1
      {240, 200, 190, gfx::Rgb(240 * 160 / 210, 200 * 160 / 210, 190 * 160 / 210)},
      {100, 120, 140, gfx::Rgb(100, 120, 140)},
      {0, 128, 128, gfx::Rgb(0, 128, 128)},  // m = 85: 92 / 85 = 1
  };
  // The truncated mean of the channels decides. A dark colour is multiplied by the whole number 92
  // / mean, a bright one scaled by 160 / mean. For 240, 200, 190 the mean is 210, which gives 182,
  // 152, 144.
  for (const Case& c : cases) {
    EXPECT_EQ(BrightenPatchColour(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
  }
  // The left half has red 20 and the right half red 40, with green and blue at 30. A patch taking
  // one column from each half averages 30, 30, 30, and the brightening then multiplies by 92 / 30
  // = 3 to reach 90.
  auto s = gfx::Surface::Create(8, 8, 32);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) s->Set(x, y, gfx::MakePixel(x < 4 ? 20 : 40, 30, 30));
  BmpMem picture(std::move(s));
  // A 2 x 2 patch across the border of the two halves: mean red 30.
  EXPECT_EQ(PatchColour(picture, 3, 0, 2, 2), gfx::Rgb(90, 90, 90));
  // A patch that does not fit the picture gives the fixed colour.
  EXPECT_EQ(PatchColour(picture, 7, 7, 3, 3), gfx::Rgb(0, 128, 128));
  // A patch starting left of the picture gets the fixed colour too, even though one of its columns
  // lies inside.
  EXPECT_EQ(PatchColour(picture, -1, 0, 2, 2), gfx::Rgb(0, 128, 128));
}

TEST(MakeZoom, RangeAndSteps) {
  ZoomRange small = EditorZoomRange(100, 100, 1024, 768);
  EXPECT_EQ(small.min_percent, 100);  // only enlarged
  // At the upper limit the enlarged picture has four times the area of the screen: sqrt(3145728 /
  // 10000) * 100 is cut to 1773.
  EXPECT_EQ(small.max_percent, static_cast<int>(std::sqrt(4.0 * 1024 * 768 / 10000) * 100));
  ZoomRange big = EditorZoomRange(1600, 1200, 1024, 768);
  EXPECT_EQ(big.min_percent, 14);
  // The same area rule for a larger picture: sqrt(3145728 / 1920000) = 1.28.
  EXPECT_EQ(big.max_percent, 128);
  ZoomRange tiny = EditorZoomRange(1, 1, 1024, 768);
  EXPECT_EQ(tiny.min_percent, 100);
  EXPECT_GT(tiny.max_percent, 100);
  // The editor opens showing the whole picture: a photograph larger than the screen is reduced
  // until it fits, never below the range.
  struct Fit {
    int w, h, sw, sh, want;
  } fits[] = {{2560, 1600, 1920, 1080, 67},
              {1600, 1200, 1024, 768, 64},
              {640, 480, 1024, 768, 100},
              {1024, 768, 1024, 768, 100},
              {20000, 200, 1024, 768, 5}};
  for (const Fit& f : fits) {
    const ZoomRange range = EditorZoomRange(f.w, f.h, f.sw, f.sh);
    // The smaller side ratio decides, rounded down and never above 100. For 2560 x 1600 on 1920 x
    // 1080 the ratios are 75 and 67.5, hence 67. Where the fit falls below the range, the range
    // minimum is expected instead.
    EXPECT_EQ(FittingZoomPercent(f.w, f.h, f.sw, f.sh, range), std::max(f.want, range.min_percent))
        << f.w << "x" << f.h;
  }

  // The calls all use the range 14 to 128 found above. A page step goes to the next multiple of 25
  // in its direction, or a full 25 on when it starts at a multiple, and the result is clamped: 125
  // up gives 128, not 150. The thumb snaps to a multiple of 25 that is one percent away, so 51
  // becomes 50 while 48 stays.
  struct Case {
    const char* what;
    int got, want;
  } cases[] = {
      {"line up", ZoomLineStep(100, 1, big), 101},
      {"line down at the bottom", ZoomLineStep(14, -1, big), 14},
      {"page up to the next 25", ZoomPageStep(60, 1, big), 75},
      {"page up from a multiple", ZoomPageStep(75, 1, big), 100},
      {"page down to the previous 25", ZoomPageStep(60, -1, big), 50},
      {"page down from a multiple", ZoomPageStep(50, -1, big), 25},
      {"page down past the bottom", ZoomPageStep(20, -1, big), 14},
      {"page up past the top", ZoomPageStep(125, 1, big), 128},
      {"thumb snaps", ZoomThumb(51, big), 50},
      {"thumb snaps from below", ZoomThumb(99, big), 100},
      {"thumb does not snap from 2 away", ZoomThumb(48, big), 48},
      {"thumb kept in range", ZoomThumb(5, big), 14},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(MakeGeometry, SourceAndOutputFollowTheFrameAndTheZoom) {
  struct Case {
    const char* what;
    int pw, ph;
    double zoom;
    bool frame;
    // The frame is in zoomed pixels, and is passed only when the flag before it is set; otherwise
    // the function gets a null pointer and takes what fits the screen.
    Rect f;
    // The source is in unzoomed picture pixels, that is, frame or screen size divided by the zoom:
    // at 0.5 a 1024 x 768 screen shows 2048 x 1536.
    Rect source;
    int ow, oh;
  } cases[] = {
      {"whole small picture", 800, 600, 1.0, false, {}, {0, 0, 800, 600}, 800, 600},
      {"whole picture limited to the screen",
       2560,
       1600,
       1.0,
       false,
       {},
       {0, 0, 1024, 768},
       1024,
       768},
      {"half zoom", 2560, 1600, 0.5, false, {}, {0, 0, 2048, 1536}, 1024, 768},
      {"half zoom fits", 1600, 1200, 0.5, false, {}, {0, 0, 1600, 1200}, 800, 600},
      {"frame at zoom 1", 800, 600, 1.0, true, {10, 20, 300, 200}, {10, 20, 300, 200}, 300, 200},
      {"frame at zoom 0.5",
       2560,
       1600,
       0.5,
       true,
       {11, 21, 301, 201},
       {22, 42, 602, 402},
       301,
       201},
      {"frame past the picture is clipped",
       400,
       300,
       2.0,
       true,
       {700, 500, 300, 300},
       {350, 250, 50, 50},
       100,
       100},
  };
  for (const Case& c : cases) {
    // Clipping happens in picture pixels, and the output size follows the clipped source. The
    // frame at 700, 500 with zoom 2 starts at 350, 250 and would be 150 x 150; a 400 x 300 picture
    // leaves 50 x 50, so the output is 100 x 100.
    MakeGeometry g = SourceAndOutput(c.pw, c.ph, c.zoom, c.frame ? &c.f : nullptr, 1024, 768);
    EXPECT_EQ(g.source, c.source) << c.what << ": " << g.source.x << "," << g.source.y << " "
                                  << g.source.w << "x" << g.source.h;
    EXPECT_EQ(g.out_w, c.ow) << c.what;
    EXPECT_EQ(g.out_h, c.oh) << c.what;
  }
}

TEST(MakeTarget, FileNamesAndPuzzlesOfTheSameTitle) {
  // Each character unfit for a file name becomes one underscore, including the dot at the end of
  // the title, while the inner space stays.
  EXPECT_STREQ(MadePuzzleFileName("/shelf", "X/Y: Z."), "/shelf/X_Y_ Z_.QvdlPuzzle");
  EXPECT_STREQ(MadePuzzleFileName("/s", "a\\b*c?d\"e<f>g|h"), "/s/a_b_c_d_e_f_g_h.QvdlPuzzle");

  const std::string dir = testenv::NewDir("target");
  auto picture = std::make_unique<BmpMem>(gfx::Surface::Create(64, 48, 32));
  FinishRequest r;
  r.title = "Garden";
  r.path = (dir + "/garden.puz").c_str();
  r.levels = {{2, 3}};
  // The puzzle must be on the shelf before the searches below, which look at the files in the
  // folder.
  ASSERT_TRUE(WriteMadePuzzle(r, *picture).Ok());

  // Spaces around the title do not reach the file name.
  PuzzleTarget fresh = FindPuzzleTarget(dir.c_str(), " Harbour ");
  EXPECT_EQ(fresh.kind, PuzzleTarget::kNew);
  EXPECT_EQ(std::string(fresh.path.c_str()), dir + "/Harbour.QvdlPuzzle");

  // The match ignores case and gives back the existing file's own path, so garden.puz would be
  // replaced and no GARDEN.QvdlPuzzle is proposed.
  PuzzleTarget same = FindPuzzleTarget(dir.c_str(), "GARDEN");
  EXPECT_EQ(same.kind, PuzzleTarget::kReplace);
  EXPECT_EQ(std::string(same.path.c_str()), dir + "/garden.puz");

  // A saved game of another puzzle changes nothing; one of this puzzle forbids replacing it.
  SavedGame other;
  other.name = "other";
  other.puzzle_path = (dir + "/elsewhere.puz").c_str();
  ASSERT_TRUE(WriteSavedGame((dir + "/other.sav").c_str(), other).Ok());
  EXPECT_EQ(FindPuzzleTarget(dir.c_str(), "Garden").kind, PuzzleTarget::kReplace);
  SavedGame mine;
  mine.name = "mine";
  // This path differs from garden.puz in case only and still counts as the same puzzle.
  mine.puzzle_path = (dir + "/GARDEN.puz").c_str();
  ASSERT_TRUE(WriteSavedGame((dir + "/mine.QvdlSave").c_str(), mine).Ok());
  EXPECT_EQ(FindPuzzleTarget(dir.c_str(), "Garden").kind, PuzzleTarget::kHasSavedGames);
}

// Every shared picture made into a puzzle: the header read back holds what was asked.
TEST(MakeWrite, TheWrittenHeaderHoldsWhatWasAsked) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "no shared pictures";
  const std::string dir = testenv::NewDir("made");
  struct Case {
    const char* picture;
    double zoom;
    std::vector<MadeLevel> levels;
    bool custom, no_preview, no_help;
  } cases[] = {
      {"LadyBird.jpg", 0.5, {{6, 8}, {12, 16}, {20, 30}}, true, false, false},
      {"TwoWings.jpg", 0.4, {{12, 16}}, false, true, true},
      {"Elephants_5640x3172.jpg", 0.2, {{5, 9}, {10, 18}}, true, true, false},
      {"ladybird-small.png", 1.0, {}, true, false, true},
      {"twowings-small.gif",
       2.5,
       {{4, 6}, {6, 9}, {8, 12}, {10, 15}, {12, 18}},
       false,
       false,
       false},
      {"ladybird.tif", 1.0, {{8, 10}}, true, false, false},
      {"twowings.bmp", 0.75, {{9, 12}, {3, 4}}, true, true, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BmpMem> picture;
    ASSERT_TRUE(LoadMakePicture(testenv::SharedPicture(c.picture).c_str(), &picture).Ok());
    FinishRequest r;
    // The leading spaces must be gone and the slash intact when the title is read back below.
    r.title = "  A/B title of ";
    r.title.Append(c.picture);
    // The name comes from the picture, so each case writes its own file, which the count at the
    // end relies on.
    r.path = MadePuzzleFileName(dir.c_str(), c.picture);
    r.levels = c.levels;
    r.custom_allowed = c.custom;
    r.no_preview = c.no_preview;
    r.no_help = c.no_help;
    r.tint = gfx::Rgb(90, 100, 110);
    r.texture = "tex_0.jpg";
    r.scale = c.zoom;
    // The frame is in zoomed pixels, so the source area varies with the zoom: 400 x 300 from 20,
    // 20 at 0.5, but 80 x 60 from 4, 4 at 2.5.
    Rect frame{10, 10, 200, 150};
    r.source =
        SourceAndOutput(picture->Width(), picture->Height(), c.zoom, &frame, 1024, 768).source;
    Status st = WriteMadePuzzle(r, *picture);
    ASSERT_TRUE(st.Ok()) << c.picture << ": " << st.Text().c_str();

    Bytes data;
    ASSERT_TRUE(ReadWholeFile(r.path, data).Ok());
    PuzzleHeader h;
    ASSERT_TRUE(ParsePuzzleHeader(data.data(), data.size(), r.path, h).Ok()) << c.picture;
    std::string title = std::string("A/B title of ") + c.picture;
    EXPECT_EQ(std::string(h.title.c_str()), title);
    // These three values are the same for every case, whatever options were asked for.
    EXPECT_EQ(h.format_version, 302);
    EXPECT_EQ(h.flags, 0x10);
    EXPECT_EQ(h.cut_style, 0);
    // An empty level list is valid: ladybird-small.png asks for none, and both counts must then be
    // 0.
    EXPECT_EQ(h.DefinedLevels(), static_cast<int>(c.levels.size())) << c.picture;
    EXPECT_EQ(h.level_count, static_cast<int>(c.levels.size())) << c.picture;
    for (size_t i = 0; i < c.levels.size(); i++) {
      EXPECT_EQ(h.first[i], c.levels[i].rows) << c.picture << " level " << i;
      EXPECT_EQ(h.second[i], c.levels[i].columns) << c.picture << " level " << i;
    }
    // The request says what is allowed and the header says what is forbidden, hence the negation.
    EXPECT_EQ(h.nocustom, !c.custom) << c.picture;
    EXPECT_EQ(h.no_preview, c.no_preview) << c.picture;
    // A tolerance is needed because zooms such as 0.4 have no exact binary form.
    EXPECT_NEAR(h.scale, c.zoom, 1e-6) << c.picture;
    uint32_t checksum = 0;
    // The checksum is worked out again from the bytes on disk and must equal the stored one. The
    // check against 0 rules out both merely being left unset.
    ASSERT_TRUE(ComputePuzzleChecksum(data.data(), data.size(), h, checksum).Ok());
    EXPECT_EQ(h.checksum, checksum) << c.picture;
    EXPECT_NE(checksum, 0u);
    // This stays 0 even in the cases that allow a preview.
    EXPECT_EQ(h.sections.thumbnail, 0u);

    PuzzleItems items;
    // FromHeader fills the items from the parsed fields first; ParsePuzzleItems then works on the
    // same object with the header text.
    items.FromHeader(h);
    ParsePuzzleItems(h.header_text, kGsMakingFlag, items);
    EXPECT_TRUE(items.img_full);
    EXPECT_EQ(items.no_help, c.no_help);
    EXPECT_EQ(items.no_custom, !c.custom);
    // Neither a credit nor a seed was requested, so both must come back empty and 0.
    EXPECT_TRUE(items.credit.IsEmpty());
    EXPECT_EQ(items.seed, 0);
    EXPECT_TRUE(items.background.set);
    EXPECT_EQ(items.background.colour, 0xFFFFFFu);
    // The requested tint arrives as the second background colour, while the first is white in
    // every case.
    EXPECT_EQ(items.background.colour2, gfx::Rgb(90, 100, 110));
    EXPECT_STREQ(items.texture, "tex_0.jpg");
    EXPECT_TRUE(h.message.IsEmpty());
  }
  // No temporary file is left beside the puzzles.
  int files = 0;
  for (DirList l(dir.c_str(), "*", DirList::kFiles); l.Next();) files++;
  // One puzzle for each of the seven cases; a leftover file would raise the count.
  EXPECT_EQ(files, 7);
}

TEST(MakeWrite, ImpossibleLevelsAndFoldersAreRefused) {
  const std::string dir = testenv::NewDir("refused");
  auto picture = std::make_unique<BmpMem>(gfx::Surface::Create(64, 48, 32));
  FinishRequest r;
  r.title = "t";
  r.path = (dir + "/t.QvdlPuzzle").c_str();
  // A level with zero rows is refused, and no file may appear at the target path.
  r.levels = {{0, 3}};
  Status bad = WriteMadePuzzle(r, *picture);
  EXPECT_TRUE(bad.Failed());
  bad.Take();
  EXPECT_FALSE(FileExists(r.path));
  // The levels are made valid first, so that the missing folder is the only reason left for the
  // second failure.
  r.levels = {{2, 3}};
  r.path = (dir + "/no/such/folder/t.QvdlPuzzle").c_str();
  Status st = WriteMadePuzzle(r, *picture);
  EXPECT_TRUE(st.Failed());
  st.Take();
  EXPECT_FALSE(FileExists(r.path));
}

TEST(MakeHistory, TheChooserStartsAtTheLastPicture) {
  Settings().Open("Qvdl", false);
  // Read before anything is remembered, this result also serves as the baseline for the default
  // folder at the end.
  PictureHistory none = ReadPictureHistory(false);
  EXPECT_STREQ(none.pattern, "*.jpg");
  RememberPicture("/pictures/holiday/beach.png");
  EXPECT_STREQ(Settings().Get("History", "LastImage"), "/pictures/holiday/beach.png");
  // The one stored path is split again on reading: its directory becomes the folder and its
  // extension the pattern, so beach.png gives *.png.
  PictureHistory last = ReadPictureHistory(false);
  EXPECT_STREQ(last.folder, "/pictures/holiday");
  EXPECT_STREQ(last.pattern, "*.png");
  // With true the remembered picture is passed over and the defaults return, although the path was
  // stored a moment ago.
  PictureHistory fresh = ReadPictureHistory(true);
  EXPECT_STREQ(fresh.pattern, "*.jpg");
  EXPECT_STREQ(fresh.folder, none.folder);
}

}  // namespace
