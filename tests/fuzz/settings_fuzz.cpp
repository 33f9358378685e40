// Any bytes as a settings file: reading and rewriting keys must never crash or lose the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/errorbox.h"
#include "foundation/inifile.h"
#include "fuzzfile.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  FuzzFile file("fuzz.ini", data, size);
  if (!file.Ok()) return 0;
  const std::string& path = file.Path();
  IniFile ini(path.c_str(), true);
  (void)ini.Get("Main", "lang");
  (void)ini.GetNumber("Main", "AbEnd");
  ini.Set("Main", "AbEnd", "1");
  ini.Set("load", "level", nullptr);
  ini.Set("qvg", nullptr, nullptr);
  return 0;
}
