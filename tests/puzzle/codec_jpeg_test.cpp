#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// The JPEG library's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dib.h"
#include "puzzle/codec_support.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/kxio.h"
#include "puzzle/quantiser.h"
#include "support/testenv.h"

namespace {

using namespace codectest;
using gfx::Pixel;

Bytes SmallJpeg() {
  return Load(std::string(QV_FIXTURES) + "/pictures/ladybird-64.jpg");
}

// A picture with smooth gradients and a few hard edges, which JPEG keeps well at high quality.
std::unique_ptr<BmpMem> Gradient(int w, int h) {
  auto s = gfx::Surface::Create(w, h, 32);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      s->Set(x, y, gfx::MakePixel(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 255 / (w + h)));
    }
  }
  return std::make_unique<BmpMem>(std::move(s));
}

std::set<Pixel> ColoursOf(const BmpMem& b) {
  std::set<Pixel> colours;
  for (int y = 0; y < b.Height(); y++) {
    for (int x = 0; x < b.Width(); x++) colours.insert(b.Row32(y)[x] & 0xFFFFFF);
  }
  return colours;
}

TEST(JpegCodec, EncodesAndDecodesARectangleOfABitmap) {
  auto picture = Gradient(64, 48);
  Bytes jpeg;
  Rect part{8, 4, 40, 30};
  ASSERT_TRUE(EncodeJpegToMemory(*picture, &part, jpeg, 95, kJpegOptimise, nullptr).Ok());
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);

  std::unique_ptr<BmpMem> back;
  std::vector<Pixel> table = {1, 2, 3};
  ASSERT_TRUE(
      DecodeJpegFromMemory(&back, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr, &table)
          .Ok());
  ASSERT_EQ(back->Width(), 40);
  ASSERT_EQ(back->Height(), 30);
  EXPECT_TRUE(table.empty()) << "a full-colour picture has no colour table";
  auto s = gfx::Surface::Create(40, 30, 32);
  for (int y = 0; y < 30; y++) {
    for (int x = 0; x < 40; x++) s->Set(x, y, picture->Row32(y + 4)[x + 8]);
  }
  BmpMem expected(std::move(s));
  EXPECT_LT(MeanDifference(expected, *back), 2.0);
}

TEST(JpegCodec, SixteenBitMasksEncodeLikeTheirTwentyFourBitEquivalent) {
  // A 5-6-5 block and the 24-bit block of the colours its fields stand for.
  const int w = 16, h = 8;
  auto make = [&](int bpp) {
    size_t row = gfx::Dib::RowBytes(w, bpp);
    size_t header = 40 + (bpp == 16 ? 12 : 0);
    Bytes b(header + row * h, 0);
    auto put32 = [&b](size_t at, uint32_t v) {
      for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 40), put32(4, w), put32(8, h);
    b[12] = 1, b[14] = static_cast<uint8_t>(bpp);
    if (bpp == 16) put32(16, 3), put32(40, 0xF800), put32(44, 0x07E0), put32(48, 0x001F);
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        int r5 = (x * 2) & 31, g6 = (y * 8 + x) & 63, b5 = (31 - x) & 31;
        uint8_t* p = b.data() + header + row * static_cast<size_t>(h - 1 - y);
        if (bpp == 16) {
          uint16_t v = static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5);
          p[2 * x] = static_cast<uint8_t>(v), p[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        } else {
          p[3 * x] = static_cast<uint8_t>(b5 * 255 / 31);
          p[3 * x + 1] = static_cast<uint8_t>(g6 * 255 / 63);
          p[3 * x + 2] = static_cast<uint8_t>(r5 * 255 / 31);
        }
      }
    }
    return b;
  };
  Bytes from16, from24;
  ASSERT_TRUE(EncodeDibToMemory(make(16), nullptr, from16, 90, 0, nullptr).Ok());
  ASSERT_TRUE(EncodeDibToMemory(make(24), nullptr, from24, 90, 0, nullptr).Ok());
  EXPECT_EQ(from16, from24);
}

TEST(JpegCodec, PaletteBitmapsEncodeThroughTheirColourTable) {
  // A 4-bit block, red on the left half and blue on the right.
  const int w = 16, h = 8;
  Bytes b(40 + 16 * 4 + 8 * h, 0);
  b[0] = 40, b[4] = w, b[8] = h, b[12] = 1, b[14] = 4;
  b[40 + 4 * 1 + 2] = 0xFF;  // entry 1: red
  b[40 + 4 * 2 + 0] = 0xFF;  // entry 2: blue
  for (int y = 0; y < h; y++) {
    for (int i = 0; i < 8; i++) b[40 + 64 + 8 * y + i] = i < 4 ? 0x11 : 0x22;
  }
  Bytes jpeg;
  ASSERT_TRUE(EncodeDibToMemory(b, nullptr, jpeg, 100, 0, nullptr).Ok());
  std::unique_ptr<BmpMem> back;
  ASSERT_TRUE(
      DecodeJpegFromMemory(&back, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr).Ok());
  Pixel left = back->Row32(4)[2], right = back->Row32(4)[13];
  EXPECT_GT(gfx::RedOf(left), 200);
  EXPECT_LT(gfx::BlueOf(left), 60);
  EXPECT_GT(gfx::BlueOf(right), 200);
  EXPECT_LT(gfx::RedOf(right), 60);
}

TEST(JpegCodec, ScaleForABox) {
  struct Case {
    int w, h, box_w, box_h, denom;
  } cases[] = {
      {1600, 1200, 140, 105, 8},  // 200 x 150 still exceeds the box
      {1600, 1200, 150, 150, 4},  // 200 x 150 no longer does on its height
      {1600, 1200, 1600, 1200, 1},
      {100000, 100000, 1, 1, 8},  // the library goes no further than 1/8
      {64, 40, 31, 19, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JpegCodec::ScaleFor(c.w, c.h, {c.box_w, c.box_h}), c.denom)
        << c.w << "x" << c.h << " in " << c.box_w << "x" << c.box_h;
  }
  // And the decoder uses it.
  Bytes jpeg = SmallJpeg();
  std::unique_ptr<BmpMem> small;
  JpegBox box{31, 19};
  ASSERT_TRUE(DecodeJpegFromMemory(&small, jpeg, kJpegFullColour, 0, nullptr, nullptr, &box).Ok());
  EXPECT_EQ(small->Width(), 32);
  EXPECT_EQ(small->Height(), 20);
}

TEST(JpegCodec, ColourRequestsAndPalettes) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "the shared pictures are not present";
  Bytes jpeg;
  {
    std::unique_ptr<BmpMem> big;
    ASSERT_TRUE(DecodeJpegFromMemory(&big, Load(Shared("LadyBird.jpg")), kJpegFullColour, 0,
                                     nullptr, nullptr, nullptr)
                    .Ok());
    Rect part{1000, 600, 200, 150};
    ASSERT_TRUE(EncodeJpegToMemory(*big, &part, jpeg, 90, 0, nullptr).Ok());
  }
  const std::vector<Pixel> given = {gfx::MakePixel(0, 0, 0), gfx::MakePixel(255, 255, 255),
                                    gfx::MakePixel(200, 40, 30), gfx::MakePixel(40, 120, 40)};
  struct Case {
    const char* name;
    int colours;
    unsigned flags;
    const std::vector<Pixel>* palette;
    const std::vector<Pixel>* allowed;  // null: any, up to the limit
    size_t limit;
  } cases[] = {
      {"256 colours", kJpeg256, 0, nullptr, nullptr, 235},
      {"256 one pass", kJpeg256, kJpegOnePass, nullptr, nullptr, 235},
      {"256 ordered", kJpeg256, kJpegOrdered, nullptr, nullptr, 235},
      {"256 preview", kJpeg256, kJpegPreview, nullptr, nullptr, 235},
      {"16 colours", kJpeg16, 0, nullptr, &Quantiser::Fixed20(), 20},
      {"halftone", kJpegFullColour, kJpegHalftone, nullptr, &Quantiser::Halftone(), 256},
      {"given palette", kJpegFullColour, 0, &given, &given, 4},
      {"given, ordered", kJpeg256, kJpegOrdered, &given, &given, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<BmpMem> out;
    std::vector<Pixel> table;
    ASSERT_TRUE(
        DecodeJpegFromMemory(&out, jpeg, c.colours, c.flags, c.palette, nullptr, nullptr, &table)
            .Ok());
    std::set<Pixel> used = ColoursOf(*out);
    EXPECT_LE(used.size(), c.limit);
    EXPECT_LE(table.size(), c.limit);
    EXPECT_GT(used.size(), 2u);
    for (Pixel p : used) {
      EXPECT_NE(std::find(table.begin(), table.end(), p), table.end()) << std::hex << p;
      if (c.allowed) {
        EXPECT_NE(std::find(c.allowed->begin(), c.allowed->end(), p), c.allowed->end())
            << std::hex << p;
      }
    }
  }
}

TEST(JpegCodec, ReducedPictureStaysCloseToTheOriginal) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "the shared pictures are not present";
  std::unique_ptr<BmpMem> full, reduced;
  Bytes jpeg = Load(Shared("TwoWings.jpg"));
  JpegBox box{300, 200};
  ASSERT_TRUE(DecodeJpegFromMemory(&full, jpeg, 0, 0, nullptr, nullptr, &box).Ok());
  ASSERT_TRUE(DecodeJpegFromMemory(&reduced, jpeg, kJpeg256, 0, nullptr, nullptr, &box).Ok());
  // Error diffusion keeps the local average: a median-cut palette of 235 colours is off by a
  // few levels per pixel at most on average.
  EXPECT_LT(MeanDifference(*full, *reduced), 6.0);
}

TEST(JpegCodec, QuantiserWeightsPickTheFewColourNeighbour) {
  // Under the few-colour weights blue differences count far more than green ones: a brownish
  // colour nearer to grey by plain distance goes to the maroon entry.
  std::vector<Pixel> palette = {gfx::MakePixel(128, 0, 0), gfx::MakePixel(128, 128, 128)};
  uint8_t rgb[3] = {128, 100, 60};
  uint8_t out[1] = {9};
  Quantiser::Rgb pic{rgb, 1, 1, 3};
  Quantiser::Map(pic, palette, Quantiser::kFewColourWeights, Quantiser::Dither::kNone, out, 1);
  EXPECT_EQ(out[0], 0);
  Quantiser::Map(pic, palette, {1, 1, 1}, Quantiser::Dither::kNone, out, 1);
  EXPECT_EQ(out[0], 1);
}

TEST(JpegCodec, FixedPalettes) {
  const auto& halftone = Quantiser::Halftone();
  EXPECT_EQ(Quantiser::Fixed20().size(), 20u);
  EXPECT_EQ(halftone.size(), 256u);
  EXPECT_EQ(std::set<Pixel>(halftone.begin(), halftone.end()).size(), 256u);
  for (Pixel p : Quantiser::Fixed20()) {
    EXPECT_NE(std::find(halftone.begin(), halftone.end(), p), halftone.end());
  }
  EXPECT_NE(std::find(halftone.begin(), halftone.end(), gfx::MakePixel(51, 102, 153)),
            halftone.end());
  EXPECT_EQ(Quantiser::ColourCube(216).size(), 216u);
  EXPECT_EQ(Quantiser::ColourCube(235).size(), 216u);
  EXPECT_EQ(Quantiser::ColourCube(256).size(), 252u);
}

TEST(JpegCodec, ScreenPaletteFlags) {
  Bytes jpeg = SmallJpeg();
  std::vector<Pixel> screen(Quantiser::Fixed20().begin(), Quantiser::Fixed20().begin() + 16);
  struct Case {
    const char* name;
    std::vector<Pixel> screen;
    unsigned flags;
    size_t colours_at_most;  // 0: full colour
  } cases[] = {
      {"true colour screen, adapt", {}, kJpegAdaptScreen, 0},
      {"true colour screen, screen palette", {}, kJpegScreenPalette, 0},
      {"16-colour screen, adapt", screen, kJpegAdaptScreen, 16},
      {"16-colour screen, screen palette", screen, kJpegScreenPalette, 16},
      {"256-colour screen, adapt", Quantiser::Halftone(), kJpegAdaptScreen, 235},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegCodec::SetScreenPalette(c.screen);
    std::unique_ptr<BmpMem> out;
    std::vector<Pixel> table;
    ASSERT_TRUE(DecodeJpegFromMemory(&out, jpeg, kJpegFullColour, c.flags, nullptr, nullptr,
                                     nullptr, &table)
                    .Ok());
    EXPECT_EQ(table.empty(), c.colours_at_most == 0);
    if (c.colours_at_most) {
      EXPECT_LE(ColoursOf(*out).size(), c.colours_at_most);
    }
  }
  JpegCodec::SetScreenPalette({});
}

class Recorder : public CodecProgress {
 public:
  void Report(int percent) override {
    reports.push_back({percent, now});
    EXPECT_TRUE(alive) << "keep-alive comes before the report";
    alive = false;
  }
  void KeepAlive() override { alive = true; }
  struct Entry {
    int percent;
    int64_t time;
  };
  std::vector<Entry> reports;
  bool alive = true;
  int64_t now = 0;
};

TEST(JpegCodec, ProgressIsThrottledTo150Milliseconds) {
  Recorder rec;
  // Every look at the clock moves it on by 40 ms.
  JpegCodec::SetClock([&rec] { return rec.now += 40; });
  std::unique_ptr<BmpMem> out;
  Bytes jpeg = SmallJpeg();
  ASSERT_TRUE(
      DecodeJpegFromMemory(&out, jpeg, kJpegFullColour, kJpegKeepAlive, nullptr, &rec, nullptr)
          .Ok());
  ASSERT_GE(rec.reports.size(), 3u);
  ASSERT_LT(rec.reports.size(), 40u);
  for (size_t i = 1; i < rec.reports.size(); i++) {
    EXPECT_GT(rec.reports[i].percent, rec.reports[i - 1].percent);
    EXPECT_GE(rec.reports[i].time - rec.reports[i - 1].time, 150);
  }

  // Encoding ends with 100 % whatever the clock says.
  rec.reports.clear();
  rec.alive = false;
  Bytes again;
  ASSERT_TRUE(EncodeJpegToMemory(*out, nullptr, again, 75, kJpegEncodeKeepAlive, &rec).Ok());
  ASSERT_FALSE(rec.reports.empty());
  EXPECT_EQ(rec.reports.back().percent, 100);
  JpegCodec::SetClock(nullptr);
}

TEST(JpegCodec, StreamsAtOffsetsInFiles) {
  std::string dir = testenv::NewDir("jpegstream");
  std::string path = dir + "/pic.bin";
  testenv::WriteText(path, "0123456789");
  auto picture = Gradient(32, 24);
  File file(path.c_str());
  ASSERT_TRUE(EncodeJpegToStream(*picture, nullptr, file, 10, 90, 0, nullptr).Ok());
  EXPECT_FALSE(file.IsOpen());
  std::string text = testenv::ReadText(path);
  EXPECT_EQ(text.substr(0, 10), "0123456789");
  EXPECT_EQ(static_cast<uint8_t>(text[10]), 0xFF);

  std::unique_ptr<BmpMem> back;
  ASSERT_TRUE(DecodeJpegFromStream(&back, file, 10, 0, 0, nullptr, nullptr, nullptr).Ok());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_LT(MeanDifference(*picture, *back), 3.0);

  // Decoded again as a BMP file written into the same file after the JPEG: the second file
  // object on the path writes it.
  long end = file.Size();
  ASSERT_TRUE(file.Open(kOpenReadOnly).Ok());
  ASSERT_TRUE(DecodeJpegToBmpStream(file, 10, file, end, kJpeg256, 0, nullptr, nullptr).Ok());
  ASSERT_TRUE(file.Close().Ok());
  BmpMem bmp;
  ASSERT_TRUE(bmp.ReadBmp(file, end).Ok());
  EXPECT_EQ(bmp.Width(), 32);
  EXPECT_LT(MeanDifference(*picture, bmp), 8.0);
  std::string all = testenv::ReadText(path);
  EXPECT_EQ(all[static_cast<size_t>(end)], 'B');
  EXPECT_EQ(all[static_cast<size_t>(end) + 28], 8) << "a reduced picture is written at 8 bits";
}

TEST(JpegCodec, ReadPictureTellsTheKind) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "the shared pictures are not present";
  std::string dir = testenv::NewDir("readpicture");
  std::string jpg = dir + "/a.jpg", bmp = dir + "/a.bmp", txt = dir + "/a.txt";
  Bytes jpeg = SmallJpeg();
  File(jpg.c_str()).Write(jpeg.data(), static_cast<long>(jpeg.size())).Take();
  {
    File from(Shared("twowings.bmp").c_str());
    ASSERT_TRUE(from.CopyTo(bmp.c_str()).Ok());
  }
  testenv::WriteText(txt, "neither a BMP nor a JPEG");
  struct Case {
    const std::string* path;
    int kind;
    int answer;
  } cases[] = {
      {&jpg, kReadAny, kReadJpeg}, {&jpg, kReadJpeg, kReadJpeg}, {&jpg, kReadBmp, 0},
      {&bmp, kReadAny, kReadBmp},  {&bmp, kReadBmp, kReadBmp},   {&txt, kReadAny, 0},
  };
  for (const Case& c : cases) {
    File file(c.path->c_str());
    std::unique_ptr<BmpMem> out;
    Status why;
    EXPECT_EQ(ReadPicture(&out, file, 0, c.kind, nullptr, &why), c.answer)
        << *c.path << " as kind " << c.kind;
    EXPECT_EQ(c.answer == 0, why.Failed());
    why.Take();
    if (c.answer) {
      EXPECT_TRUE(out && out->Ok());
    }
  }
}

// ---- Damaged input ----

Status DecodeBytes(const Bytes& jpeg) {
  std::unique_ptr<BmpMem> out;
  return DecodeJpegFromMemory(&out, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr);
}

// A JPEG made directly with the library, for layouts the codec does not write.
Bytes LibraryJpeg(J_COLOR_SPACE space, int components, int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * components, 100);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

TEST(JpegCodec, DamagedStreamsGiveTheDecodingError) {
  Bytes good = SmallJpeg();
  Bytes cmyk = LibraryJpeg(JCS_CMYK, 4, 8, 8);
  Bytes grey = LibraryJpeg(JCS_GRAYSCALE, 1, 8, 8);
  ASSERT_TRUE(DecodeBytes(grey).Ok()) << "grey pictures decode";

  // A start-of-frame that claims 60000 x 60000 pixels.
  Bytes huge = good;
  for (size_t i = 2; i + 8 < huge.size(); i++) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      break;
    }
  }
  struct Case {
    const char* name;
    Bytes bytes;
    int code;
    const char* detail;  // null: any
  } cases[] = {
      {"empty", {}, kErrJpegDecode, nullptr},
      {"not a JPEG", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6}, kErrJpegDecode, nullptr},
      {"cut after the headers", Bytes(good.begin(), good.begin() + 700), kErrJpegDecode, nullptr},
      {"cut in half", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       kErrJpegDecode, nullptr},
      {"CMYK", cmyk, kErrJpegDecode, "1005"},
      {"60000 x 60000 pixels", huge, kErrNoMemory, nullptr},
  };
  for (const Case& c : cases) {
    Status st = DecodeBytes(c.bytes);
    EXPECT_EQ(st.Take(), c.code) << c.name;
    if (c.detail) {
      EXPECT_STREQ(st.Detail(), c.detail) << c.name;
    }
  }
}

// A small picture whose frame declares far more pixels than its data holds: the library would
// make up grey rows for the rest (52 s in 256 colours for the worst file found); every colour
// mode refuses it instead, while a real picture that compresses as well as any can still opens.
TEST(JpegCodec, DeclaredSizeMustComeFromTheData) {
  auto forged = [](int w, int h) {
    Bytes b = LibraryJpeg(JCS_RGB, 3, 16, 16);
    for (size_t i = 2; i + 8 < b.size(); i++) {
      if (b[i] == 0xFF && b[i + 1] == 0xC0) {
        b[i + 5] = static_cast<uint8_t>(h >> 8), b[i + 6] = static_cast<uint8_t>(h);
        b[i + 7] = static_cast<uint8_t>(w >> 8), b[i + 8] = static_cast<uint8_t>(w);
        break;
      }
    }
    return b;
  };
  const Bytes wide = forged(65304, 241), cache = forged(49728, 212);
  EXPECT_LT(wide.size(), 1000u);
  for (const Bytes* b : {&wide, &cache}) {
    for (int colours : {kJpegFullColour, kJpeg256, kJpeg16}) {
      std::unique_ptr<BmpMem> out;
      Status st = DecodeJpegFromMemory(&out, *b, colours, 0, nullptr, nullptr, nullptr);
      EXPECT_EQ(st.Take(), kErrJpegDecode) << colours;
    }
    std::vector<uint8_t> bmp;
    EXPECT_EQ(DecodeJpegToBmpMemory(*b, bmp, kJpeg256, 0, nullptr, nullptr).Take(), kErrJpegDecode);
    EXPECT_TRUE(bmp.empty());
  }
  const Bytes flat = LibraryJpeg(JCS_RGB, 3, 1600, 1200);
  std::unique_ptr<BmpMem> out;
  EXPECT_TRUE(DecodeJpegFromMemory(&out, flat, kJpeg256, 0, nullptr, nullptr, nullptr).Ok())
      << flat.size() << " bytes";
}

// A progressive grey picture of w x h pixels in a few hundred bytes: its one scan (the high
// frequencies, before any scan of the low ones, which the library only warns about) skips every
// block with end-of-band runs of 32767 blocks, so the data describes almost nothing while the
// library keeps coefficients for the whole frame.
Bytes EndOfBandRunJpeg(int w, int h) {
  Bytes b = {0xFF, 0xD8};
  const auto put = [&b](std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(static_cast<uint8_t>(v));
  };
  put({0xFF, 0xDB, 0, 67, 0});  // a quantisation table of ones
  for (int i = 0; i < 64; i++) b.push_back(1);
  put({0xFF, 0xC2, 0, 11, 8, h >> 8, h & 0xFF, w >> 8, w & 0xFF, 1, 1, 0x11, 0});
  put({0xFF, 0xC4, 0, 20, 0x10, 1});  // AC table 0: the one code "0" for a run of 2^14 + 14 bits
  for (int i = 1; i < 16; i++) b.push_back(0);
  b.push_back(0xE0);
  put({0xFF, 0xDA, 0, 8, 1, 1, 0x00, 1, 63, 0x00});
  uint32_t acc = 0;
  int bits = 0;
  const auto bit = [&](int v) {
    acc = acc << 1 | static_cast<uint32_t>(v);
    if (++bits < 8) return;
    b.push_back(static_cast<uint8_t>(acc));
    if ((acc & 0xFF) == 0xFF) b.push_back(0);  // a byte 0xFF in the data is followed by a 0
    acc = 0, bits = 0;
  };
  const int64_t blocks = int64_t{(w + 7) / 8} * ((h + 7) / 8);
  for (int64_t covered = 0; covered < blocks; covered += 32767) {
    bit(0);
    for (int i = 0; i < 14; i++) bit(1);
  }
  while (bits != 0) bit(1);
  put({0xFF, 0xD9});
  return b;
}

// Peak resident memory, in kilobytes, of decoding bytes in a child process, beyond what this
// process holds now (below zero when the child touched less than that); nothing when the child
// did not end with the decoding error.
std::optional<long> ChildDecodingPeakKb(const Bytes& bytes) {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  const pid_t child = fork();
  if (child == 0) {
    std::unique_ptr<BmpMem> out;
    Status st = DecodeJpegFromMemory(&out, bytes, kJpegFullColour, 0, nullptr, nullptr, nullptr);
    _exit(st.Take() == kErrJpegDecode ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return usage.ru_maxrss - resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The library takes the coefficient buffer of a progressive picture as the decoding starts,
// before any row can be checked against the data; a forged file of a few hundred bytes made it
// clear half a gigabyte. The buffer may be as large as the data can describe, no larger.
TEST(JpegCodec, AProgressivePictureGetsTheMemoryItsDataCanDescribe) {
  const Bytes forged = EndOfBandRunJpeg(16000, 16000);
  EXPECT_LT(forged.size(), 1000u);
  std::unique_ptr<BmpMem> out;
  Status st = DecodeJpegFromMemory(&out, forged, kJpegFullColour, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(st.Code(), kErrJpegDecode) << st.Text().c_str();
  st.Take();
  EXPECT_EQ(out, nullptr);
  const std::optional<long> peak_kb = ChildDecodingPeakKb(forged);
  ASSERT_TRUE(peak_kb.has_value()) << "the child did not end with the decoding error";
  EXPECT_LT(*peak_kb, 100 * 1024) << "decoding took " << *peak_kb / 1024 << " MB more";
  // A real progressive picture, as flat as any, still decodes, from memory and from a file.
  Bytes real;
  {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 1600, c.image_height = 1200, c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(1600 * 3, 100);
    while (c.next_scanline < c.image_height) {
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    real.assign(buffer, buffer + size);
    free(buffer);
  }
  ASSERT_TRUE(DecodeJpegFromMemory(&out, real, kJpegFullColour, 0, nullptr, nullptr, nullptr).Ok())
      << real.size() << " bytes";
  EXPECT_EQ(out->Width(), 1600);
  const std::string path = testenv::NewDir("progressive") + "/flat.jpg";
  ASSERT_TRUE(WriteFileAtomic(path.c_str(), real.data(), static_cast<long>(real.size())).Ok());
  File file(path.c_str());
  std::unique_ptr<BmpMem> from_file;
  EXPECT_TRUE(
      DecodeJpegFromStream(&from_file, file, 0, kJpegFullColour, 0, nullptr, nullptr, nullptr)
          .Ok());
}

TEST(JpegCodec, FlippedBytesNeverCrash) {
  Bytes good = SmallJpeg();
  const unsigned seed = 20261215;
  std::mt19937 rng(seed);
  int failures = 0;
  for (int round = 0; round < 300; round++) {
    Bytes bad = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; i++)
      bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 << (rng() % 8));
    Status st = DecodeBytes(bad);
    int code = st.Take();
    EXPECT_TRUE(code == kOk || code == kErrJpegDecode || code == kErrNoMemory)
        << "seed " << seed << " round " << round << " code " << code;
    failures += code != kOk;
  }
  EXPECT_GT(failures, 0) << "some flips hit the headers";
}

// ---- Streams ----

TEST(Kxio, RegistryAndSeekMessages) {
  testenv::ClearErrorBoxes();
  int before = KXIO::LiveCount();
  Bytes buffer;
  {
    KxioMemory memory(buffer);
    EXPECT_EQ(KXIO::LiveCount(), before + 1);
    EXPECT_TRUE(KXIO::IsRegistered(&memory));
    EXPECT_EQ(memory.Write("abc", 3), 3);
    memory.Seek(0);
    EXPECT_EQ(memory.Write("de", 2), 2);
    EXPECT_EQ(memory.Total(), 5u);
    BmpMem target;
    KxioBitmap sink(target);
    EXPECT_EQ(sink.Target(), &target);
    EXPECT_EQ(sink.Write("x", 1), 0);
    EXPECT_EQ(sink.Read(&buffer, 1), 0);
  }
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abcde") << "the seek changed nothing";
  EXPECT_EQ(KXIO::LiveCount(), before);
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_EQ(testenv::ErrorBoxes()[0], "KXIO:Seek !FileTemp");

  // A temporary-file stream reads back what it wrote; a stale handle is refused.
  testenv::ClearErrorBoxes();
  auto* temp = new KxioTemp();
  ASSERT_TRUE(temp->IsOpen());
  EXPECT_EQ(temp->Write("hello", 5), 5);
  temp->Seek(1);
  char got[4] = {};
  EXPECT_EQ(temp->Read(got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "ello");
  KXIO* stale = temp;
  KxioTemp::Release(temp);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  KxioTemp::Release(stale);
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_EQ(testenv::ErrorBoxes()[0], "FileTemp !KXIO");
  testenv::ClearErrorBoxes();
}

}  // namespace
