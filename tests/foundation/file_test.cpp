/*
 * Checks file access on the real file system: opening and sharing, reading and writing, temporary
 * files, folders, listings and the errors they give. Operations return a Status that carries a
 * code and a detail text. A failure that nobody takes shows itself as an error box, so the tests
 * call Take or CodeOf on the failures they expect. The tests work in folders from testenv, and
 * several check File::OpenCount, which is shared by all files, to see that no handle stays open.
 */
#include "foundation/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/errorbox.h"
#include "foundation/filetest_support.h"
#include "support/testenv.h"

namespace {

using filetest::kCannotDropRoot;
using filetest::RunWithoutRoot;

// Returns the status's code and takes it, so that the test shows no error box.
int CodeOf(const Status& st) {
  return st.Take();
}

TEST(File, OpenFailuresCarryTheCodeAndThePath) {
  std::string dir = testenv::NewDir("openfail");
  std::string missing = dir + "/missing.puz";
  std::string no_folder = dir + "/none/missing.puz";
  // Common file systems allow 255 bytes for a name, so 300 fails although the folder exists.
  std::string long_name = dir + "/" + std::string(300, 'x');
  struct Case {
    std::string path;
    unsigned flags;
    int code;
  } cases[] = {
      {missing, kOpenReadOnly, kErrFileNotFound},
      {missing, 0, kErrFileNotFound},
      {no_folder, kOpenReadOnly, kErrPathNotFound},
      {no_folder, kOpenCreate, kErrPathNotFound},
      {dir, kOpenReadOnly, kErrAccessDenied},
      // A failure with no code of its own (here a name too long) is an open failure, code 12.
      {long_name, kOpenCreate, kErrTooManyFiles},
  };
  for (const auto& c : cases) {
    File file(c.path.c_str());
    Status st = file.Open(c.flags);
    EXPECT_EQ(st.Code(), c.code) << c.path;
    EXPECT_STREQ(st.Detail(), c.path.c_str());
    EXPECT_FALSE(file.IsOpen());
    // Code and Detail leave the status pending. Without Take it would show an error box when it
    // goes out of scope.
    st.Take();
  }
  // A failed open must not raise the count of open files.
  EXPECT_EQ(File::OpenCount(), 0);
}

TEST(File, AnExclusiveOpenerHoldsTheFileAlone) {
  std::string path = testenv::NewDir("exclusive") + "/game.sav";
  testenv::WriteText(path, "saved");
  File owner(path.c_str());
  ASSERT_TRUE(owner.Open(kOpenExclusive).Ok());
  File other(path.c_str());
  // kOpenCreate normally empties the file. When it is refused, the content must survive, so the
  // sharing check has to come before the emptying.
  for (unsigned flags : {unsigned{kOpenReadOnly}, unsigned{kOpenCreate}}) {
    Status st = other.Open(flags);
    EXPECT_EQ(st.Code(), kErrSharing) << flags;
    st.Take();
  }
  EXPECT_EQ(testenv::ReadText(path), "saved");
  ASSERT_TRUE(owner.Close().Ok());
  // Once the owner has closed, a reader that denies writing can share the file with another
  // reader.
  ASSERT_TRUE(other.Open(kOpenReadOnly | kOpenDenyWrite).Ok());
  ASSERT_TRUE(owner.Open(kOpenReadOnly).Ok());
}

TEST(File, AnIgnoredOpenFailureShowsItself) {
  std::string missing = testenv::NewDir("ignored") + "/missing.puz";
  testenv::ClearErrorBoxes();
  {
    File file(missing.c_str());
    // Nobody takes this status, so the end of the block makes it show its box.
    Status st = file.Open(kOpenReadOnly);
  }
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_EQ(testenv::ErrorBoxes()[0], "Error #3 (file not found) " + missing);

  // Once a dictionary is loaded: its error text of code 3, and string 12 before the path.
  SetDictionaryLookup([](int kind, int id, int, int) -> const char* {
    // The message is built from the error text, string 12 and the path. Without a dictionary it
    // was the built-in "Error #3" form above.
    if (kind == kDictError && id == 3) return "File not found:";
    if (kind == kDictString && id == 12) return "cannot open";
    return "";
  });
  testenv::ClearErrorBoxes();
  {
    File file(missing.c_str());
    // Read on a closed file opens it by itself. The caller gets just -1, so the reason reaches the
    // user through the box.
    EXPECT_EQ(file.Read(nullptr, 0), -1);  // an automatic open that fails shows itself too
  }
  // Comes before the checks because a failing ASSERT leaves the test at once and would keep the
  // lookup installed.
  SetDictionaryLookup(nullptr);
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_EQ(testenv::ErrorBoxes()[0], "File not found: cannot open " + missing);
}

TEST(File, WriteAndReadOnAClosedFileTransferTheWholeFile) {
  std::string path = testenv::NewDir("auto") + "/whole.dat";
  File file(path.c_str());
  // Write on a closed file opens it, replaces the content and closes it again, so two such writes
  // do not append.
  ASSERT_TRUE(file.Write("first content", 13).Ok());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(testenv::ReadText(path), "first content");
  // A shorter second write is the whole file: the old tail does not survive.
  ASSERT_TRUE(file.Write("second", 6).Ok());
  EXPECT_EQ(testenv::ReadText(path), "second");
  char buf[32] = {};
  // The buffer is larger than the file, and the result is the number of bytes really read. The
  // zeros set beforehand end the text for the comparison.
  EXPECT_EQ(file.Read(buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "second");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Size(), 6);
  EXPECT_EQ(File::OpenCount(), 0);
}

TEST(File, PositionsAndSizesOfAnOpenFile) {
  std::string path = testenv::NewDir("seek") + "/data.bin";
  File file(path.c_str());
  ASSERT_TRUE(file.Open(kOpenCreate).Ok());
  EXPECT_EQ(File::OpenCount(), 1);
  ASSERT_TRUE(file.Write("0123456789", 10).Ok());
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Position(), 10);
  ASSERT_TRUE(file.Seek(3).Ok());
  // 3 + 2 puts the position at 5, where the digit '5' stands.
  ASSERT_TRUE(file.SeekRelative(2).Ok());
  char c[2] = {};
  EXPECT_EQ(file.Read(c, 1), 1);
  EXPECT_EQ(c[0], '5');
  // The position is 6 after the read, so the target of -94 lies before the start and the system
  // refuses it.
  EXPECT_EQ(CodeOf(file.SeekRelative(-100)), kErrSystem);
  ASSERT_TRUE(file.SetSize(4).Ok());
  EXPECT_EQ(file.Size(), 4);
  // The position was 6 before the file was cut to 4 bytes, so reading from there would find
  // nothing.
  ASSERT_TRUE(file.Seek(0).Ok());
  char rest[8] = {};
  EXPECT_EQ(file.Read(rest, 8), 4);  // fewer at the end of the file
  ASSERT_TRUE(file.Close().Ok());
  EXPECT_TRUE(file.Close().Ok());  // closing twice is harmless
  EXPECT_EQ(File::OpenCount(), 0);
  EXPECT_EQ(testenv::ReadText(path), "0123");

  // Opening with kOpenCreate empties; kOpenCreateIfMissing keeps the content.
  ASSERT_TRUE(file.Open(kOpenCreateIfMissing).Ok());
  EXPECT_EQ(file.Size(), 4);
  ASSERT_TRUE(file.Open(kOpenCreate).Ok());  // an open file is closed first
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(File::OpenCount(), 1);
  // Deleting an open file also closes it, as the count of 0 below shows.
  ASSERT_TRUE(file.Delete().Ok());
  EXPECT_FALSE(file.Exists());
  EXPECT_EQ(File::OpenCount(), 0);
  EXPECT_EQ(CodeOf(file.Delete()), kErrFileNotFound);
}

TEST(File, RenameCopyAndTheirFailures) {
  std::string dir = testenv::NewDir("rename");
  std::string path = dir + "/old.puz";
  testenv::WriteText(path, "puzzle");
  File file(path.c_str());
  // A bare name keeps the file in its folder, and the object follows: GetPath gives the new path,
  // so later calls on it work on the renamed file.
  ASSERT_TRUE(file.Rename("new.puz").Ok());
  EXPECT_EQ(std::string(file.GetPath()), dir + "/new.puz");
  EXPECT_EQ(testenv::ReadText(dir + "/new.puz"), "puzzle");
  EXPECT_FALSE(FileExists(path.c_str()));

  File missing((dir + "/gone.puz").c_str());
  Status st = missing.Rename("other.puz");
  EXPECT_EQ(st.Code(), kErrFileNotFound);
  // The detail of a failed rename names both sides, the full old path and the new name as it was
  // given.
  EXPECT_EQ(std::string(st.Detail()), dir + "/gone.puz->other.puz");
  st.Take();

  struct timespec times[2] = {{1200000000, 0}, {1200000000, 0}};
  // A fixed old time can be told from the time of the copying, so the check below proves that the
  // copy takes over the time of its source.
  ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/new.puz").c_str(), times, 0), 0);
  std::string copy = dir + "/copy.puz";
  // The old target is longer than the source, so a copy that did not cut it would leave a tail.
  testenv::WriteText(copy, "a much longer old content");
  ASSERT_TRUE(file.CopyTo(copy.c_str()).Ok());
  EXPECT_EQ(testenv::ReadText(copy), "puzzle");
  struct stat st_copy;
  ASSERT_EQ(stat(copy.c_str(), &st_copy), 0);
  EXPECT_EQ(st_copy.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(CodeOf(file.CopyTo((dir + "/none/copy.puz").c_str())), kErrPathNotFound);
}

TEST(File, SystemErrorsWithoutACodeNameTheError) {
  Status st = SystemError(EIO, "/some/path", "/some/path");
  EXPECT_EQ(st.Code(), kErrSystem);
  // EIO is number 5 and has no code of its own, so the number is added on a second line. ENOSPC
  // below has its own code and needs no number.
  EXPECT_EQ(std::string(st.Detail()), "/some/path\r\n(Win err:5)");
  st.Take();
  st = SystemError(ENOSPC, "/some/path", "/some/path");
  EXPECT_EQ(st.Code(), kErrDiskFull);
  EXPECT_STREQ(st.Detail(), "/some/path");
  st.Take();
}

TEST(File, TextsWithTheirLength) {
  std::string path = testenv::NewDir("strings") + "/texts.bin";
  File file(path.c_str());
  ASSERT_TRUE(file.Open(kOpenCreate).Ok());
  ASSERT_TRUE(WriteString(file, "Caf\xE9").Ok());
  ASSERT_TRUE(WriteString(file, "").Ok());
  // A length of 300 does not fit in one byte, so both bytes of the stored length are used.
  ASSERT_TRUE(WriteString(file, VString(300, 'z')).Ok());
  ASSERT_TRUE(file.Close().Ok());
  // A text is stored as a two-byte length, low byte first, and its bytes without a final zero: 2 +
  // 4 bytes for the first text and 2 for the empty one make 8. The literal is split because C, a
  // and f are hex digits and would be drawn into the \x00 escape. The explicit 8 is needed because
  // of the zeros inside.
  EXPECT_EQ(testenv::ReadText(path).substr(0, 8), std::string("\x04\x00"
                                                              "Caf\xE9\x00\x00",
                                                              8));

  ASSERT_TRUE(file.Open(kOpenReadOnly).Ok());
  VString a, b, c;
  ASSERT_TRUE(ReadString(file, a).Ok());
  ASSERT_TRUE(ReadString(file, b).Ok());
  ASSERT_TRUE(ReadString(file, c).Ok());
  EXPECT_EQ(a, "Caf\xE9");
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(c.Length(), 300);
  // At the end of the file: no length at all.
  EXPECT_EQ(CodeOf(ReadString(file, a)), kErrBadFile);
  ASSERT_TRUE(file.Close().Ok());

  // A length that runs past the end of the file.
  testenv::WriteText(path, std::string("\x10\x00"
                                       "abc",
                                       5));
  // The stored length is 0x10, or 16, but just 3 bytes follow it.
  ASSERT_TRUE(file.Open(kOpenReadOnly).Ok());
  Status st = ReadString(file, a);
  EXPECT_EQ(st.Code(), kErrBadFile);
  EXPECT_STREQ(st.Detail(), path.c_str());
  st.Take();
  // The text holds what could be read even though the call failed, so callers must go by the
  // status and not by the text.
  EXPECT_EQ(a, "abc");
  ASSERT_TRUE(file.Close().Ok());
}

// A run killed in the middle of a save leaves its temporary beside the file; the next write into
// that folder removes it, and nothing that is not this program's or that is still fresh.
TEST(File, StaleTemporariesGoWithTheNextWrite) {
  const std::string dir = testenv::NewDir("stale-temps");
  struct Case {
    const char* name;
    bool old;
    bool stays;
  } cases[] = {
      {".game by Ann.QvdlSave.k3x9q1.tmp", true, false},
      {".Qvdl.ini.0a1b2c.tmp", true, false},
      {".game by Ann.QvdlSave.k3x9q2.tmp", false, true},  // a write of another run, maybe live
      {".game.QvdlSave.K3X9Q1.tmp", true, true},          // not our letters
      {".game.QvdlSave.k3x9.tmp", true, true},
      {"game.k3x9q1.tmp", true, true},  // not hidden
      {".game.QvdlSave.swp", true, true},
      {"notes.tmp", true, true},
  };
  // A temporary counts as stale by its age. The files not marked old keep the time at which they
  // were just written.
  const auto hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const Case& c : cases) {
    testenv::WriteText(dir + "/" + c.name, "x");
    if (c.old) std::filesystem::last_write_time(dir + "/" + c.name, hour_ago);
  }
  // The sweep covers the whole folder and not only leftovers of the file being written: the
  // temporary of Qvdl.ini goes too. A name must start with a dot and end in six small letters or
  // digits and .tmp, so the one with four characters stays.
  ASSERT_TRUE(WriteFileAtomic((dir + "/game by Ann.QvdlSave").c_str(), "new", 3).Ok());
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(dir + "/" + c.name), c.stays) << c.name;
}

TEST(File, WholeFilesAndAtomicReplacement) {
  std::string dir = testenv::NewDir("whole");
  std::string path = dir + "/settings.dat";
  testenv::WriteText(path, "old and long content");
  // 0600 is narrower than what a new file usually gets, so a replacement that did not carry the
  // permissions over would be noticed.
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomic(path.c_str(), "new", 3).Ok());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes).Ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // a replaced file keeps its permissions
  // Zero bytes are valid content and leave an empty file.
  ASSERT_TRUE(WriteFileAtomic(path.c_str(), "", 0).Ok());
  // The vector still holds "new" from the read above, so this also shows that ReadWholeFile
  // replaces old content.
  ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes).Ok());
  EXPECT_TRUE(bytes.empty());

  EXPECT_EQ(CodeOf(ReadWholeFile((dir + "/missing").c_str(), bytes)), kErrFileNotFound);
  EXPECT_EQ(CodeOf(WriteFileAtomic((dir + "/none/x.dat").c_str(), "x", 1)), kErrPathNotFound);
  DirList all(dir.c_str(), "*", DirList::kFiles);
  int count = 0;
  while (all.Next()) count++;
  EXPECT_EQ(count, 1);  // no temporary file was left behind
}

TEST(File, ReadOnlyFolders) {
  std::string dir = filetest::ReadOnlyFolder("readonly");
  std::string kept = dir + "/kept.dat";
  // The folder has to be writable while the test puts its file there. It is closed again below,
  // before the checks.
  chmod(dir.c_str(), 0755);
  testenv::WriteText(kept, "kept");
  chmod(kept.c_str(), 0644);
  chmod(dir.c_str(), 0555);
  testenv::ClearErrorBoxes();
  // Root is not held back by permission bits, so the checks must run as an ordinary user. The
  // function returns a different number for each failed check, and rc then tells which one it was.
  int rc = RunWithoutRoot([&]() {
    if (FolderIsWritable(dir.c_str())) return 1;
    File file((dir + "/new.dat").c_str());
    if (CodeOf(file.Open(kOpenCreate)) != kErrAccessDenied) return 2;
    // The file itself may be written by its owner, but replacing it needs write permission for the
    // folder. The old content must survive the failure.
    if (CodeOf(WriteFileAtomic(kept.c_str(), "x", 1)) != kErrAccessDenied) return 3;
    if (testenv::ReadText(kept) != "kept") return 4;
    if (!testenv::ErrorBoxes().empty()) return 5;
    return 0;
  });
  if (rc == kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(FolderIsWritable(testenv::HomeDir().c_str()));
  EXPECT_FALSE(FolderIsWritable((testenv::HomeDir() + "/none").c_str()));
  // Gives the folder its write permission back so that its content can be removed later.
  chmod(dir.c_str(), 0755);
}

TEST(File, Folders) {
  std::string dir = testenv::NewDir("folders");
  std::string sub = dir + "/sub";
  ASSERT_TRUE(MakeFolder(sub.c_str()).Ok());
  EXPECT_TRUE(MakeFolder(sub.c_str()).Ok());  // already there
  EXPECT_TRUE(FolderExists(sub.c_str()));
  EXPECT_FALSE(FileExists(sub.c_str()));
  // MakeFolder makes a single level and fails when the parent is missing, while MakeFolders makes
  // the missing parents too.
  EXPECT_EQ(CodeOf(MakeFolder((dir + "/a/b").c_str())), kErrPathNotFound);
  ASSERT_TRUE(MakeFolders((dir + "/a/b").c_str()).Ok());
  testenv::WriteText(sub + "/f", "");
  // The system's "not empty" error has no code of its own and comes back as kErrSystem. The file
  // has to go before the folder can.
  EXPECT_EQ(CodeOf(RemoveFolder(sub.c_str())), kErrSystem);  // not empty
  ASSERT_TRUE(DeleteFile((sub + "/f").c_str()).Ok());
  ASSERT_TRUE(RemoveFolder(sub.c_str()).Ok());
  EXPECT_FALSE(FolderExists(sub.c_str()));
  EXPECT_GT(FreeSpace(dir.c_str()), 0);
}

TEST(File, TempFilesVanishWhenClosed) {
  // Pointing TMPDIR at a folder of this test lets the start of the temporary path be checked
  // exactly.
  filetest::EnvVar tmp("TMPDIR", testenv::NewDir("tmp").c_str());
  std::string path;
  {
    TempFile temp;
    ASSERT_TRUE(temp.IsOpen());
    path = temp.GetPath().c_str();
    // Compares the path up to the last slash and the three letters after it. The rest of the name
    // varies and is left out.
    EXPECT_EQ(path.substr(0, path.rfind('/') + 4), testenv::HomeDir() + "/tmp/tmp");
    ASSERT_TRUE(temp.Write("scratch", 7).Ok());
    // Reading and writing share one position, so without going back the read would start behind
    // the 7 bytes just written.
    ASSERT_TRUE(temp.Seek(0).Ok());
    char buf[8] = {};
    EXPECT_EQ(temp.Read(buf, 7), 7);
    EXPECT_STREQ(buf, "scratch");
    EXPECT_TRUE(FileExists(path.c_str()));
  }
  // The end of the block closed the file, and that removed it. The second TempFile shows that an
  // explicit Close removes it as well.
  EXPECT_FALSE(FileExists(path.c_str()));
  TempFile closed;
  path = closed.GetPath().c_str();
  ASSERT_TRUE(closed.Close().Ok());
  EXPECT_FALSE(FileExists(path.c_str()));
  EXPECT_EQ(File::OpenCount(), 0);
}

TEST(File, ValidFileNames) {
  EXPECT_EQ(ValidFileName("a/b:c", '_'), "a_b_c");
  // Ten characters are replaced one for one: the nine that Windows forbids in names and also the
  // dot.
  EXPECT_EQ(ValidFileName("\\/:*?\"<>|.ok", '-'), "----------ok");
  EXPECT_EQ(ValidFileName("", '_'), "");
}

TEST(DirList, SortedCaseInsensitivelyAndFiltered) {
  std::string dir = testenv::NewDir("list");
  // The accented name as the system stores it (UTF-8); the listing gives it in 1252.
  for (const char* name : {"beta.puz", "Alpha.PUZ", "\xC3\x89t\xC3\xA9.puz", "zeta.puz",
                           "gamma.sav", "a.puz.bak", "noext"}) {
    testenv::WriteText(dir + "/" + name, "");
  }
  // This folder matches "*.puz" by name but must not appear when files are listed.
  testenv::NewDir("list/Folder.puz");
  testenv::NewDir("list/another");
  // Joins the names in the order Next gives them, so one comparison checks both the filter and the
  // sorting.
  auto list = [&](const char* pattern, DirList::Kind kind) {
    std::string names;
    DirList d(dir.c_str(), pattern, kind);
    while (d.Next()) names += std::string(d.Name()) + " ";
    return names;
  };
  // Capital and small letters sort together; letters with accents come after Z, by their code.
  EXPECT_EQ(list("*.puz", DirList::kFiles), "Alpha.PUZ beta.puz zeta.puz \xC9t\xE9.puz ");
  // "*.*" takes in names without a dot as well, such as noext.
  EXPECT_EQ(list("*.*", DirList::kFiles),
            "a.puz.bak Alpha.PUZ beta.puz gamma.sav noext zeta.puz \xC9t\xE9.puz ");
  EXPECT_EQ(list("*", DirList::kFolders), "another Folder.puz ");
  EXPECT_EQ(list("?eta.*", DirList::kFiles), "beta.puz zeta.puz ");

  DirList d(dir.c_str(), "gamma*", DirList::kFiles);
  ASSERT_TRUE(d.Next());
  EXPECT_EQ(std::string(d.FullPath()), dir + "/gamma.sav");
  EXPECT_FALSE(d.Next());
  // Asking again after the end still gives false, and the name is then empty instead of that of
  // the last entry.
  EXPECT_FALSE(d.Next());
  EXPECT_TRUE(d.Name().IsEmpty());
  // A missing folder behaves like an empty one.
  DirList none((dir + "/missing").c_str(), "*", DirList::kFiles);
  EXPECT_FALSE(none.Next());
}

TEST(DirList, PatternMatching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"photo.JPG", "*.jpg", true},
      {"photo.jpeg", "*.jpg", false},
      {"a", "?", true},
      {"", "?", false},
      {"ab", "*b*", true},
      {"abab", "*ab", true},
      {"abc", "a*c*d", false},
      {"x.y.z", "*.z", true},
      {"noext", "*.*", true},
      {"\xE9t\xE9", "\xC9*", true},
      {"anything", "", true},
      {"aXbXc", "a*b*c", true},
  };
  for (const auto& c : cases) {
    // The pattern must cover the whole name, and case is ignored for accented letters too: \xE9
    // matches \xC9. In "abab" against "*ab" the star cannot settle for the first "ab", since two
    // letters would remain, so the match has to be tried again further on. An empty pattern
    // accepts any name.
    EXPECT_EQ(DirList::Matches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

}  // namespace
