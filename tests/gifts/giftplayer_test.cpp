/*
 * Checks how the gift player finds its test switch among the program's arguments and how it
 * answers in test mode. The answer travels through a settings file: the test writes a question
 * mark under the key "test", runs the self test on a folder, and reads the same key back. The exit
 * code has to agree with that answer.
 */
#include "app/giftplayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/inifile.h"
#include "framework/dictionarycompiler.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

TEST(GiftPlayer, TheTestSwitchComesInEitherForm) {
  struct Case {
    // Laid out as main receives them, with the program's name first. The path may be joined to the
    // switch or be the next argument; a switch with no path after it gives an empty text.
    std::vector<const char*> args;
    const char* settings;
  } cases[] = {
      {{"_qvg", "/test:/tmp/a b/s.ini"}, "/tmp/a b/s.ini"},
      {{"_qvg", " /test:/tmp/s.ini"}, "/tmp/s.ini"},  // with the blank that led it
      {{"_qvg", "/test:", "/tmp/s.ini"}, "/tmp/s.ini"},
      {{"_qvg", "other", "/test:/x"}, "/x"},
      {{"_qvg"}, ""},
      {{"_qvg", "/test:"}, ""},
      {{"_qvg", "/testing"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GiftTestSettings(static_cast<int>(c.args.size()), c.args.data()).c_str(),
                 c.settings)
        << c.args.back();
  }
}

TEST(GiftPlayer, TheTestModeAnswersOkOnlyWhenTheGiftCanBePlayed) {
  DictionaryCompiler compiler;
  ASSERT_TRUE(compiler.Parse("eng.txt",
                             testenv::ReadText(std::string(QV_SOURCE_DIR) + "/data/lang/eng.txt")));
  // Compiled once from the source word list and written into each folder that should have a
  // dictionary.
  const std::vector<uint8_t> dix = compiler.FileBytes({});
  struct Case {
    const char* what;
    bool dictionary;
    const char* puzzle;  // the fixture that lies there as the gift puzzle, or none
    const char* answer_begins;
  } cases[] = {
      {"everything there", true, "written-gift.puz", "OK"},
      {"no puzzle", true, nullptr, "puzzle: "},
      {"a damaged puzzle", true, "trunc-title.puz", "puzzle: "},
      {"not a puzzle", true, "bad-signature.puz", "puzzle: "},
      {"no dictionary", false, "written-gift.puz", "dictionary: "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so the dictionary or puzzle of an earlier one cannot stand in
    // for a missing file.
    const std::string dir = testenv::NewDir(("player" + std::to_string(++n)).c_str());
    if (c.dictionary) testenv::WriteText(dir + "/QV40eng.dix", std::string(dix.begin(), dix.end()));
    if (c.puzzle)
      fs::copy_file(std::string(QV_FIXTURES) + "/puzzle/" + c.puzzle, dir + "/##qvgift.puz");
    const std::string settings = dir + "/test.ini";
    testenv::WriteText(settings, "[qvg]\ntest=?\n");
    const int code = RunGiftSelfTest(dir.c_str(), settings.c_str());
    IniFile ini(settings.c_str(), true);
    const std::string answer = ini.Get("qvg", "test").c_str();
    // Only the beginning is compared: a failure names the part at fault, and the reason after it
    // is free to change.
    EXPECT_EQ(answer.rfind(c.answer_begins, 0), 0u) << answer;
    EXPECT_EQ(code == 0, std::string(c.answer_begins) == "OK");
  }
}
