/*
 * Runs the thumbnailer inside the test process and checks its three outcomes: 0 with a PNG
 * written, 1 for an input it can't turn into a picture, 2 for a size it refuses. Inputs are
 * puzzles and saved games written into a new folder, plus sample and fixture files. Each run goes
 * through one helper that returns the exit code and the error text, and a successful result is
 * read back to check its dimensions and colours.
 */
#include "app/thumbnail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/file.h"
#include "platform/gfx/png.h"
#include "shelf/shelf_fixture.h"
#include "support/testenv.h"

namespace {

// Runs the thumbnailer in-process; err collects what it prints.
int Thumbnail(const std::string& in, const std::string& out, const char* size, std::string* err) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  const int rc = RunThumbnail(in.c_str(), out.c_str(), size, f);
  // The run leaves the position at the end of what it wrote, so without going back the loop below
  // would read nothing.
  std::rewind(f);
  // Callers may pass a string used before; only this run's text may remain in it.
  err->clear();
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) err->append(buf, n);
  std::fclose(f);
  return rc;
}

std::unique_ptr<gfx::Surface> ReadPng(const std::string& path) {
  std::unique_ptr<gfx::Surface> s;
  // A failed read is recorded but doesn't stop here, so the caller has to check the pointer before
  // using it.
  EXPECT_EQ(gfx::Png::Read(path, &s), gfx::GfxStatus::kOk) << path;
  return s;
}

// The test puzzle's picture is a gradient, red across and green down: a thumbnail of it shows
// the same gradient at its corners.
void ExpectGradient(const gfx::Surface& s) {
  // The limits below leave room for the blending of neighbouring pixels when the picture is scaled
  // down.
  const gfx::Pixel top_left = s.Get(0, 0), bottom_right = s.Get(s.Width() - 1, s.Height() - 1);
  EXPECT_LT(gfx::RedOf(top_left), 40);
  EXPECT_LT(gfx::GreenOf(top_left), 40);
  EXPECT_GT(gfx::RedOf(bottom_right), 200);
  EXPECT_GT(gfx::GreenOf(bottom_right), 200);
}

TEST(Thumbnail, PuzzlesAndSavedGamesGiveTheirPictureFittedNeverEnlarged) {
  const std::string dir = testenv::NewDir("thumbs");
  shelftest::WriteTestPuzzle(dir + "/Cat.puz", "Cat");
  // A saved game finds its puzzle beside it by name, whatever folder it once stored.
  shelftest::WriteTestGame(dir + "/Cat by Ana.QvdlSave", "Cat", "C:\\Games\\Cat.puz", "Ana");
  // The test picture is 96 x 72, so 64 gives 64 x 48 (72 * 64 / 96), while 256 leaves it at 96 x
  // 72.
  struct Case {
    std::string input;
    const char* size;
    int width, height;
  } cases[] = {
      {dir + "/Cat.puz", "48", 48, 36},
      {dir + "/Cat.puz", "64", 64, 48},
      {dir + "/Cat.puz", "256", 96, 72},
      {dir + "/Cat by Ana.QvdlSave", "48", 48, 36},
      {std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz", "128", 128, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " at " + c.size);
    const std::string out = dir + "/out.png";
    std::string err;
    ASSERT_EQ(Thumbnail(c.input, out, c.size, &err), 0) << err;
    EXPECT_EQ(err, "");
    auto png = ReadPng(out);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Width(), c.width);
    EXPECT_EQ(png->Height(), c.height);
    if (c.input.find("Cat") != std::string::npos) ExpectGradient(*png);
    // All cases write to the same name; a file left behind could let the next case pass on an old
    // picture.
    ASSERT_TRUE(DeleteFile(out.c_str()).Ok());
  }
}

// Every broken file gives its error and no output, never a crash (the sanitizers watch).
TEST(Thumbnail, BrokenFilesGiveAnErrorAndNoFile) {
  const std::string dir = testenv::NewDir("broken-thumbs");
  const std::string fixtures = std::string(QV_FIXTURES) + "/puzzle";
  shelftest::WriteTestGame(dir + "/orphan.QvdlSave", "Lost", dir + "/gone.puz", "Ana");
  FILE* empty = std::fopen((dir + "/empty.puz").c_str(), "wb");
  ASSERT_NE(empty, nullptr);
  std::fclose(empty);
  // A pipe is never read: reading it would wait for a writer that never comes.
  ASSERT_EQ(mkfifo((dir + "/pipe.puz").c_str(), 0600), 0);
  std::vector<std::string> inputs = {
      dir + "/orphan.QvdlSave", dir + "/empty.puz", dir + "/missing.puz",       dir,
      dir + "/pipe.puz",        "/dev/zero",        fixtures + "/newer-420.puz"};
  for (DirList l(fixtures.c_str(), "*.puz", DirList::kFiles); l.Next();) {
    const std::string name = l.Name().c_str();
    if (name.rfind("trunc-", 0) == 0 || name.rfind("bad-", 0) == 0 ||
        name.find("too-long") != std::string::npos || name.find("inside") != std::string::npos ||
        name == "short-palette-header.puz")
      inputs.push_back(l.FullPath().c_str());
  }
  // Seven inputs are listed above, so at least 19 fixtures must have matched; a wrong folder or
  // pattern fails here instead of testing little.
  ASSERT_GT(inputs.size(), 25u);
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const std::string out = dir + "/out.png";
    std::string err;
    EXPECT_EQ(Thumbnail(input, out, "128", &err), 1);
    EXPECT_NE(err.find("quorvandil: "), std::string::npos) << err;
    EXPECT_FALSE(FileExists(out.c_str()));
  }
}

TEST(Thumbnail, SizeMustBeAPlainNumberInRange) {
  const std::string dir = testenv::NewDir("size-thumbs");
  shelftest::WriteTestPuzzle(dir + "/Cat.puz", "Cat");
  // The puzzle itself is good, so only the size can cause the refusal. 1025 is one past the limit,
  // and the last number doesn't fit in 64 bits.
  for (const char* size : {"0", "-5", "", "abc", "12x", "1025", "99999999999999999999"}) {
    SCOPED_TRACE(size);
    std::string err;
    EXPECT_EQ(Thumbnail(dir + "/Cat.puz", dir + "/out.png", size, &err), 2);
    EXPECT_NE(err.find("SIZE"), std::string::npos);
    EXPECT_FALSE(FileExists((dir + "/out.png").c_str()));
  }
  std::string err;
  // The limit itself is accepted.
  EXPECT_EQ(Thumbnail(dir + "/Cat.puz", dir + "/out.png", "1024", &err), 0) << err;
}

}  // namespace
