/*
 * Checks the in-memory bitmaps, the device contexts they are selected into, their BMP encoding and
 * the description of the screen's pixel format. Most tests draw a small pattern, send it through
 * packed bits or a BMP file and compare every pixel with the source. The selection tests follow
 * one bitmap at a time through a context and read the recorded error boxes to see which rule was
 * broken. Error boxes, the memory release hook and the direct pixel switch are shared by the whole
 * process, so the tests that touch them clear or restore them.
 */
#include "graphics/bmpmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/screenformat.h"
#include "support/testenv.h"

namespace {

using Boxes = std::vector<std::string>;

// A small picture whose colours survive every BMP depth: black, white, and pure red, green
// and blue (all of them 5-bit exact and in the standard 16 colours).
std::unique_ptr<gfx::Surface> Picture(int w, int h, bool two_colours) {
  // The index steps by 3 along a row and by 7 down a column, so neighbours differ and a shifted or
  // flipped copy shows up. With two colours only odd or even counts, which gives a chessboard of
  // black and white.
  static const gfx::Pixel kColours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF};
  auto s = gfx::Surface::Create(w, h, 32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int i = (x * 3 + y * 7) % (two_colours ? 2 : 5);
      s->Set(x, y, kColours[i]);
    }
  }
  return s;
}

// The sizes are compared first so that no pixel is read outside the second picture. The first
// difference ends only this helper, which keeps the output short, and the caller goes on.
void ExpectSamePixels(const gfx::Surface& a, const gfx::Surface& b, const std::string& what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      ASSERT_EQ(a.Get(x, y), b.Get(x, y)) << what << " at " << x << "," << y;
    }
  }
}

// Each side is decided on its own: -5 by 20 on a 640 by 480 reference gives 640 by 20.
TEST(BmpMem, SizeOfZeroOrLessComesFromTheReference) {
  auto screen = gfx::Surface::Create(640, 480, 32);
  gfx::Dc ref(screen.get());
  struct Case {
    int w, h;
    bool mono;
    int want_w, want_h;
  } cases[] = {
      {0, 0, false, 640, 480},
      {-5, 20, false, 640, 20},
      {30, 0, true, 30, 480},
      {7, 3, true, 7, 3},
  };
  for (const Case& c : cases) {
    BmpMem b(&ref, c.w, c.h, c.mono);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.Width(), c.want_w);
    EXPECT_EQ(b.Height(), c.want_h);
    EXPECT_EQ(b.IsMono(), c.mono);
    EXPECT_EQ(b.Flags() & kBmpOwned, kBmpOwned);
    // Its own DCMem draws on it straight away.
    ASSERT_NE(b.Dc(), nullptr);
    EXPECT_EQ(b.Dc()->Width(), c.want_w);
    b.Gdc().SetPixel(1, 1, 0xFFFFFF);
    EXPECT_EQ(b.Surface()->Get(1, 1), gfx::kWhitePixel);
  }
}

TEST(BmpMem, SelectionRulesAndTheirErrorBoxes) {
  testenv::ClearErrorBoxes();
  auto orig = gfx::Surface::Create(2, 2, 32);
  // The context is declared outside the blocks so that it outlives the bitmaps selected into it,
  // and after the surface it was first pointed at, so that it is gone before that surface.
  DCMem other;
  other.Dc().SetTarget(orig.get());
  {
    BmpMem a(nullptr, 4, 4);
    BmpMem b(nullptr, 5, 6);
    // a is in its own DCMem, so another one may not take it.
    EXPECT_FALSE(other.Select(&a));
    // A refused selection reports itself and leaves the context as it was, still on its first
    // target.
    EXPECT_EQ(testenv::ErrorBoxes(), Boxes{"Bmp ya selected DCMem"});
    EXPECT_EQ(other.Selected(), nullptr);
    EXPECT_EQ(other.Dc().Target(), orig.get());

    // Once free it may; selecting another bitmap frees the first, and none puts back what the
    // context held before the first selection.
    DCMem* own_a = a.Dc();
    // A new bitmap sits in its own context from the start, so it has to be released there before
    // another context can take it.
    EXPECT_TRUE(own_a->Select(nullptr));
    EXPECT_EQ(a.Dc(), nullptr);
    EXPECT_TRUE(other.Select(&a));
    EXPECT_EQ(a.Dc(), &other);
    EXPECT_EQ(other.Dc().Target(), a.Surface());
    EXPECT_TRUE(b.Dc()->Select(nullptr));
    EXPECT_TRUE(other.Select(&b));
    EXPECT_EQ(a.Dc(), nullptr);
    EXPECT_EQ(other.Width(), 5);
    EXPECT_EQ(other.Height(), 6);
    EXPECT_TRUE(other.Select(nullptr));
    // The target from before the first selection comes back only now, although two bitmaps were
    // selected in between.
    EXPECT_EQ(other.Dc().Target(), orig.get());
    EXPECT_EQ(other.Width(), 2);
    testenv::ClearErrorBoxes();
    // Both a and b now have a bitmap but sit in no DCMem.
  }
  // There is one box for each of the two bitmaps, since both are destroyed while in no context.
  EXPECT_EQ(testenv::ErrorBoxes(), (Boxes{"~BmpMem !DCMemSelected", "~BmpMem !DCMemSelected"}));

  // A bitmap destroyed while selected in a foreign context leaves that context empty, not
  // pointing at freed pixels.
  testenv::ClearErrorBoxes();
  {
    BmpMem c(nullptr, 3, 3);
    EXPECT_TRUE(c.Dc()->Select(nullptr));
    EXPECT_TRUE(other.Select(&c));
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  EXPECT_EQ(other.Selected(), nullptr);
  EXPECT_EQ(other.Dc().Target(), orig.get());

  // A shared DCMem stays alive and gets its bitmap back.
  {
    BmpMem d(orig.get(), &other);
    // The surface belongs to the caller, so the owned flag is clear and only the shared context
    // flag is set.
    EXPECT_EQ(d.Flags() & (kBmpSharedDC | kBmpOwned), kBmpSharedDC);
    EXPECT_EQ(d.Dc(), &other);
  }
  EXPECT_EQ(other.Selected(), nullptr);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

int64_t g_hook_pixels = 0;
int g_hook_calls = 0;
// The hook keeps its findings in globals because it is a plain function that gets nothing but the
// pixel count.
void CountingHook(int64_t pixels) {
  g_hook_pixels = pixels;
  ++g_hook_calls;
}

TEST(BmpMem, FailedCreationCallsTheReleaseHookOnceAndLeavesNoBitmap) {
  // The earlier hook is kept and put back at the end, as the setting would otherwise reach into
  // later tests.
  MemoryReleaseHook before = SetMemoryReleaseHook(CountingHook);
  g_hook_calls = 0;
  // One pixel over the largest side makes the creation fail, and the hook is told how many pixels
  // were wanted: that width times 2.
  BmpMem b(nullptr, gfx::Surface::kMaxSide + 1, 2);
  EXPECT_FALSE(b.Ok());
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(g_hook_pixels, int64_t{gfx::Surface::kMaxSide + 1} * 2);
  BmpMem ok(nullptr, 2, 2);
  // The count stays at 1 because a creation that works does not call the hook.
  EXPECT_EQ(g_hook_calls, 1);
  SetMemoryReleaseHook(before);
}

// The shift is the place of a mask's lowest set bit and the width its number of set bits: 0x07E0
// covers bits 5 to 10, so 5 and 6. Without masks 16 bits are read as 5-5-5 and 24 bits as one byte
// per colour. A palette display or a missing answer gives mode 1 with everything zero.
TEST(ScreenFormat, MasksShiftsAndWidths) {
  struct Case {
    const char* name;
    bool answered, palette;
    int bpp, compression;
    uint32_t masks[3];
    int mode;
    uint32_t want_masks[3];
    int shift[3], width[3];
  } cases[] = {
      {"5-6-5 bit fields",
       true,
       false,
       16,
       3,
       {0xF800, 0x07E0, 0x001F},
       2,
       {0xF800, 0x07E0, 0x001F},
       {11, 5, 0},
       {5, 6, 5}},
      {"16 without masks",
       true,
       false,
       16,
       0,
       {0, 0, 0},
       2,
       {0x7C00, 0x03E0, 0x001F},
       {10, 5, 0},
       {5, 5, 5}},
      {"24 without masks",
       true,
       false,
       24,
       0,
       {0, 0, 0},
       2,
       {0xFF0000, 0xFF00, 0xFF},
       {16, 8, 0},
       {8, 8, 8}},
      {"32 bit fields",
       true,
       false,
       32,
       3,
       {0x3FF00000, 0xFFC00, 0x3FF},
       2,
       {0x3FF00000, 0xFFC00, 0x3FF},
       {20, 10, 0},
       {10, 10, 10}},
      {"palette display", true, true, 8, 0, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"no answer", false, false, 32, 0, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenFormat f = ScreenFormat::FromDevice(c.answered, c.palette, c.bpp, c.compression, c.masks);
    EXPECT_EQ(f.mode, c.mode);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.masks[i], c.want_masks[i]) << i;
      EXPECT_EQ(f.shift[i], c.shift[i]) << i;
      EXPECT_EQ(f.width[i], c.width[i]) << i;
    }
  }
  // Our own screen.
  const ScreenFormat& s = Screen();
  EXPECT_EQ(s.bpp, 32);
  EXPECT_EQ(s.mode, ScreenFormat::kDirectPixels);
  EXPECT_EQ(s.masks[ScreenFormat::kRed], 0xFF0000u);
  EXPECT_EQ(s.shift[ScreenFormat::kRed], 16);
  EXPECT_EQ(s.light_grey, 0xE0E0E0u);
}

// Rows are padded to a multiple of 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8, and 3
// pixels of 24 bits need 9 and take 12.
TEST(BmpMem, RowSizeOfDirectPixelHeaders) {
  struct Case {
    int w, bpp;
    size_t bytes;
  } cases[] = {{3, 24, 12}, {1, 1, 4}, {33, 1, 8}, {5, 32, 20}, {3, 16, 8}, {9, 4, 8}};
  for (const Case& c : cases) {
    DibHeader h;
    h.width = c.w;
    h.bpp = c.bpp;
    EXPECT_EQ(h.RowBytes(), c.bytes) << c.w << "x" << c.bpp;
  }
}

TEST(BmpMem, OffScreenBitmapsGiveDirectRows) {
  for (int kind : {kOffScreenScreen, kOffScreen24}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<BmpMem> b = BmpMem::OffScreen(nullptr, 3, 2, kind);
    ASSERT_TRUE(b->Ok());
    EXPECT_TRUE(b->IsDirect());
    EXPECT_EQ(b->Header().bpp, kind == kOffScreen24 ? 24 : 32);
    // Both kinds come to 12 here: 3 pixels of 4 bytes fill it exactly, and 3 of 3 bytes make 9,
    // padded to 12.
    EXPECT_EQ(b->Header().RowBytes(), kind == kOffScreen24 ? 12u : 12u);
    // Pixels written through the rows are what the device context sees.
    b->Row32(1)[2] = gfx::MakePixel(10, 20, 30);
    EXPECT_EQ(b->Gdc().GetPixel(2, 1), gfx::Rgb(10, 20, 30));
    std::vector<uint8_t> packed;
    ASSERT_TRUE(b->GetBits(&packed).Ok());
    // Bottom-up: row 1 of the picture is the first row of the block, after the 40-byte header.
    size_t at = 40 + 2 * (b->Header().bpp / 8);
    // The pixel is the third of its row, so it starts at byte 46 with 24 bits and at 48 with 32.
    // Its bytes are stored blue, green, red, the reverse of the order in MakePixel.
    EXPECT_EQ(packed[at], 30);
    EXPECT_EQ(packed[at + 1], 20);
    EXPECT_EQ(packed[at + 2], 10);
  }
  // The switch holds for the whole process. The checks up to its reset are EXPECTs, which do not
  // leave the test, so a failure there cannot skip the reset.
  SetDirectPixels(false);
  std::unique_ptr<BmpMem> plain = BmpMem::OffScreen(nullptr, 3, 2);
  EXPECT_TRUE(plain->Ok());
  EXPECT_FALSE(plain->IsDirect());
  SetDirectPixels(true);
}

TEST(BmpMem, GetBitsAndSetBitsRoundTrip) {
  BmpMem a(Picture(6, 5, false));
  BmpMem b(nullptr, 6, 5);
  for (int bpp : {4, 8, 24, 32}) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(a.GetBits(&packed, bpp).Ok());
    // The target is filled with a colour that the pattern does not contain, so pixels left over
    // from the round before cannot pass as copied.
    b.Surface()->Fill(0x123456);
    ASSERT_TRUE(b.SetBits(packed).Ok());
    ExpectSamePixels(*a.Surface(), *b.Surface(), "bpp " + std::to_string(bpp));
  }
}

TEST(BmpMem, BmpFilesAtAnOffsetRoundTripAtEveryDepth) {
  std::string path = testenv::NewDir("bmp") + "/pictures.bin";
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bpp);
    // One bit per pixel can keep only two colours, so that depth gets the black and white pattern.
    BmpMem src(Picture(7, 5, bpp == 1));
    File f(path.c_str());
    ASSERT_TRUE(f.Open(kOpenCreate).Ok());
    // The 7 bytes in front are the offset given to ReadBmp below, and the tail behind the picture
    // must not disturb the reading.
    ASSERT_TRUE(f.Write("prefix!", 7).Ok());
    ASSERT_TRUE(src.WriteBmp(f, bpp).Ok());
    ASSERT_TRUE(f.Write("tail", 4).Ok());
    ASSERT_TRUE(f.Close().Ok());

    BmpMem back;
    // The file is closed at this point: ReadBmp opens it itself and has to close it again.
    ASSERT_TRUE(back.ReadBmp(f, 7).Ok());
    EXPECT_FALSE(f.IsOpen());
    ExpectSamePixels(*src.Surface(), *back.Surface(), "bpp " + std::to_string(bpp));
    EXPECT_NE(back.Dc(), nullptr);
  }
}

TEST(BmpMem, MonochromeBitmapsWriteOneBitPerPixelByDefault) {
  BmpMem mono(nullptr, 10, 3, true);
  mono.Surface()->Fill(gfx::kWhitePixel);
  // The one black pixel is in the last column and row, where a wrong bit order, row order or
  // padding would move it.
  mono.Gdc().SetPixel(9, 2, 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(mono.EncodeBmp(&bytes).Ok());
  // File header, info header, two colour-table entries, three rows of 4 bytes.
  EXPECT_EQ(bytes.size(), 14u + 40u + 8u + 12u);
  EXPECT_EQ(bytes[28], 1);  // bits per pixel
  BmpMem back;
  ASSERT_TRUE(back.ReadBmp(bytes, "mono").Ok());
  EXPECT_EQ(back.Surface()->Get(9, 2), 0u);
  EXPECT_EQ(back.Surface()->Get(8, 2), gfx::kWhitePixel);
}

TEST(BmpMem, WritingToAClosedFileReplacesItWhole) {
  std::string path = testenv::NewDir("bmpw") + "/p.bmp";
  // The old content is far longer than the new picture, so any of it left behind would show in the
  // comparison of the whole file.
  testenv::WriteText(path, std::string(5000, 'x'));
  BmpMem src(Picture(4, 4, false));
  File f(path.c_str());
  ASSERT_TRUE(src.WriteBmp(f, 8).Ok());
  std::vector<uint8_t> expected;
  ASSERT_TRUE(src.EncodeBmp(&expected, 8).Ok());
  std::string text = testenv::ReadText(path);
  EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), expected);
}

TEST(BmpMem, DamagedBmpFilesGiveAStatus) {
  BmpMem src(Picture(9, 6, false));
  std::vector<uint8_t> good;
  ASSERT_TRUE(src.EncodeBmp(&good, 8).Ok());
  std::string path = testenv::NewDir("bmpbad") + "/bad.bmp";

  // Writes the bytes to the file, reads them back and returns the status code. For each input it
  // also checks that the file is closed again, that the bitmap exists exactly when the status is
  // good, and that a failure names the file.
  auto read = [&](const std::vector<uint8_t>& bytes, long offset) {
    testenv::WriteText(path, std::string(bytes.begin(), bytes.end()));
    File f(path.c_str());
    BmpMem b;
    Status st = b.ReadBmp(f, offset);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(b.Ok(), st.Ok());
    if (st.Failed()) {
      EXPECT_STREQ(st.Detail(), path.c_str());
    }
    return st.Take();
  };

  // Every cut of the file is refused.
  for (size_t n = 0; n < good.size(); n += (n < 80 ? 1 : 37)) {
    // Up to byte 80 each length is tried, which covers both headers and the start of the colour
    // table. After that the steps are 37 bytes, to keep the number of files small.
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    EXPECT_EQ(read(cut, 0), kErrBadFile) << "cut at " << n;
  }

  // Overwrites four bytes in little-endian order, as the BMP headers store their numbers:
  // 0x7FFFFFF0 is written as F0 FF FF 7F.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> v = good;
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return v;
  };
  // The patched places are fields of the two BMP headers: file size at 2, pixel offset at 10, info
  // header size at 14, width at 18, height at 22 and colour count at 46. The unpatched first case
  // shows that the refusals come from the patch alone.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    long offset;
    int code;
  } cases[] = {
      {"good", good, 0, kOk},
      {"file size 0 is tolerated", patched(2, 0), 0, kOk},
      {"not BM", patched(0, 0x12345678), 0, kErrNotRecognised},
      {"offset past the end", good, long(good.size()) + 3, kErrBadFile},
      {"negative offset", good, -1, kErrBadFile},
      {"pixel offset past the end", patched(10, 0x7FFFFFF0), 0, kErrBadFile},
      {"huge width", patched(18, 0x40000000), 0, kErrBadFile},
      {"huge height", patched(22, 0x7FFFFFFF), 0, kErrBadFile},
      {"info header size past the end", patched(14, 0x10000), 0, kErrBadFile},
      {"colour count past the table", patched(46, 0x01000000), 0, kErrBadFile},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.bytes, c.offset), c.code) << c.name;

  // A missing file is the file layer's error.
  File missing((path + ".none").c_str());
  BmpMem b;
  EXPECT_EQ(b.ReadBmp(missing, 0).Take(), kErrFileNotFound);
}

}  // namespace
