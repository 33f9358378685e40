/*
 * Fills a temporary folder with gift folders and look-alikes, runs CleanGiftFolders once and
 * checks which remain. A folder may go only if its name, its files and their age all fit. The
 * current time is passed in and file times are set by hand, so the result does not depend on the
 * clock.
 */
#include "gifts/giftcleaning.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kNow = 2000000000;
// Two hours back counts as quiet, while the 60 seconds used for the gift being played do not.
constexpr int64_t kOld = kNow - 2 * 3600;

// Sets the access and the modification time; for a link it changes the link itself and not its
// target.
void SetTime(const std::string& path, int64_t t) {
  struct timespec times[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void File(const std::string& path, int64_t t = kOld) {
  testenv::WriteText(path, "x");
  SetTime(path, t);
}

}  // namespace

TEST(GiftCleaning, OnlyOurOwnQuietFoldersOfPlainFilesGo) {
  const std::string tmp = testenv::NewDir("clean-tmp");
  const std::string elsewhere = testenv::NewDir("clean-elsewhere");
  File(elsewhere + "/_qvg");
  struct Case {
    const char* folder;
    std::vector<const char*> files;
    bool goes;
    const char* why;
  } cases[] = {
      {"sfxAb12Cd",
       {"_qvg", "QV40deu.dix", "0.wav", "pick.wav", "drop.wav", "link.wav", "turn.wav", "clash.wav",
        "zoom.wav", "success.wav", "tex_def.jpg", "##qvgift.puz", "LiberationSans-Regular.ttf",
        "Qvdl.ini"},
       true,
       "an unpacked gift"},
      {"SFXupper", {"_QVG", "##QVGIFT.PUZ"}, true, "names compared without case"},
      {"sfxEmpty", {}, true, "an empty one"},
      {"qvgiftX1", {"Two wings.run", "Two wings.zip", "qvgtest.ini"}, true, "a mailed gift"},
      {"sfxForeign", {"_qvg", "notes.txt"}, false, "a foreign file"},
      {"sfxOldNames", {"_qvg", "qvg.puz", "click1.wav"}, false, "names that are not ours"},
      {"qvgiftY", {"_qvg"}, false, "a player in a build folder"},
      {"other", {"_qvg"}, false, "not a gift's name"},
  };
  for (const Case& c : cases) {
    const std::string dir = tmp + "/" + c.folder;
    fs::create_directory(dir);
    for (const char* f : c.files) File(dir + "/" + f);
    // Comes after the files, because creating them changes the folder's own time.
    SetTime(dir, kOld);
  }
  // A fresh file: a gift being played.
  fs::create_directory(tmp + "/sfxPlaying");
  // Only the file is recent and its folder is old, so the age of the files has to be looked at as
  // well.
  File(tmp + "/sfxPlaying/_qvg", kNow - 60);
  SetTime(tmp + "/sfxPlaying", kOld);
  // A folder inside: nothing is entered below.
  fs::create_directory(tmp + "/sfxNested");
  fs::create_directory(tmp + "/sfxNested/scores");
  SetTime(tmp + "/sfxNested", kOld);
  // A link named like a gift, to a folder of the player's.
  fs::create_directory_symlink(elsewhere, tmp + "/sfxLink");
  // A link inside a gift's folder.
  fs::create_directory(tmp + "/sfxWithLink");
  // The name is one of ours, so only its being a link can keep the folder.
  fs::create_symlink(elsewhere + "/_qvg", tmp + "/sfxWithLink/_qvg");
  SetTime(tmp + "/sfxWithLink", kOld);
  // The folder the program runs from.
  fs::create_directory(tmp + "/sfxOwn");
  File(tmp + "/sfxOwn/_qvg");
  SetTime(tmp + "/sfxOwn", kOld);

  // The program's folder is given with a slash at its end, which must not hide that it is sfxOwn.
  const int removed = gifts::CleanGiftFolders(tmp.c_str(), (tmp + "/sfxOwn/").c_str(), kNow);
  int expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(!fs::exists(tmp + "/" + c.folder), c.goes) << c.why;
    expected += c.goes;
  }
  // Four cases go; the special folders must add nothing to the count.
  EXPECT_EQ(removed, expected);
  for (const char* kept :
       {"sfxPlaying", "sfxNested/scores", "sfxLink", "sfxWithLink/_qvg", "sfxOwn/_qvg"})
    EXPECT_TRUE(fs::exists(tmp + "/" + kept) || fs::is_symlink(tmp + "/" + kept)) << kept;
  EXPECT_TRUE(fs::exists(elsewhere + "/_qvg")) << "nothing is deleted through a link";
}
