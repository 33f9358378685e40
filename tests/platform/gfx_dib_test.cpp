#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <vector>

#include "platform/gfx/dib.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes* v, uint32_t x) {
  v->push_back(x & 0xFF);
  v->push_back((x >> 8) & 0xFF);
}
void Put32(Bytes* v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A 40-byte info header.
Bytes Header(int w, int h, int bpp, int compression = 0, int used = 0) {
  Bytes v;
  Put32(&v, 40);
  Put32(&v, static_cast<uint32_t>(w));
  Put32(&v, static_cast<uint32_t>(h));
  Put16(&v, 1);
  Put16(&v, static_cast<uint32_t>(bpp));
  Put32(&v, static_cast<uint32_t>(compression));
  for (int i = 0; i < 3; ++i) Put32(&v, 0);
  Put32(&v, static_cast<uint32_t>(used));
  Put32(&v, 0);
  return v;
}

// A small picture whose colours survive each depth exactly: few colours for the table depths,
// 5-bit levels for 16 bits, anything for 24 and 32.
std::unique_ptr<Surface> Picture(int bpp) {
  auto s = Surface::Create(7, 5, 32);
  const int colours = bpp == 1 ? 2 : bpp == 4 ? 16 : 200;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const int k = (x * 5 + y * 3) % colours;
      Pixel p = MakePixel(k * 37, 255 - k, k * 11);
      if (bpp == 16) {
        auto level = [](int v) { return ((v >> 3) * 255 + 15) / 31; };
        p = MakePixel(level(k * 37 & 0xFF), level(255 - k), level(k * 11 & 0xFF));
      }
      s->Set(x, y, p);
    }
  return s;
}

TEST(GfxDib, RoundTripEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    auto s = Picture(bpp);
    Bytes file;
    ASSERT_EQ(Dib::EncodeFile(*s, bpp, nullptr, &file), GfxStatus::kOk) << bpp;
    const size_t table = bpp <= 8 ? file[46] * 4u + file[47] * 1024u : 0;
    EXPECT_EQ(file.size(), 14 + 40 + table + Dib::RowBytes(7, bpp) * 5) << bpp;
    std::unique_ptr<Surface> back;
    ASSERT_EQ(Dib::DecodeFile(file, false, &back), GfxStatus::kOk) << bpp;
    ASSERT_EQ(back->Width(), 7);
    ASSERT_EQ(back->Height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(back->Get(x, y), s->Get(x, y)) << bpp << " bpp at " << x << "," << y;
  }
  // The row size of a 24-bit bitmap 3 pixels wide is 12 bytes.
  EXPECT_EQ(Dib::RowBytes(3, 24), 12u);
  EXPECT_EQ(Dib::RowBytes(33, 1), 8u);
}

// Layouts written by other programs.
TEST(GfxDib, ForeignLayouts) {
  struct Case {
    const char* name;
    Bytes data;
    std::vector<Pixel> want;  // row by row from the top
  };
  std::vector<Case> cases;
  {  // 16 bits 5-6-5 with masks after the header
    Bytes v = Header(2, 1, 16, 3);
    Put32(&v, 0xF800), Put32(&v, 0x07E0), Put32(&v, 0x001F);
    Put16(&v, 0xF800), Put16(&v, 0x07FF);
    cases.push_back({"565", v, {0xFF0000, 0x00FFFF}});
  }
  {  // 16 bits without masks: 5-5-5
    Bytes v = Header(2, 1, 16);
    Put16(&v, 0x7C00), Put16(&v, 0x001F);
    cases.push_back({"555", v, {0xFF0000, 0x0000FF}});
  }
  {  // top-down 24 bits
    Bytes v = Header(1, -2, 24);
    for (int b : {0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0}) v.push_back(static_cast<uint8_t>(b));
    cases.push_back({"top-down", v, {0x030201, 0x060504}});
  }
  {  // 4 bits with a two-entry table; index 5 has no colour and reads black
    Bytes v = Header(3, 1, 4, 0, 2);
    Put32(&v, 0x112233), Put32(&v, 0x445566);
    v.push_back(0x10), v.push_back(0x50), v.push_back(0), v.push_back(0);
    cases.push_back({"short table", v, {0x445566, 0x112233, 0x000000}});
  }
  {  // the old 12-byte header with 3-byte table entries
    Bytes v;
    Put32(&v, 12), Put16(&v, 3), Put16(&v, 1), Put16(&v, 1), Put16(&v, 1);
    for (int b : {0, 0, 0xFF, 0xFF, 0, 0}) v.push_back(static_cast<uint8_t>(b));  // red, blue
    v.push_back(0x40), v.push_back(0), v.push_back(0), v.push_back(0);
    cases.push_back({"core", v, {0xFF0000, 0x0000FF, 0xFF0000}});
  }
  {  // RLE8: a run, an absolute run, end of line, then the top row
    Bytes v = Header(4, 2, 8, 1, 3);
    Put32(&v, 0x000000), Put32(&v, 0xFF0000), Put32(&v, 0x00FF00);
    for (int b : {2, 1, 0, 3, 2, 1, 2, 0, 0, 0, 4, 2, 0, 1}) v.push_back(static_cast<uint8_t>(b));
    cases.push_back(
        {"rle8",
         v,
         {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000, 0x00FF00, 0xFF0000}});
  }
  for (const Case& c : cases) {
    std::unique_ptr<Surface> s;
    ASSERT_EQ(Dib::Decode(c.data, false, &s), GfxStatus::kOk) << c.name;
    size_t i = 0;
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x, ++i)
        EXPECT_EQ(s->Get(x, y), c.want[i]) << c.name << " at " << x << "," << y;
    EXPECT_EQ(i, c.want.size()) << c.name;
  }
}

// A 1-bit bitmap kept as 1 bit: white stays white whichever table entry holds it.
TEST(GfxDib, MonoKeepsWhite) {
  for (bool white_first : {false, true}) {
    Bytes v = Header(2, 1, 1, 0, 2);
    Put32(&v, white_first ? 0xFFFFFF : 0), Put32(&v, white_first ? 0 : 0xFFFFFF);
    Put32(&v, 0x40);  // first byte 0100 0000: pixel 1 uses entry 1
    std::unique_ptr<Surface> s;
    ASSERT_EQ(Dib::Decode(v, true, &s), GfxStatus::kOk);
    ASSERT_TRUE(s->IsMono());
    EXPECT_EQ(s->Bit(0, 0), white_first) << white_first;
    EXPECT_EQ(s->Bit(1, 0), !white_first) << white_first;
  }
}

TEST(GfxDib, DamagedInput) {
  // Every cut of a valid file is refused, never read past.
  auto s = Picture(8);
  Bytes file;
  ASSERT_EQ(Dib::EncodeFile(*s, 8, nullptr, &file), GfxStatus::kOk);
  for (size_t n = 0; n < file.size(); ++n) {
    std::unique_ptr<Surface> out;
    const Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
    EXPECT_NE(Dib::DecodeFile(cut, false, &out), GfxStatus::kOk) << "cut at " << n;
  }
  struct Case {
    const char* name;
    Bytes data;
    GfxStatus want;
  };
  Bytes masks = Header(1, 1, 16, 3);
  Put32(&masks, 0xF0F0), Put32(&masks, 0x0F00), Put32(&masks, 0x000F), Put32(&masks, 0);
  Bytes rle = Header(4, 2, 8, 1);
  rle.resize(rle.size() + 1024, 0);
  rle.push_back(0), rle.push_back(5), rle.push_back(1);  // 5 literal indexes, only 1 present
  Bytes odd_header = Header(1, 1, 16, 3);
  odd_header[0] = 44;  // too short for masks inside, too long for masks after
  odd_header.resize(44, 0);
  const Case cases[] = {
      {"44-byte header with masks", odd_header, GfxStatus::kBadHeader},
      {"zero width", Header(0, 1, 24), GfxStatus::kBadHeader},
      {"zero height", Header(1, 0, 24), GfxStatus::kBadHeader},
      {"7 bits", Header(1, 1, 7), GfxStatus::kBadHeader},
      {"huge", Header(60000, 60000, 24), GfxStatus::kTooLarge},
      {"jpeg inside", Header(1, 1, 24, 4), GfxStatus::kUnsupported},
      {"rle on 24 bits", Header(1, 1, 24, 1), GfxStatus::kBadHeader},
      {"split mask", masks, GfxStatus::kBadHeader},
      {"short rle", rle, GfxStatus::kTruncated},
      {"tiny header", Bytes{8, 0, 0, 0, 1, 0, 0, 0}, GfxStatus::kBadHeader},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Surface> out;
    Bytes data = c.data;
    if (c.want != GfxStatus::kTruncated) data.resize(data.size() + 64, 0);
    EXPECT_EQ(Dib::Decode(data, false, &out), c.want) << c.name;
  }
  // Flipped bytes anywhere in the headers or pixels of each layout: whatever the status, the
  // reader stays inside the data (the sanitizers watch).
  const unsigned seed = 4242;
  std::mt19937 rng(seed);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    Bytes good;
    ASSERT_EQ(Dib::EncodeFile(*Picture(bpp), bpp, nullptr, &good), GfxStatus::kOk);
    for (int round = 0; round < 300; ++round) {
      Bytes bad = good;
      for (int k = 0; k < 3; ++k)
        bad[rng() % std::min<size_t>(bad.size(), 70)] ^= uint8_t(1 << (rng() % 8));
      if (round % 2) bad[rng() % bad.size()] = uint8_t(rng());
      std::unique_ptr<Surface> out;
      if (Dib::DecodeFile(bad, false, &out) == GfxStatus::kOk) {
        ASSERT_TRUE(out) << "seed " << seed;
      }
    }
  }
  std::unique_ptr<Surface> out;
  Bytes not_bmp = file;
  not_bmp[0] = 'X';
  EXPECT_EQ(Dib::DecodeFile(not_bmp, false, &out), GfxStatus::kBadHeader);
}

// An RLE picture declares no more area than its bytes can describe: the 83-byte file that
// declared 2^28 pixels is refused before anything is allocated; sparse rows stay readable.
TEST(GfxDib, RleAreaFollowsItsData) {
  auto rle = [](int w, int h, std::initializer_list<int> codes, size_t repeat) {
    Bytes v = Header(w, h, 8, 1, 1);
    Put32(&v, 0x00FF00);
    for (size_t k = 0; k < repeat; ++k)
      for (int b : codes) v.push_back(static_cast<uint8_t>(b));
    v.push_back(0), v.push_back(1);
    return v;
  };
  struct Case {
    const char* name;
    Bytes data;
    GfxStatus want;
  };
  Bytes huge = rle(16384, 16384, {255, 0}, 10);
  huge.insert(huge.end(), {0, 0, 0});  // what follows the end of the bitmap
  Bytes file = {'B', 'M'};
  Put32(&file, static_cast<uint32_t>(14 + huge.size())), Put32(&file, 0), Put32(&file, 14 + 44);
  file.insert(file.end(), huge.begin(), huge.end());
  ASSERT_EQ(file.size(), 83u);
  const Case cases[] = {
      {"blank rows ended by end of line", rle(2000, 1000, {0, 0}, 1000), GfxStatus::kOk},
      {"small picture ended at once", rle(200, 200, {}, 0), GfxStatus::kOk},
      {"end of bitmap for a megapixel", rle(1000, 1000, {}, 0), GfxStatus::kTruncated},
      {"delta moves over 2^28 pixels", rle(16384, 16384, {0, 2, 255, 255}, 8),
       GfxStatus::kTruncated},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Surface> out;
    EXPECT_EQ(Dib::Decode(c.data, false, &out), c.want) << c.name;
  }
  std::unique_ptr<Surface> out;
  EXPECT_EQ(Dib::DecodeFile(file, false, &out), GfxStatus::kTruncated);
}

TEST(GfxDib, PictureFile) {
  std::ifstream f(std::string(QV_SOURCE_DIR) + "/../shared/pictures/twowings.bmp",
                  std::ios::binary);
  if (!f) GTEST_SKIP() << "shared pictures not present";
  const Bytes data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::unique_ptr<Surface> s;
  ASSERT_EQ(Dib::DecodeFile(data, false, &s), GfxStatus::kOk);
  EXPECT_EQ(s->Width(), 1024);
  EXPECT_EQ(s->Height(), 640);
  EXPECT_EQ(s->Get(0, 639), 0x3E5521u);  // the file's first pixel is the bottom-left one
}

}  // namespace
}  // namespace gfx
