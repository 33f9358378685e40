#pragma once

#include <string>
#include <vector>

// Shared helpers of every test executable.
namespace testenv {

// The fresh temporary folder this test process runs in; QVDL_HOME points at it.
const std::string& HomeDir();
// A new empty folder under HomeDir().
std::string NewDir(const char* name);

// Every text shown in the error box since the last call of ClearErrorBoxes().
const std::vector<std::string>& ErrorBoxes();
void ClearErrorBoxes();

// Whether the shared test photographs (../shared/pictures beside the repository) are there;
// tests that need them skip when a clone stands alone.
bool HaveSharedPictures();
// The path of one of the shared photographs.
std::string SharedPicture(const char* name);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// A silent mono 16-bit wave file of ms milliseconds at 8 kHz.
void WriteSilentWave(const std::string& path, int ms);

// Sets (or, with nullptr, unsets) an environment variable for the length of a scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value);
  ~EnvVar();
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace testenv
