/*
 * Encodes pictures to PNG and back, in memory and through files, and checks that bad input is
 * refused. Decode and Read return a GfxStatus and hand the picture over in a unique_ptr. The test
 * on a shared picture skips itself when the file is absent. The last test turns to the
 * golden-picture helper and feeds it a damaged copy of a stored picture to see what it reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gfx/png.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace gfx {
namespace {

TEST(GfxPng, RoundTripAndDamage) {
  auto s = Surface::Create(9, 4, 32);
  // Each channel varies differently, so swapped channels or axes would show. Only the third needs
  // the mask: at (8, 3), 8 * 3 * 13 = 312 becomes 56.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) s->Set(x, y, MakePixel(x * 28, y * 60, (x * y * 13) & 0xFF));
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Png::Encode(*s, &bytes), GfxStatus::kOk);
  std::unique_ptr<Surface> back;
  ASSERT_EQ(Png::Decode(bytes, &back), GfxStatus::kOk);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(back->Get(x, y), s->Get(x, y)) << x << "," << y;
  // Written through a temporary file that does not stay behind.
  const std::string dir = testenv::NewDir("png");
  ASSERT_EQ(Png::Write(*s, dir + "/a.png"), GfxStatus::kOk);
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.png.tmp"));
  ASSERT_EQ(Png::Read(dir + "/a.png", &back), GfxStatus::kOk);
  EXPECT_EQ(back->Get(8, 3), s->Get(8, 3));
  EXPECT_EQ(Png::Read(dir + "/missing.png", &back), GfxStatus::kIoError);
  // Cut or damaged data is refused.
  for (size_t n : {size_t{0}, size_t{7}, size_t{20}, bytes.size() / 2, bytes.size() - 13}) {
    // The cuts leave nothing, part of the 8-byte signature, part of the header chunk, half the
    // data, and all but the 12-byte end chunk and one byte before it.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    EXPECT_NE(Png::Decode(cut, &back), GfxStatus::kOk) << "cut at " << n;
  }
  std::vector<uint8_t> flipped = bytes;
  flipped[1] ^= 0xFF;
  EXPECT_NE(Png::Decode(flipped, &back), GfxStatus::kOk);
}

// Made by hand: a 2 x 1 picture with alpha (opaque red, blue at alpha 128), and the header of a
// 70000 x 3 picture, wider than any surface.
constexpr uint8_t kTwoPixelsWithAlpha[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4,
    0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00, 0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
    0xCF, 0xC0, 0x00, 0x42, 0x0D, 0x00, 0x0F, 0x7A, 0x03, 0x7E, 0x77, 0xE9, 0x7F, 0x97, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
constexpr uint8_t kTooWideHeader[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x01, 0x11, 0x70, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x30, 0xE9, 0x4B, 0x17, 0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0x60, 0x40, 0x05, 0x00, 0x00, 0x10, 0x00, 0x01, 0x39, 0xBD, 0x8F, 0x65,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(GfxPng, AlphaIsMixedOverWhiteAndAnOversizedPictureNamesItsSize) {
  std::unique_ptr<Surface> s;
  ASSERT_EQ(Png::Decode(kTwoPixelsWithAlpha, &s), GfxStatus::kOk);
  ASSERT_EQ(s->Width(), 2);
  EXPECT_EQ(s->Get(0, 0), MakePixel(255, 0, 0));
  // Blue stays 255, while red and green get 255 * (255 - 128) / 255 = 127 from the white behind.
  EXPECT_EQ(s->Get(1, 0), MakePixel(127, 127, 255));  // half of the way to white
  Pt size;
  // Emptied first, or the picture from the decode above could still be there and the null check
  // below would fail or mislead.
  s.reset();
  EXPECT_EQ(Png::Decode(kTooWideHeader, &s, &size), GfxStatus::kTooLarge);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(size, (Pt{70000, 3}));
}

TEST(GfxPng, SharedPicture) {
  std::unique_ptr<Surface> s;
  const std::string path = std::string(QV_SOURCE_DIR) + "/../shared/pictures/ladybird-small.png";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "shared pictures not present";
  ASSERT_EQ(Png::Read(path, &s), GfxStatus::kOk);
  EXPECT_EQ(s->Width(), 640);
  EXPECT_EQ(s->Height(), 400);
}

// A mismatch names the first differing pixel and leaves the three pictures for a person.
TEST(GfxPng, GoldenMismatchReport) {
  if (const char* r = std::getenv("QV_REBASELINE"); r && std::string(r) == "1")
    GTEST_SKIP() << "would rewrite a golden with a damaged picture";
  std::unique_ptr<Surface> golden;
  ASSERT_EQ(
      Png::Read(std::string(QV_SOURCE_DIR) + "/tests/golden/platform/text_align.png", &golden),
      GfxStatus::kOk);
  // The damage goes into a copy, as the untouched golden is needed again for the match at the end.
  auto s = golden->Clone();
  // Two pixels differ so that the report has to choose; (5, 9) comes first row by row.
  s->Set(5, 9, 0x123456);
  s->Set(7, 20, 0x123456);
  std::filesystem::path cwd = std::filesystem::current_path();
  // The three pictures are looked for relative to the current directory, so a new one keeps them
  // apart from earlier output. The results are held in variables and the old directory is set back
  // before they are checked; an ASSERT in between could return early and leave later tests in the
  // wrong directory.
  std::filesystem::current_path(testenv::NewDir("golden"));
  const testing::AssertionResult r = testgolden::MatchesGolden(*s, "platform", "text_align");
  const bool files = std::filesystem::exists("golden-out/text_align.actual.png") &&
                     std::filesystem::exists("golden-out/text_align.expected.png") &&
                     std::filesystem::exists("golden-out/text_align.diff.png");
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("(5, 9)"), std::string::npos) << r.message();
  EXPECT_TRUE(files);
  EXPECT_TRUE(testgolden::MatchesGolden(*golden, "platform", "text_align"));
}

}  // namespace
}  // namespace gfx
