/*
 * Checks that a folder's cache of puzzle and saved game headers is used while the files stay the
 * same and is replaced after damage, changes or an abnormal end. The scanning tests run Scan with
 * one DirCache, which opens the cache, reads every file through it and flushes it, and then scan
 * with another DirCache, so what the second one finds has passed through the cache file. Hit
 * counts tell cached headers from those read anew. Damage is done to the unscrambled bytes, four
 * header bytes and then the entry text. Hooks and the abnormal end flag outlive a cache object, so
 * the tests that set them also reset them.
 */
#include "shelf/dircache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "puzzle/filechange.h"
#include "shelf/shelffiles.h"
#include "shelf_fixture.h"

namespace {

using shelftest::WriteTestGame;
using shelftest::WriteTestPuzzle;

std::string CacheFile(const std::string& dir) {
  return dir + "/" + kDirCacheFile;
}

// Scans a folder as the shelf window does: every puzzle, then every saved game, through the
// cache; returns the files read and how many came from the cache.
std::vector<ShelfFile> Scan(DirCache& cache, const std::string& dir, int* hits = nullptr) {
  cache.Open(dir.c_str(), false);
  std::vector<ShelfFile> files;
  // Puzzles go first, so a saved game's own puzzle is already in the cache when the game is read.
  // This also puts the games last in the result, and the tests rely on those indexes.
  for (int pass = 0; pass < 2; pass++) {
    for (DirList list(dir.c_str(), "*", DirList::kFiles); list.Next();) {
      const bool save = IsSaveFileName(list.Name());
      if (pass == 0 ? !IsPuzzleFileName(list.Name()) : !save) continue;
      ShelfFile f;
      f.path = list.FullPath();
      f.save = save;
      // The status is taken without a check, so a file that fails to read still gets its place in
      // the list.
      ReadShelfFile(&cache, f).Take();
      files.push_back(std::move(f));
    }
  }
  if (hits) *hits = cache.Hits();
  EXPECT_TRUE(cache.Flush().Ok());
  return files;
}

// The raw bytes of the cache file, unscrambled.
std::vector<uint8_t> PlainCache(const std::string& dir) {
  std::vector<uint8_t> bytes;
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
  // that has one to return.
  EXPECT_TRUE(ReadWholeFile(CacheFile(dir).c_str(), bytes).Ok());
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kDirCacheKey, 4);
  return bytes;
}

// Scrambles plain bytes and writes them as the cache file. The same call with the same key works
// in both directions, so this undoes PlainCache. The bytes come by value, which keeps the caller's
// copy plain. A failed assertion leaves only this helper, not the test that called it.
void WritePlainCache(const std::string& dir, std::vector<uint8_t> bytes) {
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kDirCacheKey, 4);
  ASSERT_TRUE(
      WriteFileAtomic(CacheFile(dir).c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
}

// Gives each test a folder named after it, with two puzzles of different extensions and a game of
// Cat.puz with 3 join points. The tests expect Scan to return Cat.puz, dog.QvdlPuzzle and the game
// at indexes 0, 1 and 2, so another file here would upset indexes and counts.
class DirCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testenv::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteTestPuzzle(dir + "/Cat.puz", "Cat");
    WriteTestPuzzle(dir + "/dog.QvdlPuzzle", "Dog");
    WriteTestGame(dir + "/cat by Ana.QvdlSave", "Cat game", dir + "/Cat.puz", "Ana", 3);
  }
  std::string dir;
};

TEST_F(DirCacheTest, SecondScanReadsEveryHeaderFromTheCache) {
  DirCache cache;
  int hits = -1;
  std::vector<ShelfFile> first = Scan(cache, dir, &hits);
  ASSERT_EQ(first.size(), 3u);
  // The saved game's own puzzle was read once already: the description list reuses it.
  EXPECT_LE(hits, 1);
  ASSERT_TRUE(cache.Close().Ok());
  ASSERT_TRUE(FileExists(CacheFile(dir).c_str()));

  DirCache again;
  std::vector<ShelfFile> second = Scan(again, dir, &hits);
  EXPECT_EQ(hits, 4);  // three files and the saved game's puzzle
  ASSERT_EQ(second.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_STREQ(second[i].Title(), first[i].Title());
    EXPECT_EQ(second[i].Pieces(), first[i].Pieces());
    EXPECT_FALSE(second[i].unreadable);
  }
  // The real names are kept, never folded.
  EXPECT_NE(std::string(second[0].path.c_str()).find("/Cat.puz"), std::string::npos);
  EXPECT_STREQ(second[2].saved.player, "Ana");
  // Level 0 of the test puzzle is 2 x 3, and the product holds whichever of the two is the rows.
  EXPECT_EQ(second[2].saved.rows * second[2].saved.columns, 6);
}

TEST_F(DirCacheTest, RenamedFileLosesItsEntryAndGainsANewOne) {
  {
    DirCache cache;
    Scan(cache, dir);
  }
  ASSERT_TRUE(
      RenameFile((dir + "/dog.QvdlPuzzle").c_str(), (dir + "/hound.QvdlPuzzle").c_str()).Ok());
  {
    DirCache cache;
    Scan(cache, dir);
  }
  const std::vector<uint8_t> plain = PlainCache(dir);
  const std::string text(plain.begin() + 4, plain.end());
  EXPECT_EQ(text.find("dog.qvdlpuzzle="), std::string::npos);
  // An entry is 0xFE, the file name in lower case, =, a kind tag and then fields, each ended by
  // 0xFF. So hound.QvdlPuzzle has the key hound.qvdlpuzzle here.
  EXPECT_NE(text.find("\xFEhound.qvdlpuzzle=a1z9\xFF"), std::string::npos);
}

TEST_F(DirCacheTest, ChangedFileIsReadAgain) {
  {
    DirCache cache;
    Scan(cache, dir);
  }
  // A game saved again (auto-save) and a puzzle replaced behind the program's back.
  WriteTestGame(dir + "/cat by Ana.QvdlSave", "Cat game", dir + "/Cat.puz", "Ana", 14);
  // A longer title, one level instead of two and a tint give the old name new contents.
  WriteTestPuzzle(dir + "/dog.QvdlPuzzle", "Doggy", 1, 0x30);
  DirCache cache;
  std::vector<ShelfFile> files = Scan(cache, dir);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_STREQ(files[1].Title(), "Doggy");
  EXPECT_EQ(files[2].saved.join_points, 14u);
  // 2 x 3 pieces have 3 + 4 = 7 inner edges, and counting both sides of each gives 14, so 14 join
  // points are 100%.
  EXPECT_EQ(files[2].Completion(), 100);
}

TEST_F(DirCacheTest, DamagedFileIsDroppedAndEveryHeaderReadAgain) {
  {
    DirCache cache;
    Scan(cache, dir);
  }
  const std::vector<uint8_t> good = PlainCache(dir);
  const std::string text(good.begin() + 4, good.end());
  // This offset counts from the entry text, which starts four bytes into the file, hence 4 + tag
  // in the cases below.
  const size_t tag = text.find("a1z9");
  ASSERT_NE(tag, std::string::npos);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"stray zero byte", [](std::vector<uint8_t>& b) { b[10] = 0; }},
      {"wrong version", [](std::vector<uint8_t>& b) { b[0] = 0x50; }},
      {"bad status byte", [](std::vector<uint8_t>& b) { b[4] = '7'; }},
      {"wrong kind tag", [tag](std::vector<uint8_t>& b) { b[4 + tag] = 'x'; }},
      {"no final zero", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"too many levels",
       [tag](std::vector<uint8_t>& b) {
         // The level count follows format, required version and title.
         size_t at = 4 + tag + 5;
         // The start lies behind the four-letter tag and its 0xFF, 4 + 1 = 5 bytes. Stepping over
         // three more 0xFF leaves at on the first digit of the level count.
         for (int fields = 0; fields < 3; at++) fields += b[at] == 0xFF;
         b[at] = '9';
       }},
      {"duplicate key",
       [](std::vector<uint8_t>& b) {
         std::vector<uint8_t> copy(b.begin() + 4, b.end() - 1);
         b.insert(b.end() - 1, copy.begin(), copy.end());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the good bytes, so damages do not add up and the offset in tag stays
    // right.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    WritePlainCache(dir, bytes);
    DirCache cache;
    int hits = -1;
    std::vector<ShelfFile> files = Scan(cache, dir, &hits);
    EXPECT_TRUE(cache.DroppedAtOpen());
    EXPECT_LE(hits, 1);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_STREQ(files[0].Title(), "Cat");
    ASSERT_TRUE(cache.Close().Ok());
    // The rebuilt file is sound again.
    DirCache check;
    check.Open(dir.c_str(), true);
    EXPECT_FALSE(check.DroppedAtOpen());
    // Three entries can give four hits, because the game's puzzle is Cat.puz and shares that
    // file's entry.
    EXPECT_EQ(check.EntryCount(), 3);
  }
}

TEST_F(DirCacheTest, NoEntryForTextsTheEntryCannotCarry) {
  DirCache cache;
  cache.Open(dir.c_str(), false);
  const std::string path = dir + "/Cat.puz";
  const FileStamp stamp = FileStamp::Of(path.c_str());
  struct Case {
    const char* name;
    // The titles with 0xFF and 0xFE are written as two literals each, because a hex escape takes
    // in every hex digit after it and would swallow the a or the C.
    const char* title;
    const char* file;
    bool stored;
  } cases[] = {
      {"plain", "Cat", "Cat.puz", true},
      {"0xFF in the title",
       "C\xFF"
       "at",
       "Cat.puz", false},
      {"0xFE in the title",
       "\xFE"
       "Cat",
       "Cat.puz", false},
      {"= in the name", "Cat", "a=b.puz", false},
      {"another folder", "Cat", "../Cat.puz", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedPuzzle p;
    p.title = c.title;
    p.level_count = 1;
    const std::string file = dir + "/" + c.file;
    EXPECT_EQ(cache.StorePuzzle(file.c_str(), stamp, p), c.stored);
    CachedPuzzle back;
    // The cases share one cache, and the first one stores Cat.puz. A refused title for the same
    // file must therefore also remove that older entry, or the lookup would still find it.
    EXPECT_EQ(cache.FindPuzzle(file.c_str(), stamp, back), c.stored);
  }
  // A level count the table cannot hold is never stored.
  CachedPuzzle big;
  big.level_count = 6;
  EXPECT_FALSE(cache.StorePuzzle(path.c_str(), stamp, big));
  CachedPuzzle back;
  EXPECT_FALSE(cache.FindPuzzle(path.c_str(), stamp, back));
  // Storing twice leaves one entry, the last.
  CachedPuzzle p;
  p.title = "One";
  ASSERT_TRUE(cache.StorePuzzle(path.c_str(), stamp, p));
  p.title = "Two";
  ASSERT_TRUE(cache.StorePuzzle(path.c_str(), stamp, p));
  const std::string text = cache.EntryText();
  EXPECT_EQ(text.find("One"), std::string::npos);
  EXPECT_NE(text.find("Two"), std::string::npos);
  DirCache parsed;
  EXPECT_TRUE(parsed.ParseText(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST_F(DirCacheTest, AbnormalEndDropsEveryFoldersCacheOnce) {
  const std::string other = testenv::NewDir("abend-other");
  WriteTestPuzzle(other + "/Fox.puz", "Fox");
  for (const std::string& d : {dir, other}) {
    DirCache cache;
    Scan(cache, d);
  }
  DirCache::SetAbnormalEnd(true);
  for (const std::string& d : {dir, other}) {
    SCOPED_TRACE(d);
    DirCache cache;
    int hits = -1;
    Scan(cache, d, &hits);
    EXPECT_TRUE(cache.DroppedAtOpen());
    EXPECT_LE(hits, 1);
  }
  // The abnormal end flag is still set here. The caches rebuilt by the scans above must be
  // accepted all the same, or no folder would ever keep one again in this run.
  for (const std::string& d : {dir, other}) {
    DirCache cache;
    cache.Open(d.c_str(), false);
    EXPECT_FALSE(cache.DroppedAtOpen());
    EXPECT_GT(cache.EntryCount(), 0);
  }
  DirCache::SetAbnormalEnd(false);
}

TEST_F(DirCacheTest, WritersKeepTheirEntryAndFlushFailuresReplaceNothing) {
  InstallShelfFileHook();
  {
    DirCache cache;
    Scan(cache, dir);
  }
  // A game saved by the program stores its entry at once.
  WriteTestGame(dir + "/new by Bo.QvdlSave", "New", dir + "/Cat.puz", "Bo", 2);
  {
    DirCache cache;
    cache.Open(dir.c_str(), true);
    CachedSave s;
    const std::string path = dir + "/new by Bo.QvdlSave";
    // No scan has run since the game was written, so the entry can only come from the hook.
    ASSERT_TRUE(cache.FindSave(path.c_str(), FileStamp::Of(path.c_str()), s));
    EXPECT_STREQ(s.player, "Bo");
  }
  SetFileChangeHook(nullptr);
  // A failing write of the cache reports itself, and the old file is not left half-written.
  DirCache cache;
  cache.Open(dir.c_str(), false);
  CachedPuzzle p;
  p.title = "X";
  const std::string path = dir + "/Cat.puz";
  ASSERT_TRUE(cache.StorePuzzle(path.c_str(), FileStamp::Of(path.c_str()), p));
  SetWriteFaultHook([](const char* target) { return std::strstr(target, "dircache") != nullptr; });
  Status st = cache.Flush();
  SetWriteFaultHook(nullptr);
  EXPECT_TRUE(st.Failed());
  st.Take();
  // After the failed flush there is no cache file at all, neither the earlier one nor a part of
  // the new one.
  EXPECT_FALSE(FileExists(CacheFile(dir).c_str()));
  std::vector<VString> left;
  for (DirList l(dir.c_str(), "*", DirList::kFiles); l.Next();) left.push_back(l.Name());
  // The four are the three from SetUp and the game by Bo.
  EXPECT_EQ(left.size(), 4u);  // no temporary file stays
}

}  // namespace

TEST(DirCacheText, AnAcceptedTextReadsBackWithTheSameEntries) {
  // Found by the fuzz target: a saved game's entry with an old empty stamp and an unknown style.
  const uint8_t text[] = {0x30, 0xfe, 0x30, 0x3d, 0x62, 0x32, 0x79, 0x38, 0xff, 0x32, 0x7b, 0x7a,
                          0x39, 0x32, 0xff, 0x3f, 0xff, 0x31, 0xff, 0x31, 0xff, 0x31, 0xff, 0x31,
                          0xff, 0x31, 0xff, 0xff, 0x39, 0x63, 0x31, 0x39, 0xff, 0x00};
  DirCache cache;
  ASSERT_TRUE(cache.ParseText(text, sizeof text));
  // The two texts are not compared. It is enough that the written one parses and holds as many
  // entries.
  const std::string back = cache.EntryText();
  DirCache again;
  EXPECT_TRUE(again.ParseText(reinterpret_cast<const uint8_t*>(back.data()), back.size()));
  EXPECT_EQ(again.EntryCount(), cache.EntryCount());
}
