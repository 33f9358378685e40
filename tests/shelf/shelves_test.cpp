/*
 * Tests the shelf functions against real folders on disk. A shelf is a folder under the puzzle
 * root that holds a qvshelf.dat marker, and the root itself is the main shelf, "Quorvandil". The
 * functions find the root and the current shelf through the shared Settings, so the fixture points
 * those at a new folder before each test. A test then lays out folders, puzzles and saved games,
 * calls one or more functions, and checks both the answer and what is left on disk.
 */
#include "shelf/shelves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "shelf/shelffiles.h"
#include "shelf_fixture.h"

namespace {

class ShelvesTest : public ::testing::Test {
 protected:
  // Settings must be open before the entries are set. The folder takes the running test's name, so
  // tests of this fixture do not share one. "Shelf" and "FillQVShelf" are emptied because tests
  // below rely on starting from the main shelf and from an unset flag.
  void SetUp() override {
    Settings().Open("Qvdl", false);
    root = testenv::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Settings().Set("Main", "DirPuzzles", root.c_str());
    Settings().Set("Main", "Shelf", "");
    Settings().Set("Main", "FillQVShelf", "");
  }
  // The settings outlast the fixture object; without this the root would still point at a finished
  // test's folder.
  void TearDown() override { Settings().Set("Main", "DirPuzzles", ""); }
  // Keeps the order ListShelves gives, so a comparison with the result checks the order as well as
  // the names.
  std::vector<std::string> Names() {
    std::vector<VString> list;
    ListShelves(list);
    std::vector<std::string> out;
    for (const VString& v : list) out.emplace_back(v.c_str());
    return out;
  }
  std::string root;
};

TEST_F(ShelvesTest, NamesThatCannotBeShelves) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"Animals", true}, {"My shelf 2", true},  {"", false},
      {"   ", false},    {"Quorvandil", false}, {"quorvandil", false},
      {"scores", false}, {"Scores", false},     {"a.b", false},
      {"a/b", false},    {"..", false},         {"a\\b", false},
      {"a:b", false},    {"a*b", false},        {"a?b", false},
      {"a\"b", false},   {"a<b", false},        {"a|b", false},
      {" pad", false},   {"x\ty", false},       {"123456789012345678901", false},
  };
  // Reserved names are refused in either case, and so are a leading blank, a tab and a name of 21
  // characters.
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidShelfName(c.name), c.valid) << '"' << c.name << '"';
    if (!c.valid) {
      // A shelf made under the empty name would be the root itself, hence the look for
      // root/qvshelf.dat after the loop.
      Status st = CreateShelf(c.name);
      EXPECT_EQ(st.Take(), kErrBadShelfName) << c.name;
    }
  }
  // Nothing was written into the root by the refused names.
  EXPECT_FALSE(FileExists((root + "/qvshelf.dat").c_str()));
}

TEST_F(ShelvesTest, CreateListAndDelete) {
  // Created out of alphabetical order, so the list expected below also proves the sorting, with
  // the main shelf kept first.
  ASSERT_TRUE(CreateShelf("Nature").Ok());
  ASSERT_TRUE(CreateShelf("Animals").Ok());
  EXPECT_EQ(CreateShelf("animals").Take(), kErrBadShelfName);  // listed once only
  // A folder without the marker is no shelf, even with puzzles in it.
  ASSERT_TRUE(MakeFolder((root + "/loose").c_str()).Ok());
  shelftest::WriteTestPuzzle(root + "/loose/x.puz", "X");
  ASSERT_TRUE(MakeFolder((root + "/scores").c_str()).Ok());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Quorvandil", "Animals", "Nature"}));

  // A shelf holding a puzzle keeps its folder and the puzzle; an empty one goes whole.
  shelftest::WriteTestPuzzle(root + "/Nature/tree.puz", "Tree");
  // The scores folder and dircache.tmp go with the marker when the shelf is deleted; only the
  // puzzle keeps the folder alive.
  ASSERT_TRUE(MakeFolder((root + "/Nature/scores").c_str()).Ok());
  testenv::WriteText(root + "/Nature/dircache.tmp", "x");
  ASSERT_TRUE(DeleteShelf("Nature").Ok());
  EXPECT_TRUE(FileExists((root + "/Nature/tree.puz").c_str()));
  EXPECT_FALSE(FileExists((root + "/Nature/qvshelf.dat").c_str()));
  EXPECT_FALSE(FileExists((root + "/Nature/dircache.tmp").c_str()));
  EXPECT_FALSE(FolderExists((root + "/Nature/scores").c_str()));
  ASSERT_TRUE(DeleteShelf("Animals").Ok());
  EXPECT_FALSE(FolderExists((root + "/Animals").c_str()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Quorvandil"}));
  // The main shelf is never deleted; its scores stay.
  EXPECT_EQ(DeleteShelf("Quorvandil").Take(), kErrBadShelfName);
  EXPECT_EQ(DeleteShelf("").Take(), kErrBadShelfName);
  EXPECT_TRUE(FolderExists((root + "/scores").c_str()));
}

TEST_F(ShelvesTest, EmptyMarkersAreNumberedOnceAndABadOneIsSkipped) {
  // Made by hand instead of with CreateShelf, so that the markers start with no bytes in them.
  for (const char* name : {"A", "B"}) {
    ASSERT_TRUE(MakeFolder((root + "/" + name).c_str()).Ok());
    testenv::WriteText(root + "/" + name + "/qvshelf.dat", "");
  }
  // B's marker is a folder, not a marker file.
  ASSERT_TRUE(DeleteFile((root + "/B/qvshelf.dat").c_str()).Ok());
  ASSERT_TRUE(MakeFolder((root + "/B/qvshelf.dat").c_str()).Ok());
  ASSERT_TRUE(MakeFolder((root + "/C").c_str()).Ok());
  testenv::WriteText(root + "/C/qvshelf.dat", "");
  std::vector<std::string> names = Names();
  EXPECT_EQ(names, (std::vector<std::string>{"Quorvandil", "A", "C"}));
  File marker((root + "/A/qvshelf.dat").c_str());
  // The one Names() call did this: listing filled A's marker from 0 to 4 bytes and set the flag
  // checked next.
  EXPECT_EQ(marker.Size(), 4);
  EXPECT_STREQ(Settings().Get("Main", "FillQVShelf"), "1");
}

TEST_F(ShelvesTest, CurrentShelfStaysInsideTheRoot) {
  ASSERT_TRUE(CreateShelf("Animals").Ok());
  struct Case {
    const char* setting;
    const char* shelf;
  } cases[] = {
      {"", "Quorvandil"},     {"Animals", "Animals"},    {"../../x", "Quorvandil"},
      {"/etc", "Quorvandil"}, {"Missing", "Quorvandil"}, {"QUORVANDIL", "Quorvandil"},
  };
  for (const Case& c : cases) {
    // Written straight into the settings, as a damaged or outdated entry would be, so CurrentShelf
    // itself has to fall back to the main shelf.
    Settings().Set("Main", "Shelf", c.setting);
    EXPECT_STREQ(CurrentShelf(), c.shelf) << c.setting;
  }
  SetShelf("Animals");
  EXPECT_EQ(std::string(CurrentShelfFolder().c_str()), root + "/Animals");
  SetShelf("Quorvandil");
  // The main shelf is stored as an empty string, not by its name.
  EXPECT_STREQ(Settings().Get("Main", "Shelf"), "");
  EXPECT_EQ(std::string(CurrentShelfFolder().c_str()), root);
}

TEST_F(ShelvesTest, LookupsByTitleAndName) {
  ASSERT_TRUE(CreateShelf("Animals").Ok());
  shelftest::WriteTestPuzzle(root + "/A_B.puz", "A.B");
  shelftest::WriteTestPuzzle(root + "/Animals/Fox.puz", "Fox - red");
  // Titles that make the same file name never share a file.
  struct Case {
    const char* title;
    const char* file;
  } cases[] = {
      {"A.B", "A_B.QvdlPuzzle"},  // no file of that name yet
      {"A/B", "A_B.QvdlPuzzle"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(PuzzlePathFor(root.c_str(), c.title, "QvdlPuzzle").c_str()),
              root + "/" + c.file);
  }
  // A_B.puz already holds the title "A.B", so that title gets its own file back, while "A:B" makes
  // the same name and moves on to "(2)".
  EXPECT_EQ(std::string(PuzzlePathFor(root.c_str(), "A.B", "puz").c_str()), root + "/A_B.puz");
  EXPECT_EQ(std::string(PuzzlePathFor(root.c_str(), "A:B", "puz").c_str()), root + "/A_B(2).puz");
  // Whole titles only.
  EXPECT_TRUE(FindPuzzleByTitle((root + "/Animals").c_str(), "Fox").IsEmpty());
  // The whole title matches in any case, and on a shelf that is not the current one.
  EXPECT_EQ(std::string(FindPuzzleAnywhere("fox - RED").c_str()), root + "/Animals/Fox.puz");
  VString full;
  // The name matches in any case, but the path comes back spelled as on disk. Only the current
  // shelf is searched, so Fox.puz in Animals is not found below.
  EXPECT_TRUE(FileInShelf("a_b.PUZ", &full));
  EXPECT_EQ(std::string(full.c_str()), root + "/A_B.puz");
  EXPECT_FALSE(FileInShelf("Fox.puz", &full));
}

TEST_F(ShelvesTest, SavedGamesFollowTheirFolder) {
  // The games were saved when the shelf had another name: they still belong to the puzzle.
  shelftest::WriteTestPuzzle(root + "/Cat.puz", "Cat");
  shelftest::WriteTestGame(root + "/g1.QvdlSave", "G1", "/old/place/Cat.puz", "Ana");
  shelftest::WriteTestGame(root + "/g2.sav", "G2", "C:\\old\\cat.PUZ", "Bo");
  shelftest::WriteTestGame(root + "/g3.QvdlSave", "G3", root + "/Dog.puz", "Bo");
  std::vector<VString> list;
  // Games are matched by the last part of the stored path, with either kind of slash and in any
  // case: g1 and g2 count, g3 names Dog.puz.
  EXPECT_EQ(SavedGamesOf((root + "/Cat.puz").c_str(), &list), 2);
  // Without a list the same two games give 1, so read this result as yes or no, not as a count.
  EXPECT_EQ(SavedGamesOf((root + "/Cat.puz").c_str(), nullptr), 1);
  // The game's own folder is joined to the stored file name, which keeps its stored spelling,
  // "cat.PUZ".
  EXPECT_EQ(std::string(ResolvePuzzlePath((root + "/g2.sav").c_str(), "C:\\old\\cat.PUZ").c_str()),
            root + "/cat.PUZ");
}

}  // namespace

#include "puzzle/makepuzzle.h"

namespace {

TEST_F(ShelvesTest, MakingAPuzzleNeverWritesOverAnotherOne) {
  shelftest::WriteTestPuzzle(root + "/A_B.QvdlPuzzle", "A.B");
  // Titles are compared without regard to case, so "a.b" replaces the puzzle "A.B"; "A/B" is
  // another title and gets a new file.
  const PuzzleTarget same = FindPuzzleTarget(root.c_str(), "a.b");
  EXPECT_EQ(same.kind, PuzzleTarget::kReplace);
  const PuzzleTarget other = FindPuzzleTarget(root.c_str(), "A/B");
  EXPECT_EQ(other.kind, PuzzleTarget::kNew);
  EXPECT_EQ(std::string(other.path.c_str()), root + "/A_B(2).QvdlPuzzle");
}

}  // namespace
