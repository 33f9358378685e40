/*
 * Chooses the home page's address, the trimmed setting or else the README in the data folder, and
 * opens it through the application object.
 */
#include "app/homepage.h"

#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"

namespace {

constexpr const char* kHomePageKey = "HomePage";
constexpr const char* kReadme = "README.md";

}  // namespace

VString HomePageAddress() {
  // A setting that holds nothing but blanks counts as not set.
  VString address = Settings().Get("Main", kHomePageKey);
  address.Trim();
  if (!address.IsBlank()) return address;
  VString readme = Path::DataFolder();
  readme.AppendSeparatorOnce('/');
  readme.Append(kReadme);
  return readme;
}

Status OpenHomePage() {
  App* app = App::Get();
  // Opening needs a running App; without one the caller gets kErrSystem.
  if (app == nullptr) return Status(kErrSystem, "no application");
  return app->ShellOpen(HomePageAddress().c_str());
}
