#include "app/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/inifile.h"
#include "foundation/path.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from an empty user folder with the settings store opened on it.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = testenv::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("QVDL_HOME", home_.c_str(), 1);
    Status st = Path::ResolveUserFolder(nullptr);
    ASSERT_TRUE(st.Ok()) << st.Take();
    Settings().Open("Qvdl", false);
    Settings().SetSection("Main");
    testenv::ClearErrorBoxes();
    g_gameOptions = 0;
  }

  std::string Ini() { return testenv::ReadText(home_ + "/Qvdl.ini"); }

  std::string home_;
  StartupReport report_;
};

// The command line of a run given these arguments.
CommandLine Args(std::initializer_list<std::string> args) {
  std::vector<const char*> argv = {"quorvandil"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

bool Mentions(const StartupReport& r, const char* text) {
  for (const VString& u : r.unavailable)
    if (std::string(u.c_str()).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(Startup, FirstStartPutsTheSamplesOnTheShelfAndEndsInOrder) {
  EXPECT_EQ(RunStartup(Args({}), report_), 0);
  EXPECT_TRUE(report_.first_run);
  EXPECT_FALSE(report_.abnormal_end);
  EXPECT_GE(report_.samples_copied, 1);
  EXPECT_TRUE(fs::exists(home_ + "/ladybird.puz"));
  EXPECT_STREQ(report_.shelf_folder, home_.c_str());
  std::string ini = Ini();
  EXPECT_NE(ini.find("WelcomeDone300=Yes"), std::string::npos) << ini;
  EXPECT_NE(ini.find("AbEnd=0"), std::string::npos) << ini;
  EXPECT_TRUE(report_.shelf) << "a blank command line goes to the shelf";
  EXPECT_TRUE(report_.open.IsEmpty());

  // The second start is no first run and copies nothing again.
  StartupReport second;
  EXPECT_EQ(RunStartup(Args({}), second), 0);
  EXPECT_FALSE(second.first_run);
  EXPECT_EQ(second.samples_copied, 0);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(Startup, AbnormalEndOfThePreviousRunIsSeen) {
  Settings().Set("AbEnd", "1");
  EXPECT_EQ(RunStartup(Args({}), report_), 0);
  EXPECT_TRUE(report_.abnormal_end);
  EXPECT_EQ(g_abEndFlags, 0xFFFFu);
  EXPECT_STREQ(Settings().Get("AbEnd"), "0");
}

TEST_F(Startup, LanguageAndSwitches) {
  Settings().Set("lang", "cat");
  Settings().Set("NoThreads", "1");
  EXPECT_EQ(RunStartup(Args({"/sfxv:2.1", "/other"}), report_), 0);
  EXPECT_STREQ(report_.language, "cat");
  EXPECT_STREQ(report_.preference_list, "cat,eng,cas,,deu,fra,ita");
  EXPECT_STREQ(report_.sfx_tag, "2.1");
  EXPECT_TRUE(g_gameOptions & 0x8000);

  // A blank key takes the locale's language.
  Settings().Set("lang", "   ");
  // (Restored at the end: the later tests start in the language the environment gives.)
  testenv::EnvVar lc_all("LC_ALL", nullptr), lc_messages("LC_MESSAGES", nullptr);
  testenv::EnvVar lang("LANG", "es_ES.UTF-8");
  StartupReport from_locale;
  EXPECT_EQ(RunStartup(Args({}), from_locale), 0);
  EXPECT_STREQ(from_locale.language, "cas");

  // "/lang:" counts only together with "@instalprogman", whose mode ends the run.
  StartupReport install;
  EXPECT_EQ(RunStartup(Args({"@instalprogman", "/lang:fra"}), install), 0);
  EXPECT_STREQ(install.language, "fra");
  EXPECT_TRUE(Mentions(install, "@instalprogman"));
}

TEST_F(Startup, FileOnTheCommandLine) {
  fs::copy_file(std::string(QV_FIXTURES) + "/puzzle/full.puz", home_ + "/my cat.puz");
  EXPECT_EQ(RunStartup(Args({home_ + "/my cat.puz"}), report_), 0);
  EXPECT_STREQ(report_.file, (home_ + "/my cat.puz").c_str());
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  EXPECT_TRUE(Mentions(report_, "read")) << "the puzzle's header was read";

  // Names as the system gives them: any UTF-8, a mode word inside a name, quotes and blanks.
  for (const char* name : {"/\xE4\xB8\xAD\xE6\x96\x87.puz", "/gift@remove.puz", "/\"a\" b .puz"}) {
    fs::copy_file(std::string(QV_FIXTURES) + "/puzzle/full.puz", home_ + name);
    StartupReport r;
    EXPECT_EQ(RunStartup(Args({home_ + name}), r), 0) << name;
    EXPECT_TRUE(Mentions(r, "read")) << name;
    EXPECT_TRUE(testenv::ErrorBoxes().empty()) << testenv::ErrorBoxes().front();
  }

  struct Case {
    const char* name;
    const char* box;  // expected in the error box
  } cases[] = {
      {"/missing.puz", "missing.puz"},
      {"/notes.txt", "notes.txt"},
      {"/folder.sav", "not a puzzle file"},  // a folder is no saved game, and it is there
  };
  testenv::WriteText(home_ + "/notes.txt", "hello");
  fs::create_directory(home_ + "/folder.sav");
  for (const Case& c : cases) {
    testenv::ClearErrorBoxes();
    StartupReport r;
    EXPECT_EQ(RunStartup(Args({home_ + c.name}), r), 0) << c.name;
    ASSERT_EQ(testenv::ErrorBoxes().size(), 1u) << c.name;
    EXPECT_NE(testenv::ErrorBoxes()[0].find(c.box), std::string::npos) << testenv::ErrorBoxes()[0];
  }
}
