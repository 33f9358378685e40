/*
 * Checks that a puzzle is moved, copied or deleted together with what belongs to it, its saved
 * games and rankings. PlanMove settles the target names, and CarryOutMove or CarryOutCopy then
 * carries the plan out and points the copied games at the new puzzle path. Snapshots of both
 * folders show that a failing write changes nothing. The shelf hooks and the write fault hook are
 * shared by the whole program, so each test that sets one puts it back.
 */
#include "shelf/shelfmove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "puzzle/savedgame.h"
#include "shelf/shelffiles.h"
#include "shelf_fixture.h"

namespace {

// Every file under a folder with its bytes, to compare a folder before and after.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir) {
  // Keyed by name, so the order of the listing does not matter and comparing two maps finds a
  // missing, an extra or a changed file.
  std::map<std::string, std::vector<uint8_t>> files;
  for (DirList l(dir.c_str(), "*", DirList::kFiles); l.Next();) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(l.FullPath(), bytes).Ok());
    files[l.Name().c_str()] = bytes;
  }
  return files;
}

// Sets up two folders side by side. Two games lie beside Cat.puz, but other.QvdlSave belongs to
// Dog.puz, which is never written, so it must stay behind when Cat.puz goes.
class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base =
        testenv::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    from = base + "/from";
    to = base + "/to";
    ASSERT_TRUE(MakeFolder(from.c_str()).Ok());
    ASSERT_TRUE(MakeFolder(to.c_str()).Ok());
    shelftest::WriteTestPuzzle(from + "/Cat.puz", "Cat");
    shelftest::WriteTestGame(from + "/Cat by Ana.QvdlSave", "Cat", from + "/Cat.puz", "Ana", 4);
    shelftest::WriteTestGame(from + "/other.QvdlSave", "Other", from + "/Dog.puz", "Ana");
  }
  std::string from, to;
};

TEST_F(MoveTest, MovesThePuzzleWithItsGamesAndNamesCopiesUpward) {
  shelftest::WriteTestPuzzle(to + "/Cat.puz", "Another cat");
  // The target already has a Cat.puz, so the first round gets Cat(2).puz, and the second, finding
  // that one too, gets Cat(3).puz.
  for (const char* expected : {"Cat(2).puz", "Cat(3).puz"}) {
    SCOPED_TRACE(expected);
    MovePlan plan;
    ASSERT_TRUE(PlanMove((from + "/Cat.puz").c_str(), to.c_str(), plan).Ok());
    EXPECT_EQ(std::string(plan.puzzle_to.c_str()), to + "/" + expected);
    ASSERT_EQ(plan.saves.size(), 1u);
    ASSERT_TRUE(CarryOutMove(plan).Ok());
    EXPECT_FALSE(FileExists((from + "/Cat.puz").c_str()));
    EXPECT_FALSE(FileExists((from + "/Cat by Ana.QvdlSave").c_str()));
    EXPECT_TRUE(FileExists((from + "/other.QvdlSave").c_str()));
    SavedGame moved;
    ASSERT_TRUE(ReadSavedGame(plan.saves[0].second, moved).Ok());
    EXPECT_STREQ(moved.puzzle_path, plan.puzzle_to);
    EXPECT_EQ(moved.join_points, 4u);
    // Put it back for the second round.
    shelftest::WriteTestPuzzle(from + "/Cat.puz", "Cat");
    shelftest::WriteTestGame(from + "/Cat by Ana.QvdlSave", "Cat", from + "/Cat.puz", "Ana", 4);
  }
  // Each name counts up by itself: the game met no namesake in the first round and kept its name,
  // so the second round gives it (2) while the puzzle gets (3).
  EXPECT_TRUE(FileExists((to + "/Cat by Ana(2).QvdlSave").c_str()));
}

TEST_F(MoveTest, NamesAreUniqueWithinOneMove) {
  // Two games whose names give the same name in the target once counted up.
  shelftest::WriteTestGame(from + "/g.QvdlSave", "G", from + "/Cat.puz", "Bo");
  // g.QvdlSave is taken in the target and counts up to g(2).QvdlSave, which is also the free name
  // the second game would keep. The plan has to look at its own names as well as those on disk.
  shelftest::WriteTestGame(from + "/g(2).QvdlSave", "G2", from + "/Cat.puz", "Bo");
  shelftest::WriteTestGame(to + "/g.QvdlSave", "X", to + "/x.puz", "Bo");
  MovePlan plan;
  ASSERT_TRUE(PlanMove((from + "/Cat.puz").c_str(), to.c_str(), plan).Ok());
  std::vector<std::string> targets;
  for (auto& [a, b] : plan.saves) targets.emplace_back(b.c_str());
  std::sort(targets.begin(), targets.end());
  // After sorting, equal names stand next to each other, so adjacent_find reaches the end only if
  // all are different.
  EXPECT_TRUE(std::adjacent_find(targets.begin(), targets.end()) == targets.end());
  ASSERT_TRUE(CarryOutMove(plan).Ok());
}

TEST_F(MoveTest, AFailingCopyLeavesBothShelvesAsTheyWere) {
  shelftest::WriteTestGame(from + "/second.QvdlSave", "Cat 2", from + "/Cat.puz", "Bo");
  shelftest::WriteTestPuzzle(to + "/Fox.puz", "Fox");
  const auto before_from = Snapshot(from), before_to = Snapshot(to);
  struct Case {
    const char* name;
    const char* fails;  // a write to a path containing this fails
  } cases[] = {{"the puzzle", "/Cat"}, {"the first game", "Ana"}, {"the last game", "second"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Static, so that the hook below can read it without a capture.
    static const char* fails;
    fails = c.fails;
    MovePlan plan;
    ASSERT_TRUE(PlanMove((from + "/Cat.puz").c_str(), to.c_str(), plan).Ok());
    const std::string target_dir = to;
    SetWriteFaultHook([](const char* path) {
      // Only writes into the target folder fail. In the last case the puzzle and the other game
      // may already be copied, and the snapshots show that those copies are gone again.
      return std::strstr(path, "/to/") != nullptr && std::strstr(path, fails) != nullptr;
    });
    Status st = CarryOutMove(plan);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(st.Take(), kErrShortWrite);
    EXPECT_EQ(Snapshot(from), before_from);
    EXPECT_EQ(Snapshot(to), before_to);
  }
}

// A copy onto a shelf takes the puzzle's games and rankings along and leaves every source, even
// when the target already has a puzzle of that name; a failing copy leaves the target as it was.
TEST_F(MoveTest, CopyKeepsTheSourcesAndCarriesGamesAndRankings) {
  shelftest::WriteTestPuzzle(to + "/Cat.puz", "Another cat");
  const auto before_from = Snapshot(from);
  static std::vector<std::string> copied;
  // The static vector would keep its contents if the test ran twice in one process.
  copied.clear();
  TheShelfHooks().copy_rankings = [](const MovePlan& copy) {
    copied = {copy.puzzle_from.c_str(), copy.puzzle_to.c_str()};
    return Status();
  };
  MovePlan plan;
  ASSERT_TRUE(PlanMove((from + "/Cat.puz").c_str(), to.c_str(), plan).Ok());
  ASSERT_TRUE(CarryOutCopy(plan).Ok());
  TheShelfHooks() = ShelfHooks();
  EXPECT_EQ(Snapshot(from), before_from);
  EXPECT_EQ(std::string(plan.puzzle_to.c_str()), to + "/Cat(2).puz");
  EXPECT_EQ(copied, (std::vector<std::string>{from + "/Cat.puz", to + "/Cat(2).puz"}));
  SavedGame game;
  ASSERT_TRUE(ReadSavedGame((to + "/Cat by Ana.QvdlSave").c_str(), game).Ok());
  // The game keeps its file name, which was free, but its puzzle path must follow the renamed copy
  // and not the other Cat.puz in the target.
  EXPECT_EQ(std::string(game.puzzle_path.c_str()), to + "/Cat(2).puz");
  EXPECT_EQ(game.join_points, 4u);
  EXPECT_FALSE(FileExists((to + "/other.QvdlSave").c_str()));

  const auto before_to = Snapshot(to);
  ASSERT_TRUE(PlanMove((from + "/Cat.puz").c_str(), to.c_str(), plan).Ok());
  // The second copy plans Cat(3).puz and Cat by Ana(2).QvdlSave. Matching Ana(2) lets the puzzle
  // through and fails the game, so a finished puzzle copy has to be removed.
  SetWriteFaultHook([](const char* path) { return std::strstr(path, "Ana(2)") != nullptr; });
  Status st = CarryOutCopy(plan);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(st.Take(), kErrShortWrite);
  EXPECT_EQ(Snapshot(to), before_to);
  EXPECT_EQ(Snapshot(from), before_from);
}

TEST_F(MoveTest, OldGamesWithoutAVersionMarkerAreCopiedByTheirLayout) {
  // A file without the marker: the name comes first. (Cutting the marker out of a newer file
  // gives such a file; its later fields are read as format 100 reads them.)
  std::vector<uint8_t> bytes = EncodeSavedGame(shelftest::TestGame("Old", from + "/Cat.puz", "Cy"));
  // The marker is a text behind a two-byte length, low byte first. A length of 5, for example,
  // makes 2 + 5 = 7 bytes to cut.
  const size_t marker = 2 + (bytes[0] | bytes[1] << 8);
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(marker));
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kSavedGameKey,
                kSavedGameKeyLength, 0);
  const std::string old = from + "/old.sav";
  ASSERT_TRUE(WriteFileAtomic(old.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
  SavedGame before;
  ASSERT_TRUE(ReadSavedGame(old.c_str(), before).Ok());
  // Makes sure the cut file really reads as the oldest format, otherwise the checks below would
  // test the newer one.
  ASSERT_EQ(before.version, kSavedGameOldest);
  const std::string copy = to + "/old.sav";
  ASSERT_TRUE(CopySavedGame(old.c_str(), copy.c_str(), "/new/Cat.puz").Ok());
  SavedGame after;
  ASSERT_TRUE(ReadSavedGame(copy.c_str(), after).Ok());
  EXPECT_EQ(after.version, kSavedGameOldest);
  EXPECT_STREQ(after.name, "Old");
  EXPECT_STREQ(after.player, before.player);
  // Compared with what was read before the copy, since the later fields of the cut file need not
  // match what TestGame set.
  EXPECT_EQ(after.join_points, before.join_points);
  EXPECT_STREQ(after.puzzle_path, "/new/Cat.puz");
  EXPECT_EQ(after.tail, before.tail);
}

TEST_F(MoveTest, RefusedMovesAndDeletes) {
  MovePlan plan;
  // The trailing slash must not make the same folder look like another shelf.
  EXPECT_EQ(PlanMove((from + "/Cat.puz").c_str(), (from + "/").c_str(), plan).Take(),
            kErrSameShelf);
  // Deleting a file that cannot be deleted leaves the rankings alone.
  int removed = 0;
  static int* counter;
  // Set by assignment on each run, since a static initialiser would keep the address of the first
  // run's local.
  counter = &removed;
  TheShelfHooks().remove_rankings = [](const char*) {
    (*counter)++;
    return Status();
  };
  EXPECT_TRUE(DeleteShelfFile((from + "/missing.puz").c_str()).Failed());
  EXPECT_EQ(removed, 0);
  ASSERT_TRUE(DeleteShelfFile((from + "/Cat.puz").c_str()).Ok());
  EXPECT_EQ(removed, 1);
  // The hook must go before removed does, because counter points at that local.
  TheShelfHooks() = ShelfHooks();
}

}  // namespace
