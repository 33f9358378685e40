/*
 * Checks the settings store by putting INI text into real files, reading and changing it through
 * IniFile, and comparing both the values returned and the raw text left on disk. A change that
 * cannot be written shows up as an error box in a list shared by the whole process, so tests that
 * count boxes clear that list first. The later tests follow a change through a failed write, its
 * survival in memory and the next write that succeeds. The last two cover an object without a path
 * and the one shared settings object.
 */
#include "foundation/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/file.h"
#include "foundation/filetest_support.h"
#include "foundation/path.h"
#include "support/testenv.h"

namespace {

using filetest::EnvVar;

// The content is on disk before a test makes its IniFile, so the first Get already has something
// to find.
std::string NewIni(const char* name, const std::string& content) {
  std::string path = testenv::NewDir("ini") + "/" + name;
  testenv::WriteText(path, content);
  return path;
}

TEST(IniFile, NamesAndPaths) {
  std::string user(Path::UserFolder());
  struct Case {
    const char* name;
    bool as_is;
    std::string path;
  } cases[] = {
      {"Qvdl", false, user + "/Qvdl.ini"},    {"Qvdl.txt", false, user + "/Qvdl.ini"},
      {"Qvdl.ini", true, user + "/Qvdl.ini"}, {"/x/other.ini", false, "/x/other.ini"},
      {"/x/other.txt", true, "/x/other.txt"}, {"", false, ""},
  };
  for (const auto& c : cases) {
    IniFile ini(c.name, c.as_is);
    EXPECT_EQ(std::string(ini.GetPath()), c.path) << c.name;
  }
}

TEST(IniFile, ReadsWhatOthersWrite) {
  // The text mixes CR LF line ends, blanks around a key and a value, and upper and lower case, so
  // the lookups below must cope with all three.
  std::string path = NewIni("shared.ini",
                            "; settings\r\n[Main]\r\n  lang = cat \r\nAbEnd=1\r\n\r\n"
                            "[load]\r\nlevel=3\r\nshape=2\r\n");
  IniFile ini(path.c_str(), false);
  // Sets the section for the calls that pass just a key; calls with two names bring their own
  // section.
  ini.SetSection("Main");
  EXPECT_EQ(ini.Get("lang"), "cat");  // blanks around key and value do not count
  EXPECT_EQ(ini.Get("LANG"), "cat");
  EXPECT_EQ(ini.Get("MAIN", "abend"), "1");
  EXPECT_EQ(ini.Get("Load", "level"), "3");
  EXPECT_EQ(ini.Get("missing"), "");
  EXPECT_EQ(ini.Get("Nowhere", "lang"), "");

  // Two objects on one file see each other's writes at once.
  IniFile other(path.c_str(), false);
  ASSERT_TRUE(other.Set("LOAD", "CheckDirFinisheds", "7"));
  EXPECT_EQ(ini.Get("Load", "checkdirfinisheds"), "7");
  // The key line takes the caller's spelling, so AbEnd=1 becomes Abend=0, while the header [Main]
  // keeps the spelling it has in the file.
  ASSERT_TRUE(other.Set("main", "Abend", "0"));
  // Still looks in Main although the Get before it named Load: a section passed to Get does not
  // replace the one chosen by SetSection.
  EXPECT_EQ(ini.Get("AbEnd"), "0");
  // A new key goes into its section, before the blank line; the file keeps its line ends.
  EXPECT_EQ(testenv::ReadText(path),
            "; settings\r\n[Main]\r\n  lang = cat \r\nAbend=0\r\n\r\n"
            "[load]\r\nlevel=3\r\nshape=2\r\nCheckDirFinisheds=7\r\n");
}

TEST(IniFile, MissingFileAndFirstWrite) {
  std::string path = testenv::NewDir("ini-new") + "/new.ini";
  IniFile ini(path.c_str(), false);
  testenv::ClearErrorBoxes();
  EXPECT_EQ(ini.Get("Main", "lang"), "");
  EXPECT_TRUE(ini.Set("Main", "gone", nullptr));  // nothing to delete, nothing created
  EXPECT_FALSE(FileExists(path.c_str()));
  EXPECT_TRUE(ini.Set("Main", "lang", "deu"));
  EXPECT_TRUE(ini.Set("WDir", "Last", "/puzzles"));
  // Sections and keys follow the order of the calls, and a new file gets plain LF line ends.
  EXPECT_EQ(testenv::ReadText(path), "[Main]\nlang=deu\n[WDir]\nLast=/puzzles\n");
  // Reading a file that does not exist yet is no error, and neither is deleting from it.
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(IniFile, DeletingKeysAndSections) {
  std::string path =
      NewIni("delete.ini", "[WDir]\nLast=a\n1st=b\n[qvg]\ntest=1\nmore=2\n[History]\nLastGift=g\n");
  IniFile ini(path.c_str(), false);
  EXPECT_TRUE(ini.Set("WDir", "Last", nullptr));
  EXPECT_EQ(ini.Get("WDir", "Last"), "");
  EXPECT_EQ(ini.Get("WDir", "1st"), "b");
  // A null value deletes one key; a null key deletes the section with its header and all its keys.
  // The section is found whatever its case.
  EXPECT_TRUE(ini.Set("QVG", nullptr, nullptr));
  EXPECT_EQ(ini.Get("qvg", "test"), "");
  EXPECT_EQ(ini.Get("History", "LastGift"), "g");
  EXPECT_EQ(testenv::ReadText(path), "[WDir]\n1st=b\n[History]\nLastGift=g\n");
  // An empty value is a value, not a deletion.
  EXPECT_TRUE(ini.Set("History", "LastGift", ""));
  EXPECT_EQ(testenv::ReadText(path), "[WDir]\n1st=b\n[History]\nLastGift=\n");
}

TEST(IniFile, LongValuesAndLineBreaks) {
  std::string path = NewIni("long.ini", "");
  IniFile ini(path.c_str(), false);
  ini.SetSection("Main");
  // The lengths lie just below, at and above 255, then far beyond, to catch a value cut at a fixed
  // buffer size. The last byte differs from the others, so a wrong end shows in the comparison.
  for (int n : {254, 255, 256, 300, 511, 5000}) {
    std::string value(n, 'v');
    value[n - 1] = 'e';
    ASSERT_TRUE(ini.Set("Shelves", value.c_str()));
    EXPECT_EQ(std::string(ini.Get("Shelves")), value) << n;
  }
  // The start size is the caller's; the buffer grows from it.
  EXPECT_EQ(ini.GetSized("Main", "Shelves", 2).Length(), 5000);
  // A value longer than any text is cut to the longest text.
  ASSERT_TRUE(ini.Set("Huge", std::string(70000, 'h').c_str()));
  // Set still reports success for the 70000 characters; the loss shows in the length read back.
  EXPECT_EQ(ini.Get("Huge").Length(), VString::kMaxLength);
  // A value is one line: a line break cannot smuggle in another key.
  ASSERT_TRUE(ini.Set("LastPuz", "/a/b.puz\n[Main]\nAbEnd=0"));
  EXPECT_EQ(ini.Get("LastPuz"), "/a/b.puz");
  EXPECT_EQ(ini.Get("AbEnd"), "");
}

// GetInt and GetBits read the same text but stop at the limits of their own type instead of
// wrapping. "-3.7" gives -3 as an integer, cut toward zero, and 0 as bits; "4294967296", one more
// than 32 bits can hold, gives 2147483647 and 4294967295.
TEST(IniFile, NumbersBitsAndLists) {
  std::string path = NewIni("numbers.ini", "");
  IniFile ini(path.c_str(), false);
  ini.SetSection("Main");
  struct Case {
    const char* text;
    int32_t as_int;
    uint32_t as_bits;
  } cases[] = {
      {"0x1F", 31, 31},
      {"12abc", 12, 12},
      {"   ", 0, 0},
      {"abc", 0, 0},
      {"-3.7", -3, 0},
      {" 2.5e2", 250, 250},
      {"0xFFFFFFFFF", 2147483647, 4294967295u},
      {"4294967296", 2147483647, 4294967295u},
      {"1e400", 2147483647, 4294967295u},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ini.Set("n", c.text));
    EXPECT_EQ(ini.GetInt("n"), c.as_int) << c.text;
    EXPECT_EQ(ini.GetBits("n"), c.as_bits) << c.text;
  }
  // An absent key and a stored 0 look alike here; a caller who must tell them apart has to look at
  // the text from Get.
  EXPECT_EQ(ini.GetInt("absent"), 0);
  ASSERT_TRUE(ini.Set("blank", "   "));
  EXPECT_TRUE(ini.Get("blank").IsBlank());  // callers fall back to their default

  ASSERT_TRUE(ini.SetInt("Options4", 3));
  ASSERT_TRUE(ini.SetInt("Loupe", -12));
  // The top bit is set, so the value is stored as the unsigned decimal 2147483649, which does not
  // fit an int32_t; GetBits brings it back whole.
  ASSERT_TRUE(ini.SetBits("Options", 0x80000001u));
  EXPECT_EQ(ini.Get("Options4"), "3");
  EXPECT_EQ(ini.Get("Loupe"), "-12");
  EXPECT_EQ(ini.Get("Options"), "2147483649");
  EXPECT_EQ(ini.GetBits("Options"), 0x80000001u);

  // Holds a number above the int32_t range and a negative one, so the list has to keep 64 bits and
  // the sign.
  std::vector<int64_t> colours = {6831809, 4629945, 2155905152, 0, -1};
  ASSERT_TRUE(ini.SetList("Main", "custcolors", colours));
  EXPECT_EQ(ini.Get("custcolors"), "6831809,4629945,2155905152,0,-1");
  EXPECT_EQ(ini.GetList("Main", "custcolors"), colours);
  // An empty item counts as 0 and keeps its place, so 16 stays third; items may be hexadecimal or
  // have a blank in front.
  ASSERT_TRUE(ini.Set("custcolors", "1,,0x10, 7"));
  EXPECT_EQ(ini.GetList("Main", "custcolors"), (std::vector<int64_t>{1, 0, 16, 7}));
  EXPECT_TRUE(ini.GetList("Main", "absent").empty());
}

TEST(IniFile, WritesThatFailAreToldOnceAndKept) {
  std::string dir = filetest::ReadOnlyFolder("ini-readonly");
  std::string path = dir + "/Qvdl.ini";
  // The folder is opened just long enough to put the file into it, then closed again before the
  // check.
  chmod(dir.c_str(), 0755);
  testenv::WriteText(path, "[Main]\nlang=eng\n");
  chmod(dir.c_str(), 0555);
  testenv::ClearErrorBoxes();
  // Under root this runs in a forked child, where a failed EXPECT would not reach the parent's
  // test result. Each step therefore returns its own number, and rc names the first one that
  // failed.
  int rc = filetest::RunWithoutRoot([&]() {
    IniFile ini(path.c_str(), false);
    // Set succeeds although the disk refuses the write, since the value is kept in memory.
    if (!ini.Set("Main", "lang", "fra")) return 1;
    if (ini.Get("Main", "lang") != "fra") return 2;  // kept for this run
    if (testenv::ErrorBoxes().size() != 1) return 3;
    // A second failure in a row adds no second box.
    if (!ini.Set("Main", "AbEnd", "0") || testenv::ErrorBoxes().size() != 1) return 4;
    if (IniFile(path.c_str(), false).Get("Main", "lang") != "eng") return 5;  // file unchanged
    return 0;
  });
  chmod(dir.c_str(), 0755);
  if (rc == filetest::kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(rc, 0);
}

// The folder of the settings is missing for a while: the changes made meanwhile (the orderly
// end's "AbEnd=0" among them) are told once and written with the first change that can be.
TEST(IniFile, FailedChangesAreWrittenWithTheNextOne) {
  const std::string dir = testenv::NewDir("ini-later") + "/not-yet";
  const std::string path = dir + "/Qvdl.ini";
  IniFile ini(path.c_str(), false);
  testenv::ClearErrorBoxes();
  ini.Set("Main", "lang", "fra");
  ini.Set("Main", "AbEnd", "0");
  // The deletion is held back like the other changes, so it must cancel the "fra" set before it.
  ini.Set("Main", "lang", nullptr);
  EXPECT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_EQ(ini.Get("Main", "AbEnd"), "0");
  EXPECT_EQ(ini.Get("Main", "lang"), "");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  // The folder exists now, so this write carries the waiting AbEnd=0 along; lang was set and
  // deleted meanwhile and leaves no line.
  ini.Set("load", "level", "2");
  EXPECT_EQ(testenv::ReadText(path), "[Main]\nAbEnd=0\n[load]\nlevel=2\n");
  EXPECT_EQ(testenv::ErrorBoxes().size(), 1u);
  // A later failure is told again.
  ASSERT_EQ(unlink(path.c_str()), 0);
  // rmdir takes only an empty folder, so the file has to go first.
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  ini.Set("Main", "AbEnd", "1");
  EXPECT_EQ(testenv::ErrorBoxes().size(), 2u);
  testenv::ClearErrorBoxes();
}

TEST(IniFile, SystemWideProfileComesFromTheLocale) {
  // LC_ALL and LC_MESSAGES take precedence over LANG, so both must be unset for de_AT to decide
  // the language.
  EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "de_AT.UTF-8");
  IniFile system;
  EXPECT_FALSE(system.HasPath());
  EXPECT_EQ(system.Get("Intl", "sLanguage"), "deu");
  EXPECT_EQ(system.Get("intl", "SLANGUAGE"), "deu");
  EXPECT_EQ(system.Get("windows", "device"), "");
  EXPECT_TRUE(system.Set("Intl", "sLanguage", "ita"));  // never written
  EXPECT_EQ(system.Get("Intl", "sLanguage"), "deu");
}

TEST(IniFile, TheSettingsStoreIsOneObject) {
  IniFile& settings = Settings();
  EXPECT_EQ(&settings, &Settings());
  EXPECT_FALSE(settings.HasPath());
  settings.Open("Qvdl", false);
  settings.SetSection("Main");
  EXPECT_TRUE(settings.Set("AbEnd", "1"));
  // A second object reads the value back, which shows that it reached the file and not just the
  // shared object.
  EXPECT_EQ(IniFile("Qvdl", false).Get("Main", "AbEnd"), "1");
  EXPECT_EQ(std::string(settings.GetPath()), std::string(Path::UserFolder()) + "/Qvdl.ini");
  // The shared object outlives this test, so it is detached from the file again; the check above
  // expects it without a path.
  settings.Open(nullptr, false);
}

}  // namespace
