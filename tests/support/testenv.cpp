#include "support/testenv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/errorbox.h"

namespace testenv {
namespace {

std::vector<std::string> g_boxes;

void Record(const char* text) { g_boxes.emplace_back(text); }

std::string MakeHome() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  setenv("QVDL_HOME", tmpl.c_str(), 1);
  setenv("QVDL_BACKEND", "headless", 1);
  SetErrorBoxHandler(Record);
  return tmpl;
}

}  // namespace

const std::string& HomeDir() {
  static const std::string home = MakeHome();
  return home;
}

std::string NewDir(const char* name) {
  std::string dir = HomeDir() + "/" + name;
  std::filesystem::create_directories(dir);
  return dir;
}

const std::vector<std::string>& ErrorBoxes() { return g_boxes; }
void ClearErrorBoxes() { g_boxes.clear(); }

std::string SharedPicture(const char* name) {
  return std::string(QV_SOURCE_DIR) + "/../shared/pictures/" + name;
}

bool HaveSharedPictures() { return std::filesystem::exists(SharedPicture("LadyBird.jpg")); }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace testenv
