#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/png.h"
#include "platform/gfx/stretch.h"
#include "puzzle/codec_support.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/picturebridge.h"
#include "support/testenv.h"

namespace {

using namespace codectest;
using gfx::Pixel;

// The shared photograph decoded and smoothly reduced to w x h, as the derived files were made.
std::unique_ptr<BmpMem> Reference(const char* jpg, int w, int h) {
  std::unique_ptr<BmpMem> full;
  JpegBox box{w, h};
  EXPECT_TRUE(
      DecodeJpegFromMemory(&full, Load(Shared(jpg)), kJpegFullColour, 0, nullptr, nullptr, &box)
          .Ok());
  auto out = gfx::Surface::Create(w, h, 32);
  gfx::Stretch::Smooth(*full->Surface(), full->Surface()->Bounds(), w, h, {0, 0, w, h}, out.get());
  return std::make_unique<BmpMem>(std::move(out));
}

// Reads any shared picture the way the program does: the bridge first, then the codecs.
Status ReadAnyPicture(const std::string& path, std::unique_ptr<BmpMem>* out) {
  Status st = BridgeLoad(path.c_str(), out);
  if (st.Ok() || st.Code() != kErrNotRecognised) return st;
  st.Take();
  File file(path.c_str());
  Status why;
  if (ReadPicture(out, file, 0, kReadAny, nullptr, &why)) return Status();
  return why;
}

// Every picture format of the shared folder reads with the right size and colours (compared with
// the photograph it was made from) and survives a JPEG round trip.
TEST(PictureBridge, EveryFormatReadsAndRoundTrips) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "the shared pictures are not present";
  struct Case {
    const char* file;
    const char* source;
    int w, h;
    double tolerance;   // mean difference per channel against the reduced photograph
    double round_trip;  // the same after encoding and decoding at quality 92
  } cases[] = {
      {"ladybird-small.png", "LadyBird.jpg", 640, 400, 4.0, 3.0},
      // 200 colours, dithered: the noise is what JPEG keeps worst.
      {"twowings-small.gif", "TwoWings.jpg", 320, 200, 10.0, 6.0},
      {"ladybird.tif", "LadyBird.jpg", 800, 500, 4.0, 3.0},
      {"twowings.bmp", "TwoWings.jpg", 1024, 640, 4.0, 3.0},
      {"LadyBird.jpg", "LadyBird.jpg", 2560, 1600, 0.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<BmpMem> picture;
    ASSERT_TRUE(ReadAnyPicture(Shared(c.file), &picture).Ok());
    ASSERT_EQ(picture->Width(), c.w);
    ASSERT_EQ(picture->Height(), c.h);
    if (c.tolerance > 0) {
      EXPECT_LT(MeanDifference(*picture, *Reference(c.source, c.w, c.h)), c.tolerance);
    }
    Bytes jpeg;
    ASSERT_TRUE(EncodeJpegToMemory(*picture, nullptr, jpeg, 92, kJpegOptimise, nullptr).Ok());
    std::unique_ptr<BmpMem> back;
    ASSERT_TRUE(
        DecodeJpegFromMemory(&back, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr).Ok());
    EXPECT_LT(MeanDifference(*picture, *back), c.round_trip);
  }
}

Bytes Emf() {
  Bytes b(88, 0);
  b[0] = 1;
  b[4] = 88;
  std::memcpy(b.data() + 40, " EMF", 4);
  return b;
}

// A PNG of 1 x 1 pixel whose header claims the given size (with a correct checksum, so only the
// size is wrong).
Bytes PngClaiming(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  auto put32 = [&b](uint32_t v) {
    for (int i = 3; i >= 0; i--) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(w), put32(h);
  b.insert(b.end(), {8, 2, 0, 0, 0});
  put32(static_cast<uint32_t>(crc32(0, b.data() + 12, 17)));
  // The reader looks at the header once it meets the first data chunk.
  size_t idat = b.size();
  put32(0);
  b.insert(b.end(), {'I', 'D', 'A', 'T'});
  put32(static_cast<uint32_t>(crc32(0, b.data() + idat + 4, 4)));
  return b;
}

Bytes GifClaiming(int w, int h) {
  Bytes b = Load(Shared("twowings-small.gif"));
  b[6] = static_cast<uint8_t>(w), b[7] = static_cast<uint8_t>(w >> 8);
  b[8] = static_cast<uint8_t>(h), b[9] = static_cast<uint8_t>(h >> 8);
  return b;
}

// ladybird.tif with its width and length tags set to 65000.
Bytes TiffClaimingHuge() {
  Bytes b = Load(Shared("ladybird.tif"));
  auto u16 = [&b](size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
  size_t ifd = b[4] | b[5] << 8 | b[6] << 16 | static_cast<size_t>(b[7]) << 24;
  unsigned n = u16(ifd);
  for (unsigned i = 0; i < n; i++) {
    size_t e = ifd + 2 + 12 * i;
    if (u16(e) == 256 || u16(e) == 257) {
      std::memset(b.data() + e + 8, 0, 4);
      b[e + 8] = 65000 & 0xFF, b[e + 9] = 65000 >> 8;
    }
  }
  return b;
}

// A BMP of 20000 x 20000 pixels run-length coded in a few bytes: one end-of-bitmap code.
Bytes BmpRle(int32_t w, int32_t h) {
  Bytes b(14 + 40 + 1024 + 2, 0);
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 14 + 40 + 1024);
  put32(14, 40), put32(18, static_cast<uint32_t>(w)), put32(22, static_cast<uint32_t>(h));
  b[26] = 1, b[28] = 8;
  put32(30, 1);  // run-length coded, 8 bits
  put32(34, 2);
  b[14 + 40 + 1024 + 1] = 1;
  return b;
}

// A BMP header claiming 60000 x 60000 pixels of 24 bits.
Bytes BmpClaimingHuge() {
  Bytes b = Load(Shared("twowings.bmp"));
  b.resize(4096);
  b[18] = 0x60, b[19] = 0xEA, b[20] = 0, b[21] = 0;
  b[22] = 0x60, b[23] = 0xEA, b[24] = 0, b[25] = 0;
  return b;
}

Status ReadBytes(const Bytes& bytes, const std::string& dir, const char* name) {
  std::string path = dir + "/" + name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::unique_ptr<BmpMem> out;
  return ReadAnyPicture(path, &out);
}

TEST(PictureBridge, RefusedAndOversizedPictures) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "the shared pictures are not present";
  std::string dir = testenv::NewDir("bridge-refused");
  struct Case {
    const char* name;
    Bytes bytes;
    int code;
  } cases[] = {
      {"metafile.emf", Emf(), kErrNotRecognised},
      {"text.png", Bytes{'h', 'e', 'l', 'l', 'o'}, kErrNotRecognised},
      {"huge.png", PngClaiming(60000, 60000), kErrNoMemory},
      {"huge.gif", GifClaiming(60000, 60000), kErrNoMemory},
      {"huge.tif", TiffClaimingHuge(), kErrNoMemory},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BmpMem> out;
    std::string path = dir + "/" + c.name;
    {
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(c.bytes.data()),
              static_cast<std::streamsize>(c.bytes.size()));
    }
    EXPECT_EQ(BridgeLoad(path.c_str(), &out).Take(), c.code) << c.name;
    EXPECT_FALSE(out) << c.name;
  }
  // The codecs decline JPEG and BMP to the bridge; a BMP header past all memory is refused.
  std::unique_ptr<BmpMem> out;
  EXPECT_EQ(BridgeLoad(Shared("LadyBird.jpg").c_str(), &out).Take(), kErrNotRecognised);
  EXPECT_EQ(BridgeLoad(Shared("twowings.bmp").c_str(), &out).Take(), kErrNotRecognised);
  EXPECT_TRUE(ReadBytes(BmpClaimingHuge(), dir, "huge.bmp").Failed());
  EXPECT_EQ(ReadBytes(BmpRle(20000, -20000), dir, "rle.bmp").Take(), kErrNoMemory);
  EXPECT_EQ(ReadBytes(BmpRle(20000, 20000), dir, "rle.bmp").Take(), kErrNoMemory);
  EXPECT_EQ(ReadBytes(BmpRle(200, 200), dir, "rle.bmp").Take(), kOk) << "a small one reads";
  testenv::ClearErrorBoxes();
}

// Pictures that declare more area than their bytes can describe are refused before their
// pixels are allocated: two GIFs of 40 and 50 bytes found by fuzzing declared 200 and 260 million
// pixels (seconds of clearing and 1 GB each), and forged headers of the other formats.
TEST(PictureBridge, DeclaredSizeMustComeFromTheData) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"canvas", Load(std::string(QV_FIXTURES) + "/pictures/fuzz-gif-canvas-260m.gif")},
      {"image", Load(std::string(QV_FIXTURES) + "/pictures/fuzz-gif-image-200m.gif")},
      {"png", PngClaiming(16000, 16000)},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.name;
    std::unique_ptr<BmpMem> out;
    EXPECT_EQ(PictureBridge::Load(c.bytes, c.name, &out).Take(), kErrBadFile) << c.name;
    EXPECT_FALSE(out) << c.name;
  }
  std::unique_ptr<gfx::Surface> picture;
  EXPECT_EQ(gfx::Png::Decode(PngClaiming(16000, 16000), &picture), gfx::GfxStatus::kTruncated);
}

// Truncated and bit-flipped copies of every shared picture give an error or a picture, never a
// crash or a read out of bounds (the sanitizers watch).
TEST(PictureBridge, DamagedFilesOfEveryFormat) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "the shared pictures are not present";
  std::string dir = testenv::NewDir("bridge-damaged");
  const char* files[] = {"ladybird-small.png", "twowings-small.gif", "ladybird.tif", "twowings.bmp",
                         "LadyBird.jpg"};
  const unsigned seed = 4242;
  std::mt19937 rng(seed);
  for (const char* file : files) {
    SCOPED_TRACE(file);
    Bytes good = Load(Shared(file));
    // Cut short: the readers must say so.
    for (double part : {0.002, 0.05, 0.5, 0.97}) {
      Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() * part));
      Status st = ReadBytes(cut, dir, file);
      int code = st.Take();
      EXPECT_TRUE(code == kErrBadFile || code == kErrJpegDecode || code == kErrNotRecognised)
          << "cut at " << part << " gave " << code;
    }
    // Flipped bits anywhere: an error or a picture.
    for (int round = 0; round < 12; round++) {
      Bytes bad = good;
      for (int i = 0; i < 6; i++) {
        // Most flips go into the first kilobyte, where the headers are.
        size_t at = rng() % (i < 3 ? std::min<size_t>(bad.size(), 1024) : bad.size());
        bad[at] ^= static_cast<uint8_t>(1 << (rng() % 8));
      }
      Status st = ReadBytes(bad, dir, file);
      int code = st.Take();
      EXPECT_TRUE(code == kOk || code == kErrBadFile || code == kErrJpegDecode ||
                  code == kErrNotRecognised || code == kErrNoMemory)
          << "seed " << seed << " round " << round << " gave " << code;
    }
  }
  testenv::ClearErrorBoxes();
}

TEST(PictureBridge, DrawScalesSmoothly) {
  // 2 x 2 blocks of four colours, drawn at half size: each block becomes one pixel of its colour.
  auto s = gfx::Surface::Create(4, 4, 32);
  const Pixel colours[4] = {gfx::MakePixel(255, 0, 0), gfx::MakePixel(0, 255, 0),
                            gfx::MakePixel(0, 0, 255), gfx::MakePixel(10, 20, 30)};
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 4; x++) s->Set(x, y, colours[(y / 2) * 2 + x / 2]);
  }
  BmpMem picture(std::move(s));
  auto target = gfx::Surface::Create(6, 6, 32);
  target->Fill(gfx::kWhitePixel);
  gfx::Dc dc(target.get());
  ASSERT_TRUE(BridgeDraw(picture, Rect{0, 0, 4, 4}, dc, Rect{1, 1, 2, 2}));
  EXPECT_EQ(target->Get(1, 1), colours[0]);
  EXPECT_EQ(target->Get(2, 1), colours[1]);
  EXPECT_EQ(target->Get(1, 2), colours[2]);
  EXPECT_EQ(target->Get(2, 2), colours[3]);
  EXPECT_EQ(target->Get(0, 0), gfx::kWhitePixel);
  EXPECT_EQ(target->Get(3, 3), gfx::kWhitePixel);
  // Averaging: the whole picture into one pixel.
  ASSERT_TRUE(BridgeDraw(picture, Rect{0, 0, 4, 4}, dc, Rect{5, 5, 1, 1}));
  EXPECT_EQ(target->Get(5, 5),
            gfx::MakePixel((255 + 10 + 2) / 4, (255 + 20 + 2) / 4, (255 + 30 + 2) / 4));

  BmpMem none;
  EXPECT_FALSE(BridgeDraw(none, Rect{0, 0, 4, 4}, dc, Rect{0, 0, 2, 2}));
  EXPECT_FALSE(BridgeDraw(picture, Rect{0, 0, 0, 4}, dc, Rect{0, 0, 2, 2}));
  EXPECT_FALSE(BridgeDraw(picture, Rect{8, 8, 4, 4}, dc, Rect{0, 0, 2, 2}));
}

}  // namespace
