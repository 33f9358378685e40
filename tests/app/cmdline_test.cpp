/*
 * Pins down how start-up input is read: arguments become a mode, a file, a language and a tag, and
 * file names become kinds of file. The first four tests each loop over a local table of cases, so
 * a new rule is covered by adding a row. The checks are EXPECTs that print the row's input, so one
 * failing row does not hide the rows after it. The tests share no state and can run in any order.
 */
#include "app/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/puzzlefile.h"

// The number is the major version times 100 plus a two-digit minor part, whose last zero is
// dropped: 410 splits into 4 and 10 and gives "4.1", while 401 keeps its inner zero as "4.01". One
// digit stays after the point, so 300 is "3.0".
TEST(CommandLine, VersionText) {
  struct Case {
    int version;
    const char* text;
  } cases[] = {{410, "4.1"},  {415, "4.15"}, {420, "4.2"},
               {302, "3.02"}, {300, "3.0"},  {401, "4.01"}};
  for (const Case& c : cases) EXPECT_STREQ(VersionText(c.version), c.text) << c.version;
}

// The arguments one by one, as the system hands them over: a mode word only as a whole
// argument, switches only at an argument's start, the first other argument the file exactly.
TEST(CommandLine, ArgumentVector) {
  struct Case {
    std::vector<const char*> args;
    StartMode mode;
    // Expected in Windows-1252, though the arguments come in as UTF-8. A character without a place
    // there is spelled byte by byte, each as 0x81 and two hex digits: E4 B8 AD becomes 81 "E4" 81
    // "B8" 81 "AD".
    const char* file;
    // Three-letter codes are taken, so "/lang:fra" gives "fra" and "/lang:fr" leaves this empty.
    const char* language;
    const char* sfx;
  } cases[] = {
      {{}, StartMode::kNormal, "", "", ""},
      {{"/home/ann/my puzzles/cat.puz"},
       StartMode::kNormal,
       "/home/ann/my puzzles/cat.puz",
       "",
       ""},
      {{"/x/a\"b\".puz"}, StartMode::kNormal, "/x/a\"b\".puz", "", ""},  // quotes are kept
      {{"  /x/y.sav  "}, StartMode::kNormal, "  /x/y.sav  ", "", ""},    // and blanks
      {{"/x/gift@remove.puz"}, StartMode::kNormal, "/x/gift@remove.puz", "", ""},
      {{"@remove"}, StartMode::kRemove, "", "", ""},
      {{"@setup"}, StartMode::kSetup, "", "", ""},
      {{"x", "@instalprogman", "/lang:fra"}, StartMode::kInstallProgMan, "x", "fra", ""},
      {{"@instalgift", "@setup"}, StartMode::kSetup, "", "", ""},  // @setup is tested first
      {{"@instalpack", "pack1"}, StartMode::kInstallPack, "pack1", "", ""},
      {{"@wwwqv"}, StartMode::kWebPage, "", "", ""},
      {{"@SETUP"}, StartMode::kNormal, "@SETUP", "", ""},  // mode words are case-sensitive
      {{"@setupx"}, StartMode::kNormal, "@setupx", "", ""},
      {{"x.puz", "/sfxv:2.1", "/other"}, StartMode::kNormal, "x.puz", "", "2.1"},
      {{"/sfxv:beta version"}, StartMode::kNormal, "", "", "beta version"},
      {{"/lang:fr"}, StartMode::kNormal, "", "", ""},
      {{"a.puz", "b.puz"}, StartMode::kNormal, "a.puz", "", ""},
      {{"/x/caf\xC3\xA9.puz"}, StartMode::kNormal, "/x/caf\xE9.puz", "", ""},  // in 1252
      {{"/x/\xE4\xB8\xAD.puz"},
       StartMode::kNormal,
       "/x/\x81"
       "E4\x81"
       "B8\x81"
       "AD.puz",
       "",
       ""},
  };
  for (const Case& c : cases) {
    // As in main, the first entry is the program's own name; the parser must pass over it and not
    // report it as the file.
    std::vector<const char*> argv = {"quorvandil"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine line = ParseArguments(static_cast<int>(argv.size()), argv.data());
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.mode, c.mode) << name;
    EXPECT_STREQ(line.file, c.file) << name;
    EXPECT_STREQ(line.language, c.language) << name;
    EXPECT_STREQ(line.sfx_tag, c.sfx) << name;
  }
  // The way back from a mode to its word must give what the parser accepts for that mode.
  EXPECT_STREQ(ModeSwitch(StartMode::kRemove), "@remove");
}

// Only the end of the last path part counts, in any letter case: "/a.puz/b" has its point in the
// folder and stays unknown. Pictures have no kind of their own and are told apart by the second
// function.
TEST(CommandLine, KindsOfFiles) {
  struct Case {
    const char* name;
    FileKind kind;
    bool picture;
  } cases[] = {
      {"/a/b.puz", FileKind::kPuzzle, false},         {"/a/b.PUZ", FileKind::kPuzzle, false},
      {"/a/b.QvdlPuzzle", FileKind::kPuzzle, false},  {"/a/b.sav", FileKind::kSavedGame, false},
      {"/a/b.qvdlsave", FileKind::kSavedGame, false}, {"/a/b.txt", FileKind::kUnknown, false},
      {"/a.puz/b", FileKind::kUnknown, false},        {"/a/b.jpeg", FileKind::kUnknown, true},
      {"/a/b.JFIF", FileKind::kUnknown, true},        {"/a/b.gif", FileKind::kUnknown, true},
      {"/a/b.png", FileKind::kUnknown, true},         {"/a/b.Tiff", FileKind::kUnknown, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindByExtension(c.name), c.kind) << c.name;
    EXPECT_EQ(IsPictureName(c.name), c.picture) << c.name;
  }
}

TEST(CommandLine, LooseNamesGetTheirPoint) {
  struct Case {
    const char* name;
    FileKind kind;
    const char* fixed;
  } cases[] = {
      {"cat_QvdlPuzzle", FileKind::kPuzzle, "cat.QvdlPuzzle"},
      {"cat.puz", FileKind::kPuzzle, "cat.puz"},
      {"game-QvdlSave", FileKind::kSavedGame, "game.QvdlSave"},
      {"cat~puz", FileKind::kPuzzle, "cat.puz"},
      {"puz", FileKind::kUnknown, "puz"},  // nothing before the word to replace
      {"cat.jpg", FileKind::kUnknown, "cat.jpg"},
  };
  for (const Case& c : cases) {
    // A copy of its own, because KindByLooseName rewrites the name in place; the check of the
    // fixed text has to follow the call.
    VString name(c.name);
    EXPECT_EQ(KindByLooseName(name), c.kind) << c.name;
    EXPECT_STREQ(name, c.fixed) << c.name;
  }
}

TEST(CommandLine, LanguageChoice) {
  EXPECT_STREQ(ChooseLanguage("cat", "eng"), "cat");
  EXPECT_STREQ(ChooseLanguage("   ", "cas"), "cas");  // a blank key falls back to the locale
  EXPECT_STREQ(ChooseLanguage("", nullptr), "eng");
  // The chosen language comes first, then the fixed order eng, cas, cat, deu, fra, ita with the
  // chosen one's place left empty. That explains the two commas in a row: for "deu" the gap falls
  // between cat and fra, for "eng" right after the first entry.
  EXPECT_STREQ(LanguagePreferenceList("deu"), "deu,eng,cas,cat,,fra,ita");
  EXPECT_STREQ(LanguagePreferenceList("cat"), "cat,eng,cas,,deu,fra,ita");
  EXPECT_STREQ(LanguagePreferenceList("eng"), "eng,,cas,cat,deu,fra,ita");
}
