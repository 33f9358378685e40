// Command 1174's home page: the address kept in the settings, by default the README beside the
// program, handed to the desktop's opener; a failed hand-off is reported.
#include "app/homepage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

namespace {

TEST(HomePage, TheSettingOrTheReadmeGoesToTheOpener) {
  const std::string home = testenv::NewDir("homepage");
  Settings().Open((home + "/Qvdl.ini").c_str(), false);
  auto backend = std::make_unique<wm::HeadlessBackend>(800, 600);
  wm::HeadlessBackend* hb = backend.get();
  App app(std::make_unique<wm::WindowSystem>(std::move(backend)));

  std::string readme = Path::ProgramFolder().c_str();
  if (readme.back() != '/') readme += '/';
  readme += "README.md";
  struct Case {
    const char* setting;
    std::string opened;
  } cases[] = {
      {"", readme},
      {"   ", readme},
      {"https://example.org/quorvandil", "https://example.org/quorvandil"},
      {" /usr/share/doc/quorvandil/index.html ", "/usr/share/doc/quorvandil/index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Settings().Set("Main", "HomePage", c.setting);
    EXPECT_EQ(std::string(HomePageAddress().c_str()), c.opened);
    const size_t before = hb->ShellOpens().size();
    Status st = OpenHomePage();
    EXPECT_TRUE(st.Ok());
    ASSERT_EQ(hb->ShellOpens().size(), before + 1);
    EXPECT_EQ(hb->ShellOpens().back(), c.opened);
  }
  // The README is really there for the opener to show.
  Settings().Set("Main", "HomePage", "");
  EXPECT_TRUE(FileExists((std::string(QV_BIN_DIR) + "/README.md").c_str()));

  hb->SetHandOffAnswer(plat::HandOff::kMissing);
  Status st = OpenHomePage();
  EXPECT_EQ(st.Take(), kErrFileNotFound);
}

}  // namespace
