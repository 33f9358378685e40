/*
 * Runs the platform layer's error codes, code page conversion, environment queries and file
 * functions against the real system. Conversions and mappings go through tables of input and
 * expected output. File tests work in folders from testenv::NewDir, and where a call must fail
 * they hand plat::LastError to StatusCodeOf straight afterwards, before another call can change
 * the error. Environment variables and the umask belong to the whole process, so tests that depend
 * on them set them first.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/sys/codepage.h"
#include "platform/sys/environment.h"
#include "platform/sys/errors.h"
#include "platform/sys/files.h"
#include "support/testenv.h"

namespace {

using testenv::EnvVar;

TEST(SysErrors, SystemErrorsMapToStatusCodes) {
  // This folder has to exist: the checks after the table differ only in whether the parent of
  // missing.puz is there.
  std::string dir = testenv::NewDir("errors");
  // A null, empty or bare path names no folder to look for, so ENOENT stays at 3 for all three.
  struct Case {
    int error;
    const char* path;
    int code;
  } cases[] = {
      {ENOENT, nullptr, 3},        {ENOENT, "", 3},        {ENOENT, "relative-name", 3},
      {EMFILE, nullptr, 12},       {ENFILE, nullptr, 12},  {EACCES, nullptr, 13},
      {EPERM, nullptr, 13},        {EISDIR, nullptr, 13},  {ENOSPC, nullptr, 14},
      {EDQUOT, nullptr, 14},       {EBUSY, nullptr, 19},   {ETXTBSY, nullptr, 19},
      {EROFS, nullptr, 25},        {ENOTDIR, nullptr, 11}, {EIO, nullptr, 21},
      {ENAMETOOLONG, nullptr, 21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::StatusCodeOf(c.error, c.path), c.code) << "errno " << c.error;
  }
  // A missing file is told apart from a missing folder by the path's folder.
  EXPECT_EQ(plat::StatusCodeOf(ENOENT, (dir + "/missing.puz").c_str()), 3);
  // The same code as ENOTDIR in the table: a folder that is missing and one that turns out to be a
  // file are reported alike.
  EXPECT_EQ(plat::StatusCodeOf(ENOENT, (dir + "/nofolder/missing.puz").c_str()), 11);
}

TEST(SysCodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // Starts at 1 because the text is passed on as a C string, which a zero byte would cut short.
  for (int c = 1; c < 256; c++) all += static_cast<char>(c);
  std::string utf8 = plat::Utf8From1252(all.c_str());
  EXPECT_EQ(plat::Utf8To1252(utf8.c_str()), all);
}

TEST(SysCodePage, Conversions) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } both_ways[] = {
      {"caf\xE9", "caf\xC3\xA9"},  // é
      {"\x80", "\xE2\x82\xAC"},    // euro sign
      {"\x9F", "\xC5\xB8"},        // Ÿ
      {"\x81", "\xC2\x81"},        // undefined in the code page: kept as control
      {"plain/path.txt", "plain/path.txt"},
  };
  // Each row must hold in both directions, so only characters with one exact counterpart belong in
  // this table.
  for (const auto& c : both_ways) {
    EXPECT_EQ(plat::Utf8From1252(c.cp1252), c.utf8) << c.utf8;
    EXPECT_EQ(plat::Utf8To1252(c.utf8), c.cp1252) << c.utf8;
  }
  // The whole three-byte sequence gives one question mark, not one for each byte.
  EXPECT_EQ(plat::Utf8To1252("\xE4\xB8\xAD"), "?");        // no such character in 1252
  EXPECT_EQ(plat::Utf8To1252("\xF0\x9F\x98\x80x"), "?x");  // four-byte sequence
  // Bytes that are not UTF-8 pass as 1252 characters, including a cut-off sequence at the end.
  EXPECT_EQ(plat::Utf8To1252("a\xE9z"), "a\xE9z");
  // C3 announces a second byte, but the terminator follows; the converter must stop there and keep
  // the byte.
  EXPECT_EQ(plat::Utf8To1252("\xC3"), "\xC3");
  EXPECT_EQ(plat::Utf8To1252("\xC0\xAF"), "\xC0\xAF");  // overlong '/' is not a separator
}

// File names of any bytes cross into the program's 1252 texts and back without loss; what the
// code page holds stays readable.
TEST(SysCodePage, PathsKeepEveryByte) {
  // A native byte that 1252 cannot hold becomes \x81 and two upper-case hex digits, so E4 B8 AD
  // turns into three such escapes. The UTF-8 form of \x81 itself, C2 81, is escaped too, or it
  // would be mistaken for the start of an escape. The literals are split because a C++ hex escape
  // would swallow the digits after it.
  struct Case {
    const char* native;
    const char* path;
  } cases[] = {
      {"/home/ann/cat.puz", "/home/ann/cat.puz"},
      {"/x/caf\xC3\xA9 \xE2\x82\xAC.puz", "/x/caf\xE9 \x80.puz"},
      {"/x/\xE4\xB8\xAD.puz",
       "/x/\x81"
       "E4\x81"
       "B8\x81"
       "AD.puz"},
      {"/x/caf\xE9.puz",
       "/x/caf\x81"
       "E9.puz"},  // a Latin-1 name stays that file's name
      {"\xC2\x81",
       "\x81"
       "C2\x81"
       "81"},  // the escape's own character
      {"\xF0\x9F\x98\x80",
       "\x81"
       "F0\x81"
       "9F\x81"
       "98\x81"
       "80"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::PathFromNative(c.native), c.path) << c.native;
    EXPECT_EQ(plat::NativePath(c.path), c.native) << c.native;
  }
  // A text of the program without escapes goes out as Utf8From1252 makes it.
  EXPECT_EQ(plat::NativePath("\x81x \xE9"), plat::Utf8From1252("\x81x \xE9"));
}

// Only the language part counts, in either letter case, whatever region, encoding or modifier
// follows. Languages outside the table's known ones give eng, and "cat" shows that a longer word
// is not cut down to "ca".
TEST(SysEnvironment, LanguageFromLocale) {
  struct Case {
    const char* locale;
    const char* code;
  } cases[] = {
      {"en_US.UTF-8", "eng"},
      {"es_ES.UTF-8", "cas"},
      {"ca_ES@valencia", "cat"},
      {"de_CH", "deu"},
      {"fr", "fra"},
      {"it_IT.ISO-8859-1", "ita"},
      {"DE_de", "deu"},
      {"pt_BR.UTF-8", "eng"},
      {"C", "eng"},
      {"POSIX", "eng"},
      {"", "eng"},
      {"cat", "eng"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::LanguageOfLocale(c.locale), c.code) << c.locale;
}

TEST(SysEnvironment, LanguageVariablesInOrder) {
  // The first answer, eng, holds only when the machine's own locale is out of the way.
  EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
  EXPECT_EQ(plat::UserLanguage(), "eng");
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(plat::UserLanguage(), "fra");
  // Weaker variables stay set while a stronger one is added, so each answer shows which one wins:
  // LC_ALL over LC_MESSAGES over LANG.
  setenv("LC_MESSAGES", "it_IT", 1);
  EXPECT_EQ(plat::UserLanguage(), "ita");
  setenv("LC_ALL", "es_ES", 1);
  EXPECT_EQ(plat::UserLanguage(), "cas");
  setenv("LC_ALL", "", 1);  // an empty variable does not decide
  // The answer falls to LC_MESSAGES, still it_IT, and not all the way down to LANG.
  EXPECT_EQ(plat::UserLanguage(), "ita");
}

TEST(SysEnvironment, ProgramTempAndClock) {
  std::string exe = plat::ProgramFilePath();
  // Ties the test to the name of the built program: renaming that target breaks this line.
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_platform");
  EnvVar tmp("TMPDIR", testenv::HomeDir().c_str());
  EXPECT_EQ(plat::TempFolder(), testenv::HomeDir());
  // TMPDIR is used only if it names a real folder.
  setenv("TMPDIR", "/no/such/folder", 1);
  EXPECT_EQ(plat::TempFolder(), "/tmp");
  uint32_t t0 = plat::TickCount();
  usleep(20000);
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ticks.
  uint32_t dt = plat::TickCount() - t0;
  // The sleep is 20 ms; the lower bound leaves room for a coarse clock, the upper one for a busy
  // machine.
  EXPECT_GE(dt, 15u);
  EXPECT_LT(dt, 5000u);
  EXPECT_GT(plat::FreeSpace(testenv::HomeDir().c_str()), 0);
}

TEST(SysFiles, CreatedFilesGetTheUsersNormalPermissions) {
  std::string dir = testenv::NewDir("perms");
  // A fixed mask makes the result the same for every user: 0666 without the bits of 022 is 0644.
  mode_t old = umask(022);
  std::string path = dir + "/new.dat";
  plat::FileHandle f = plat::OpenFile(path.c_str(), plat::kFileWrite | plat::kFileCreate);
  ASSERT_NE(f, plat::kNoFile);
  EXPECT_TRUE(plat::CloseFile(f));
  std::string unique;
  f = plat::CreateUniqueFile(dir.c_str(), "pre", ".suf", 0666, &unique);
  ASSERT_NE(f, plat::kNoFile);
  plat::CloseFile(f);
  // Permissions are settled when a file is created, so the mask can go back before they are read.
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(stat(unique.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  std::string name = unique.substr(dir.size() + 1);
  // Three characters of prefix, six that make the name unique and four of suffix; the suffix
  // therefore starts at 9.
  EXPECT_EQ(name.size(), 13u);
  EXPECT_EQ(name.substr(0, 3), "pre");
  EXPECT_EQ(name.substr(9), ".suf");
}

TEST(SysFiles, ExclusiveOpenKeepsOthersOutAndNothingIsEmptied) {
  std::string path = testenv::NewDir("share") + "/locked.dat";
  testenv::WriteText(path, "content");
  plat::FileHandle owner = plat::OpenFile(path.c_str(), plat::kFileWrite | plat::kFileExclusive);
  ASSERT_NE(owner, plat::kNoFile);
  // The truncating mode matters most: emptying the file as part of the open would destroy the
  // content before the lock could refuse it.
  for (unsigned mode : {0u, plat::kFileWrite | plat::kFileCreate | plat::kFileTruncate}) {
    EXPECT_EQ(plat::OpenFile(path.c_str(), mode), plat::kNoFile) << mode;
    EXPECT_EQ(plat::StatusCodeOf(plat::LastError(), path.c_str()), 19) << mode;
  }
  EXPECT_EQ(testenv::ReadText(path), "content");
  plat::CloseFile(owner);
  // Shared openers do not keep each other out.
  plat::FileHandle a = plat::OpenFile(path.c_str(), 0);
  plat::FileHandle b = plat::OpenFile(path.c_str(), plat::kFileWrite);
  EXPECT_NE(a, plat::kNoFile);
  EXPECT_NE(b, plat::kNoFile);
  // Exclusion works both ways: openers already sharing the file keep an exclusive one out.
  EXPECT_EQ(plat::OpenFile(path.c_str(), plat::kFileExclusive), plat::kNoFile);
  plat::CloseFile(a);
  plat::CloseFile(b);
}

TEST(SysFiles, AFolderIsNoFile) {
  std::string dir = testenv::NewDir("notafile");
  // The system's own open accepts a folder for reading, so OpenFile has to turn it down itself,
  // with the code of EISDIR.
  EXPECT_EQ(plat::OpenFile(dir.c_str(), 0), plat::kNoFile);
  EXPECT_EQ(plat::StatusCodeOf(plat::LastError(), dir.c_str()), 13);
  EXPECT_TRUE(plat::IsFolder(dir.c_str()));
  EXPECT_FALSE(plat::IsFile(dir.c_str()));
}

TEST(SysFiles, FolderListingMarksFolders) {
  std::string dir = testenv::NewDir("listing");
  testenv::NewDir("listing/sub");
  testenv::WriteText(dir + "/file.txt", "x");
  // A link to a folder must be listed as a folder, so the listing has to look at the link's
  // target.
  ASSERT_EQ(symlink((dir + "/sub").c_str(), (dir + "/link").c_str()), 0);
  // A UTF-8 name arrives in 1252; a name in Latin-1 bytes made by another program keeps its
  // bytes (escaped), so that the name listed opens that file.
  testenv::WriteText(dir + "/caf\xC3\xA9.puz", "y");
  testenv::WriteText(dir + "/ni\xF1o.puz", "z");
  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder(dir.c_str(), &entries));
  // The map makes the comparison independent of the order in which the system lists names.
  // Comparing it whole also shows that "." and ".." are left out.
  std::map<std::string, bool> got;
  for (const auto& e : entries) got[e.name] = e.is_folder;
  std::map<std::string, bool> want = {{"sub", true},
                                      {"link", true},
                                      {"file.txt", false},
                                      {"caf\xE9.puz", false},
                                      {"ni\x81"
                                       "F1o.puz",
                                       false}};
  EXPECT_EQ(got, want);
  for (const char* name : {"/caf\xE9.puz",
                           "/ni\x81"
                           "F1o.puz"}) {
    const plat::FileHandle f = plat::OpenFile((dir + name).c_str(), 0);
    EXPECT_NE(f, plat::kNoFile) << name;
    if (f != plat::kNoFile) {
      EXPECT_TRUE(plat::CloseFile(f));
    }
  }
  EXPECT_FALSE(plat::ListFolder((dir + "/none").c_str(), &entries));
  // The parent folder exists, so a missing folder gets the same code as a missing file.
  EXPECT_EQ(plat::StatusCodeOf(plat::LastError(), (dir + "/none").c_str()), 3);
}

TEST(SysFiles, ReadOnlyAttributeAndTimes) {
  std::string dir = testenv::NewDir("attrs");
  std::string a = dir + "/a", b = dir + "/b";
  testenv::WriteText(a, "a");
  testenv::WriteText(b, "b");
  EXPECT_FALSE(plat::IsReadOnly(a.c_str()));
  EXPECT_TRUE(plat::SetReadOnly(a.c_str()));
  EXPECT_TRUE(plat::IsReadOnly(a.c_str()));
  EXPECT_TRUE(plat::ClearReadOnly(a.c_str()));
  EXPECT_FALSE(plat::IsReadOnly(a.c_str()));
  // A time long past, so that b cannot match it merely by having just been written.
  struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), old_times, 0), 0);
  EXPECT_TRUE(plat::CopyTimes(a.c_str(), b.c_str()));
  EXPECT_EQ(plat::ModifiedTime(b.c_str()), 1000000000);
  EXPECT_FALSE(plat::IsOnOpticalDisc(dir.c_str()));
}

TEST(SysFiles, NamesCrossToTheSystemAsUtf8) {
  std::string dir = testenv::NewDir("utf8");
  std::string name1252 = dir +
                         "/pi\xE8"
                         "ce.txt";  // "pièce" in 1252
  plat::FileHandle f = plat::OpenFile(name1252.c_str(), plat::kFileWrite | plat::kFileCreate);
  ASSERT_NE(f, plat::kNoFile);
  EXPECT_EQ(plat::WriteFile(f, "abc", 3), 3);
  EXPECT_EQ(plat::FileSize(f), 3);
  plat::CloseFile(f);
  // Reads the file back under its UTF-8 bytes, which shows the name that really reached the disk.
  EXPECT_EQ(testenv::ReadText(dir + "/pi\xC3\xA8"
                                    "ce.txt"),
            "abc");
}

TEST(SysFiles, MakeFoldersMakesTheWholeChain) {
  std::string dir = testenv::NewDir("chain");
  std::string deep = dir + "/a/b/c";
  EXPECT_TRUE(plat::MakeFolders(deep.c_str()));
  EXPECT_TRUE(plat::IsFolder(deep.c_str()));
  EXPECT_TRUE(plat::MakeFolders(deep.c_str()));  // already there
  testenv::WriteText(dir + "/file", "");
  // A plain file stands where a folder is needed, so the chain cannot be made.
  EXPECT_FALSE(plat::MakeFolders((dir + "/file/x").c_str()));
  EXPECT_EQ(plat::StatusCodeOf(plat::LastError(), (dir + "/file/x").c_str()), 11);
}

}  // namespace
