#include "foundation/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "foundation/file.h"
#include "foundation/filetest_support.h"
#include "support/testenv.h"

namespace {

using filetest::EnvVar;

TEST(Path, ParseSplitsAndBuildJoins) {
  Path p("/Games/Puzzle/prog.exe");
  EXPECT_EQ(p.Drive(), "");
  EXPECT_EQ(p.Folder(), "/Games/Puzzle");
  EXPECT_EQ(p.Name(), "prog");
  EXPECT_EQ(p.Extension(), "exe");
  EXPECT_EQ(p.Build(Path::kFolderOfFile), "/Games/Puzzle");
  EXPECT_EQ(p.Build(), "/Games/Puzzle/prog.exe");
  EXPECT_EQ(p.NameWithExtension(), "prog.exe");
  EXPECT_EQ(p.Build(Path::kExtension), "exe");
  EXPECT_EQ(p.Build(Path::kFolder | Path::kExtension), "/Games/Puzzleexe");

  // Every path comes back whole from Build, with or without folder, dot or extension.
  struct Case {
    const char* full;
    const char* folder;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/prog", "/", "prog", ""},
      {"relative/x.txt", "relative", "x", "txt"},
      {"./a/b.c.d", "./a", "b.c", "d"},
      {"file.puz", "", "file", "puz"},
      {"/home/u/.hidden", "/home/u", ".hidden", ""},
      {"/home/u/.config.ini", "/home/u", ".config", "ini"},
      {"/x/name.", "/x", "name", ""},
  };
  for (const auto& c : cases) {
    Path q(c.full);
    EXPECT_EQ(q.Folder(), c.folder) << c.full;
    EXPECT_EQ(q.Name(), c.name) << c.full;
    EXPECT_EQ(q.Extension(), c.extension) << c.full;
    std::string want = c.full;
    if (want.back() == '.') want.pop_back();  // an empty extension has no dot
    EXPECT_EQ(std::string(q.Build()), want) << c.full;
  }
  // Redundant separators go; a blank text empties every part.
  EXPECT_EQ(Path("/a//b.txt").Folder(), "/a");
  p.Parse("   ");
  EXPECT_EQ(p.Build(), "");
}

TEST(Path, SettingParts) {
  Path p;
  p.SetFolder("Games/");
  EXPECT_EQ(p.Folder(), "/Games");
  p.SetFolder("./data//");
  EXPECT_EQ(p.Folder(), "./data");
  p.SetFolder("/");
  EXPECT_EQ(p.Folder(), "/");
  p.SetName("report.txt", true);
  EXPECT_EQ(p.Name(), "report");
  EXPECT_EQ(p.Extension(), "txt");
  EXPECT_EQ(p.Build(), "/report.txt");
  p.SetName("report.txt", false);
  EXPECT_EQ(p.Name(), "report.txt");
  EXPECT_EQ(p.Extension(), "txt");
  p.SetName("plain", true);  // a split name without a dot has no extension
  EXPECT_EQ(p.Extension(), "");
  p.SetExtension(".ini");
  EXPECT_EQ(p.Extension(), "ini");
  p.SetFolder("");
  EXPECT_EQ(p.Build(), "plain.ini");
}

// The user folder: QVDL_HOME; else the program folder holding a writable Qvdl.ini; else the
// data folder of the XDG rules, created when missing.
TEST(Path, UserFolderChoice) {
  const VString saved_program = Path::ProgramFile();
  std::string prog_dir = testenv::NewDir("install");
  Path::SetProgramFile((prog_dir + "/quorvandil").c_str());
  std::string data = testenv::NewDir("xdg");
  bool created = true;

  {
    EnvVar home("QVDL_HOME", (testenv::HomeDir() + "/fresh/home/").c_str());
    ASSERT_TRUE(Path::ResolveUserFolder(&created).Ok());
    EXPECT_TRUE(created);
    EXPECT_EQ(std::string(Path::UserFolder()), testenv::HomeDir() + "/fresh/home");
    ASSERT_TRUE(Path::ResolveUserFolder(&created).Ok());
    EXPECT_FALSE(created);
  }
  EnvVar no_home("QVDL_HOME", nullptr);
  EnvVar xdg("XDG_DATA_HOME", data.c_str());
  ASSERT_TRUE(Path::ResolveUserFolder(&created).Ok());
  EXPECT_TRUE(created);
  EXPECT_EQ(std::string(Path::UserFolder()), data + "/quorvandil");

  // A portable installation: the settings beside the program.
  testenv::WriteText(prog_dir + "/Qvdl.ini", "[Main]\n");
  ASSERT_TRUE(Path::ResolveUserFolder(&created).Ok());
  EXPECT_FALSE(created);
  EXPECT_EQ(std::string(Path::UserFolder()), prog_dir);

  // Without XDG_DATA_HOME (or with a relative one, which does not count): under HOME.
  std::remove((prog_dir + "/Qvdl.ini").c_str());
  EnvVar relative("XDG_DATA_HOME", "relative/data");
  EnvVar home("HOME", data.c_str());
  ASSERT_TRUE(Path::ResolveUserFolder(&created).Ok());
  EXPECT_TRUE(created);
  EXPECT_EQ(std::string(Path::UserFolder()), data + "/.local/share/quorvandil");

  // A folder that cannot be made is a status, not a crash.
  testenv::WriteText(data + "/blocker", "");
  setenv("QVDL_HOME", (data + "/blocker/home").c_str(), 1);
  Status st = Path::ResolveUserFolder(&created);
  EXPECT_EQ(st.Code(), kErrPathNotFound);
  st.Take();

  Path::SetProgramFile(saved_program);
  setenv("QVDL_HOME", testenv::HomeDir().c_str(), 1);
  ASSERT_TRUE(Path::ResolveUserFolder(nullptr).Ok());
}

// An installed program finds its data in PREFIX/share/quorvandil beside PREFIX/bin; anywhere
// else (a build tree, a portable copy, a bin folder without the shared data) the data lies
// beside the executable.
TEST(Path, DataFolderBesideOrUnderShare) {
  const VString saved_program = Path::ProgramFile();
  const std::string root = testenv::NewDir("layout");
  for (const char* dir : {"/usr/bin", "/usr/share/quorvandil", "/lonely/bin", "/build/bin",
                          "/build/share", "/portable"})
    ASSERT_TRUE(MakeFolders((root + dir).c_str()).Ok());
  struct Case {
    const char* program;
    const char* data;
  } cases[] = {
      {"/usr/bin/quorvandil", "/usr/share/quorvandil"},
      {"/lonely/bin/quorvandil", "/lonely/bin"},
      {"/build/bin/quorvandil", "/build/bin"},  // share/ without quorvandil/ in it
      {"/portable/quorvandil", "/portable"},
  };
  for (const Case& c : cases) {
    Path::SetProgramFile((root + c.program).c_str());
    EXPECT_EQ(std::string(Path::DataFolder()), root + c.data) << c.program;
  }
  Path::SetProgramFile(saved_program);
}

TEST(Path, ProgramFileIsTheRunningExecutable) {
  std::string exe(Path::ProgramFile());
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_foundation");
  EXPECT_EQ(std::string(Path::ProgramFolder()), exe.substr(0, exe.rfind('/')));
  EXPECT_FALSE(Path(Path::ProgramFile()).IsOnCd());
}

}  // namespace
