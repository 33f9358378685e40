// Any bytes as a settings file: reading and rewriting keys must never crash or lose the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/errorbox.h"
#include "foundation/inifile.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  static const std::string path = "/tmp/qv_settings_fuzz_" + std::to_string(getpid()) + ".ini";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  IniFile ini(path.c_str(), true);
  (void)ini.Get("Main", "lang");
  (void)ini.GetNumber("Main", "AbEnd");
  ini.Set("Main", "AbEnd", "1");
  ini.Set("load", "level", nullptr);
  ini.Set("qvg", nullptr, nullptr);
  std::remove(path.c_str());
  return 0;
}
