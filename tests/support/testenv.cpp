/*
 * Gives a test process its own temporary home and records the texts of the error box. The first
 * call of HomeDir() does the whole set-up, environment variables and recorder included, so it has
 * to come before code that depends on them. The recorded texts stay in one process-wide list until
 * they are cleared. The other helpers handle test files and environment variables.
 */
#include "support/testenv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/errorbox.h"

namespace testenv {
namespace {

std::vector<std::string> g_boxes;

void Record(const char* text) {
  g_boxes.emplace_back(text);
}

std::string MakeHome() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest.XXXXXX").string();
  // mkdtemp writes the final name over the X's, so tmpl holds the real path afterwards.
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

const std::vector<std::string>& ErrorBoxes() {
  return g_boxes;
}
void ClearErrorBoxes() {
  g_boxes.clear();
}

std::string SharedPicture(const char* name) {
  return std::string(QV_SOURCE_DIR) + "/../shared/pictures/" + name;
}

bool HaveSharedPictures() {
  return std::filesystem::exists(SharedPicture("LadyBird.jpg"));
}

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

void WriteSilentWave(const std::string& path, int ms) {
  // 8000 samples of 2 bytes a second make 16 bytes per millisecond, so 100 ms need 1600.
  const uint32_t data = static_cast<uint32_t>(ms) * 16;
  auto le = [](std::ofstream& f, uint32_t v, int n) {
    for (int i = 0; i < n; i++) f.put(static_cast<char>(v >> (8 * i)));
  };
  std::ofstream f(path, std::ios::binary);
  f.write("RIFF", 4);
  // 36 is what follows this field before the samples: 4 + 24 + 8 bytes.
  le(f, 36 + data, 4);
  f.write("WAVEfmt ", 8);
  le(f, 16, 4);     // format chunk size
  le(f, 1, 2);      // PCM
  le(f, 1, 2);      // mono
  le(f, 8000, 4);   // samples per second
  le(f, 16000, 4);  // bytes per second
  le(f, 2, 2);      // block size
  le(f, 16, 2);     // bits per sample
  f.write("data", 4);
  le(f, data, 4);
  for (uint32_t i = 0; i < data; i++) f.put(0);
}

EnvVar::EnvVar(const char* name, const char* value) : name_(name) {
  // had_ tells a variable that was empty from one that was unset, so the destructor can restore
  // either state.
  if (const char* old = std::getenv(name)) old_ = old, had_ = true;
  value ? setenv(name, value, 1) : unsetenv(name);
}

EnvVar::~EnvVar() {
  had_ ? setenv(name_.c_str(), old_.c_str(), 1) : unsetenv(name_.c_str());
}

}  // namespace testenv
