/*
 * Builds gifts from a prepared data folder and reads the results back: the gift file must be the
 * unmasked self-extractor with a zip archive of the members right behind it. DataFolder supplies
 * the sources, BuildGiftFile writes into a new folder for each run, and ReadZipLayout reports the
 * names and the start of the archive. Further tests cover file names from titles, the clean-up
 * after errors, the private build folder and the zip writer with little memory. The writer's
 * allocator is shared by all its users, so the test that replaces it must put the default back.
 */
#include "gifts/giftbuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "gifts/giftfixture.h"
#include "gifts/giftkeys.h"
#include "gifts/zipwriter.h"
#include "support/english.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using giftfixture::DataFolder;

namespace {

// The order counts, since whole lists are compared. The texture must stay at index 9, where the
// first test removes it by position.
const std::vector<std::string> kFixedNames = {"_qvg",     "QV40eng.dix", "0.wav",       "pick.wav",
                                              "drop.wav", "link.wav",    "turn.wav",    "clash.wav",
                                              "zoom.wav", "tex_def.jpg", "##qvgift.puz"};

std::vector<std::string> Names(const std::vector<gifts::GiftMember>& members) {
  std::vector<std::string> names;
  for (const auto& m : members) names.push_back(m.name.c_str());
  return names;
}

// A directory is listed in no defined order, so compare the result only with an empty list or a
// single name.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

}  // namespace

TEST(GiftBuilder, MembersComeInTheDesignsOrderWithTheTextureOnlyWhenChosen) {
  DataFolder data("members", "exit 0\n");
  for (bool texture : {false, true}) {
    SCOPED_TRACE(texture ? "with texture" : "without texture");
    // A copy, so that the texture set in one round does not change the fixture's own sources.
    gifts::GiftSources s = data.sources;
    if (texture) s.texture = (data.dir + "/texture.jpg").c_str();
    testenv::WriteText(data.dir + "/Sans-Regular.ttf", "font");
    s.fonts = {(data.dir + "/Sans-Regular.ttf").c_str()};
    std::vector<std::string> expected = kFixedNames;
    // Index 9 is tex_def.jpg: without a chosen texture the puzzle directly follows zoom.wav.
    if (!texture) expected.erase(expected.begin() + 9);
    // After the fixed members: the solved sound and the fonts.
    expected.push_back("success.wav");
    expected.push_back("Sans-Regular.ttf");
    EXPECT_EQ(Names(gifts::GiftMembers(s)), expected);

    const std::string out = testenv::NewDir(texture ? "members-t" : "members-n");
    VString gift;
    ASSERT_TRUE(gifts::BuildGiftFile(s, out.c_str(), "Two wings", &gift).Ok());
    // The archive itself is read as well, so the list from GiftMembers and what BuildGiftFile
    // really packs cannot drift apart.
    const giftfixture::ZipLayout z = giftfixture::ReadZipLayout(testenv::ReadText(gift.c_str()));
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(z.names, expected);
    EXPECT_EQ(z.names.size(), texture ? 13u : 12u);  // the fixed ten or eleven, and two more
  }
}

TEST(GiftBuilder, TheGiftFileIsTheUnmaskedStubFollowedByTheArchive) {
  DataFolder data("layout", "exit 0\n");
  const std::string out = testenv::NewDir("layout-out");
  VString gift;
  ASSERT_TRUE(gifts::BuildGiftFile(data.sources, out.c_str(), "Gift", &gift).Ok());
  const std::string bytes = testenv::ReadText(gift.c_str());
  const std::string stub = testenv::ReadText(giftfixture::BuildDataFolder() + "/../gifts/qvgsfx");
  std::string masked = testenv::ReadText(data.dir + "/qvgsfx.x");
  // Unmasking keeps the length, so a difference here means two unlike stubs and comparing their
  // bytes would tell nothing.
  ASSERT_EQ(masked.size(), stub.size());
  ScrambleBytes(reinterpret_cast<uint8_t*>(masked.data()), static_cast<long>(masked.size()), 0,
                reinterpret_cast<const uint8_t*>(gifts::kStubKey), gifts::kStubKeyLength);
  // Compared as a bool, so that a failure does not print two binary files.
  EXPECT_TRUE(masked == stub) << "the mask is undone with the stub's own key";
  ASSERT_GT(bytes.size(), stub.size());
  EXPECT_TRUE(bytes.compare(0, stub.size(), stub) == 0);
  const giftfixture::ZipLayout z = giftfixture::ReadZipLayout(bytes);
  ASSERT_TRUE(z.ok);
  EXPECT_EQ(z.archive_start, stub.size()) << "the archive begins right after the stub";
  // Built in its folder and nothing else left there: the temporary archive is gone.
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"Gift.run"});
  struct stat st;
  ASSERT_EQ(stat(gift.c_str(), &st), 0);
  // The mask drops the file type bits. The gift must be executable for everybody and writable only
  // by its owner.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The file carries the time of its building; five seconds leave room for a slow machine.
  EXPECT_LE(std::abs(static_cast<long>(time(nullptr) - st.st_mtime)), 5);
}

// Each character that is unfit for a file name, the dot included, becomes one underscore, while
// spaces and letters such as ü stay: "Why: now?" gives "Why_ now_.run". The only dot left is that
// of the ending.
TEST(GiftBuilder, FileNamesFromTitles) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"Two wings", "Two wings.run"},
      {"Why: now?", "Why_ now_.run"},
      {"a\\b/c:d*e?f\"g<h>i|j.k", "a_b_c_d_e_f_g_h_i_j_k.run"},
      {"Für Anna", "Für Anna.run"},
  };
  for (const Case& c : cases) EXPECT_STREQ(gifts::GiftFileName(c.title).c_str(), c.name) << c.title;
}

// Every case starts from a complete data folder and takes one file away. The link sound is the
// sixth member and the puzzle comes later still, so failures beyond the start of the member list
// are covered too.
TEST(GiftBuilder, BuildStopsAtTheFirstErrorAndLeavesNothing) {
  StartEnglish("builder-eng");
  struct Case {
    const char* what;
    const char* remove;  // the file of the data folder taken away
    int code;
  } cases[] = {
      {"no self-extractor", "qvgsfx.x", kErrFileNotFound},
      {"no gift player", "_qvg", kErrFileNotFound},
      {"no dictionary", "QV40eng.dix", kErrFileNotFound},
      {"no sound", "sounds/link.wav", kErrFileNotFound},
      {"no puzzle", "gift.puz", kErrFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder data("errors", "exit 0\n");
    fs::remove(data.dir + "/" + c.remove);
    const std::string out = testenv::NewDir("errors-out");
    VString gift;
    Status st = gifts::BuildGiftFile(data.sources, out.c_str(), "Gift", &gift);
    EXPECT_EQ(st.Take(), c.code);
    EXPECT_TRUE(FilesIn(out).empty()) << "neither archive nor gift file stays";
    // Both folders go before the next round, which uses the same names again.
    fs::remove_all(data.dir);
    fs::remove_all(out);
  }
}

TEST(GiftBuilder, PrivateFolderIsOwnersOnlyAndGoesWithItsFiles) {
  // Declared outside the block because it is needed after the folder object is destroyed.
  VString path;
  {
    gifts::GiftFolder folder;
    ASSERT_TRUE(folder.Create().Ok());
    path = folder.Path();
    struct stat st;
    // lstat does not follow links, so a link to a folder would fail the next check.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Finding the prefix at position 0 means that the name starts with it; the rest of the name is
    // left open.
    EXPECT_EQ(fs::path(path.c_str()).filename().string().rfind("qvgift", 0), 0u);
    // With a file inside, the destructor has to empty the folder before it can remove it.
    testenv::WriteText(folder.File("a.run").c_str(), "x");
  }
  EXPECT_FALSE(fs::exists(path.c_str()));
}

// The zip writer takes smaller blocks when memory is short, and gives up below its minimum.
namespace {
// The largest block Limited hands out; a global because the allocator is a plain function without
// a context.
size_t g_limit = 0;
uint8_t* Limited(size_t size) {
  return size <= g_limit ? new uint8_t[size] : nullptr;
}
}  // namespace

TEST(ZipWriter, BlocksHalveWhenMemoryIsShortAndStopAtTheMinimum) {
  StartEnglish("zip-eng");
  const std::string dir = testenv::NewDir("zipmem");
  std::string data(100000, 'q');
  // Varied bytes instead of one repeated letter, so the data does not shrink to almost nothing
  // when packed.
  for (size_t i = 0; i < data.size(); i++) data[i] = char((i * 7919) >> 3);
  testenv::WriteText(dir + "/data.bin", data);
  struct Case {
    size_t limit;
    bool ok;
  } cases[] = {{1 << 20, true}, {5000, true}, {1024, true}, {1023, false}, {0, false}};
  // The edge lies between 1024, which must still work, and 1023, which must fail; 5000 forces
  // smaller blocks well above the minimum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    g_limit = c.limit;
    gifts::ZipWriter::SetAllocator(Limited);
    const std::string archive = dir + "/a" + std::to_string(c.limit) + ".zip";
    Status st = gifts::ZipOneFile((dir + "/data.bin").c_str(), archive.c_str());
    // Put back before the checks, so that later tests do not run under this limit.
    gifts::ZipWriter::SetAllocator(nullptr);
    EXPECT_EQ(st.Ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(st.Take(), 2) << "low memory is reported";
    }
  }
}

TEST(ZipWriter, FailuresNameThePathInTheirOwnWords) {
  StartEnglish("zip-eng2");
  const std::string dir = testenv::NewDir("zipfail");
  // Both paths are bad and the archive is the one named, so the output must be opened before the
  // source.
  Status open = gifts::ZipOneFile((dir + "/missing").c_str(), (dir + "/no/such/a.zip").c_str());
  EXPECT_STREQ(open.Detail(), ("Open " + dir + "/no/such/a.zip").c_str());
  open.Take();
  // Now the archive can be created, and the missing source is what gets reported.
  Status missing = gifts::ZipOneFile((dir + "/missing").c_str(), (dir + "/b.zip").c_str());
  EXPECT_EQ(missing.Take(), kErrFileNotFound);
}
