// cutview: cuts a plain grid and writes the cut as text, one record per line.
//
//   cutview --dump --width W --height H --columns C --rows R --style S --seed N
//           [--norotate] [--maker V]
//
// --maker cuts as a saved game made with that maker version is rebuilt: the rotation draws are
// replayed and the rotations themselves (which the saved game holds) are shown as 0.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cutting/cut.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "cutview: %s\n"
               "usage: cutview --dump --width W --height H --columns C --rows R --style S "
               "--seed N [--norotate] [--maker V]\n",
               why);
  return 2;
}

bool ParseInt(const char* text, long lo, long hi, long* out) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CutParams params;
  bool dump = false;
  bool have[6] = {};
  const char* const names[6] = {"--width", "--height", "--columns", "--rows", "--style", "--seed"};
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--dump") == 0) {
      dump = true;
      continue;
    }
    if (std::strcmp(arg, "--norotate") == 0) {
      params.no_rotate = true;
      continue;
    }
    int which = -1;
    for (int k = 0; k < 6; k++) {
      if (std::strcmp(arg, names[k]) == 0) which = k;
    }
    const bool maker = std::strcmp(arg, "--maker") == 0;
    if (which < 0 && !maker) return Usage((std::string("unknown option ") + arg).c_str());
    if (i + 1 >= argc) return Usage((std::string(arg) + " needs a value").c_str());
    const char* value = argv[++i];
    long v = 0;
    const long hi = which == 5 ? 0xFFFFFFFFl : 32767;
    if (!ParseInt(value, 0, hi, &v)) {
      return Usage((std::string("bad value for ") + arg + ": " + value).c_str());
    }
    if (maker) {
      params.restoring = true;
      params.maker_version = static_cast<int>(v);
      continue;
    }
    have[which] = true;
    switch (which) {
      case 0:
        params.width = static_cast<int>(v);
        break;
      case 1:
        params.height = static_cast<int>(v);
        break;
      case 2:
        params.columns = static_cast<int>(v);
        break;
      case 3:
        params.rows = static_cast<int>(v);
        break;
      case 4:
        params.style = static_cast<int>(v);
        break;
      default:
        params.seed = static_cast<uint32_t>(v);
        break;
    }
  }
  if (!dump) return Usage("only --dump is available for now (pictures need the piece sheets)");
  for (int k = 0; k < 6; k++) {
    if (!have[k]) return Usage((std::string(names[k]) + " is missing").c_str());
  }
  if (params.style >= kCutStyleCount) return Usage("the style is 0 ... 5");

  CutResult cut;
  Status st = CutPieces(params, &cut);
  if (st.Failed()) {
    std::fprintf(stderr, "cutview: %s\n", st.Detail());
    st.Take();
    return 1;
  }
  std::fputs(DumpCut(cut).c_str(), stdout);
  return 0;
}
