/*
 * Checks copying downloaded puzzles, with their saved games, onto the current shelf. The fixture
 * builds a user folder and a download folder on disk, points QVDL_HOME at the first and puts a
 * puzzle with one game in the second. The tests then run the installer as a command with captured
 * output, or call its functions directly, and look at the files left behind. The user folder and
 * the current shelf outlive a single call, so what one step installs decides the names the next
 * one gets.
 */
#include "app/installpuzzle.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "puzzle/savedgame.h"
#include "shelf/shelf_fixture.h"
#include "shelf/shelves.h"
#include "support/testenv.h"

namespace {

// Rewinds first because writing left the position at the end. Closes f as well, so the caller must
// not use it afterwards.
std::string Read(FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// A user folder (the puzzle root, the main shelf current) and a download folder outside it.
class InstallPuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base =
        testenv::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    home = base + "/home";
    outside = base + "/Downloads";
    ASSERT_TRUE(MakeFolders(home.c_str()).Ok());
    ASSERT_TRUE(MakeFolders(outside.c_str()).Ok());
    // The variable must be set before the user folder is resolved on the next line, and the folder
    // already exists by then.
    setenv("QVDL_HOME", home.c_str(), 1);
    ASSERT_TRUE(Path::ResolveUserFolder(nullptr).Ok());
    Settings().Open("Qvdl", false);
    Settings().SetSection("Main");
    shelftest::WriteTestPuzzle(outside + "/Cat.puz", "Cat");
    shelftest::WriteTestGame(outside + "/Cat by Ana.QvdlSave", "Cat", outside + "/Cat.puz", "Ana",
                             6);
  }
  void TearDown() override { setenv("QVDL_HOME", testenv::HomeDir().c_str(), 1); }

  int Install(std::vector<std::string> files, std::string* out, std::string* err) {
    std::vector<const char*> argv;
    // The pointers borrow from files, which is a by-value parameter and so lives until the call
    // returns.
    for (const std::string& f : files) argv.push_back(f.c_str());
    FILE* o = std::tmpfile();
    FILE* e = std::tmpfile();
    const int rc = RunInstallPuzzles(static_cast<int>(argv.size()), argv.data(), o, e);
    *out = Read(o);
    *err = Read(e);
    return rc;
  }

  std::string home, outside;
};

TEST_F(InstallPuzzleTest, OutsideMeansOutsideTheRootAndEveryShelf) {
  ASSERT_TRUE(CreateShelf("Nature").Ok());
  struct Case {
    std::string path;
    bool outside;
  } cases[] = {
      {home + "/Cat.puz", false}, {home + "/Nature/Cat.puz", false}, {outside + "/Cat.puz", true},
      {home + "x/Cat.puz", true},  // a folder whose name merely begins like the root's
      {"/Cat.puz", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOutsidePuzzleRoot(c.path.c_str()), c.outside) << c.path;
}

// Each puzzle is copied with its games under the shelf's free names; sources stay; a broken or
// missing file is reported and copies nothing; a puzzle already on the shelf is no error.
TEST_F(InstallPuzzleTest, CopiesOntoTheCurrentShelfWithFreeNames) {
  // Takes the plain name on the shelf with a different puzzle, so the copy has to become
  // Cat(2).puz.
  shelftest::WriteTestPuzzle(home + "/Cat.puz", "A cat already there");
  FILE* broken = std::fopen((outside + "/broken.puz").c_str(), "wb");
  ASSERT_NE(broken, nullptr);
  std::fputs("not a puzzle", broken);
  std::fclose(broken);
  std::string out, err;
  // The result is 1 although the first file was installed, and the broken second file does not
  // stop the third and fourth from being handled.
  EXPECT_EQ(Install({outside + "/Cat.puz", outside + "/broken.puz", home + "/Cat.puz",
                     outside + "/missing.puz"},
                    &out, &err),
            1);
  // Compared whole, so a failure reported on this stream instead of err would break the match.
  EXPECT_EQ(out, outside + "/Cat.puz: " + home + "/Cat(2).puz\n" + home +
                     "/Cat.puz: already on the shelf\n");
  EXPECT_NE(err.find("broken.puz"), std::string::npos) << err;
  EXPECT_NE(err.find("missing.puz"), std::string::npos) << err;
  EXPECT_FALSE(FileExists((home + "/broken.puz").c_str()));
  EXPECT_TRUE(FileExists((outside + "/Cat.puz").c_str()));
  EXPECT_TRUE(FileExists((outside + "/Cat by Ana.QvdlSave").c_str()));
  SavedGame game;
  ASSERT_TRUE(ReadSavedGame((home + "/Cat by Ana.QvdlSave").c_str(), game).Ok());
  // The copied game names the new copy, neither the download it was saved with nor the other
  // Cat.puz.
  EXPECT_EQ(std::string(game.puzzle_path.c_str()), home + "/Cat(2).puz");
  EXPECT_EQ(game.join_points, 6u);

  // Once more: the next free name; onto another shelf when that one is current.
  EXPECT_EQ(Install({outside + "/Cat.puz"}, &out, &err), 0);
  // Cat.puz and Cat(2).puz are both taken by now, hence 3.
  EXPECT_EQ(out, outside + "/Cat.puz: " + home + "/Cat(3).puz\n");
  ASSERT_TRUE(CreateShelf("Nature").Ok());
  SetShelf("Nature");
  VString copy;
  ASSERT_TRUE(InstallPuzzle((outside + "/Cat.puz").c_str(), &copy).Ok());
  // Free names are counted per shelf: Nature holds no Cat.puz, so the plain name is used.
  EXPECT_EQ(std::string(copy.c_str()), home + "/Nature/Cat.puz");
  // TearDown does not reset the current shelf, so the test does.
  SetShelf(kMainShelfName);
}

}  // namespace
