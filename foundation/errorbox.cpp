#include "foundation/errorbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/codepage.h"

namespace {

// A terminal reads UTF-8. A text that names itself an error ("Error #26 ..." before any
// dictionary is loaded) is not prefixed a second time.
void StderrBox(const char* text) {
  const std::string out = plat::NativePath(text);
  std::fprintf(stderr, std::strncmp(text, "Error", 5) == 0 ? "%s\n" : "Error: %s\n", out.c_str());
}

ErrorBoxHandler g_handler = StderrBox;
DictionaryLookup g_lookup = nullptr;

}  // namespace

void ErrorBox(const char* text) {
  g_handler(text ? text : "");
}

void ErrorBoxF(const char* fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  ErrorBox(buf);
}

ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler) {
  ErrorBoxHandler old = g_handler;
  g_handler = handler ? handler : StderrBox;
  return old == StderrBox ? nullptr : old;
}

void FatalMemory() {
  std::fputs("Memory allocation failed\n", stderr);
  std::_Exit(-1);
}

void SetDictionaryLookup(DictionaryLookup lookup) {
  g_lookup = lookup;
}

const char* LookupDictionary(int kind, int id, int variant, int context) {
  return g_lookup ? g_lookup(kind, id, variant, context) : nullptr;
}
