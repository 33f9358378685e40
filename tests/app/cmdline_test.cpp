#include "app/cmdline.h"

#include <gtest/gtest.h>

#include "puzzle/puzzlefile.h"

TEST(CommandLine, VersionText) {
  struct Case {
    int version;
    const char* text;
  } cases[] = {{410, "4.1"},  {415, "4.15"}, {420, "4.2"},
               {302, "3.02"}, {300, "3.0"},  {401, "4.01"}};
  for (const Case& c : cases) EXPECT_STREQ(VersionText(c.version), c.text) << c.version;
}

TEST(CommandLine, ModesAreFoundInTheirOrder) {
  struct Case {
    const char* line;
    StartMode mode;
  } cases[] = {
      {"", StartMode::kNormal},
      {"\"C:/a b/x.puz\"", StartMode::kNormal},
      {"@setup", StartMode::kSetup},
      {"x @instalprogman /lang:fra", StartMode::kInstallProgMan},
      {"@instalgift @setup", StartMode::kSetup},  // @setup is tested first
      {"@instalpack pack1", StartMode::kInstallPack},
      {"@instalfiles /tmp", StartMode::kInstallFiles},
      {"@remove", StartMode::kRemove},
      {"@wwwqv", StartMode::kWebPage},
      {"@SETUP", StartMode::kNormal},  // switches are case-sensitive
  };
  for (const Case& c : cases) EXPECT_EQ(DetectMode(c.line), c.mode) << c.line;
}

TEST(CommandLine, SwitchValues) {
  EXPECT_STREQ(SelfExtractorTag("x.puz /sfxv:2.1 /other"), "2.1");
  EXPECT_STREQ(SelfExtractorTag("/sfxv:beta"), "beta");
  EXPECT_STREQ(SelfExtractorTag("x.puz"), "");
  EXPECT_STREQ(LanguageSwitch("@instalprogman /lang:fra"), "fra");
  EXPECT_STREQ(LanguageSwitch("/lang:fr"), "");
}

TEST(CommandLine, FileName) {
  struct Case {
    const char* line;
    const char* file;
  } cases[] = {
      {"", ""},
      {"    ", ""},
      {"\"/home/ann/my puzzles/cat.puz\"", "/home/ann/my puzzles/cat.puz"},
      {"\"/x/a\"b\".puz\"", "/x/ab.puz"},  // quotes inside the name go as well
      {" \t\x01/x/y.sav", "/x/y.sav"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FileFromCommandLine(c.line), c.file) << c.line;
}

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
    VString name(c.name);
    EXPECT_EQ(KindByLooseName(name), c.kind) << c.name;
    EXPECT_STREQ(name, c.fixed) << c.name;
  }
}

TEST(CommandLine, LanguageChoice) {
  EXPECT_STREQ(ChooseLanguage("cat", "eng"), "cat");
  EXPECT_STREQ(ChooseLanguage("   ", "cas"), "cas");  // a blank key falls back to the locale
  EXPECT_STREQ(ChooseLanguage("", nullptr), "eng");
  EXPECT_STREQ(LanguagePreferenceList("deu"), "deu,eng,cas,cat,,fra,ita");
  EXPECT_STREQ(LanguagePreferenceList("cat"), "cat,eng,cas,,deu,fra,ita");
  EXPECT_STREQ(LanguagePreferenceList("eng"), "eng,,cas,cat,deu,fra,ita");
}

TEST(CommandLine, JoinArgumentsQuotesBlanks) {
  const char* argv[] = {"quorvandil", "/my puzzles/a.puz", "/sfxv:2.1"};
  EXPECT_STREQ(JoinArguments(3, argv), "\"/my puzzles/a.puz\" /sfxv:2.1");
}
