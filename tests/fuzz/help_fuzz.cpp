// Any bytes as a compiled help file, or, when the first byte is odd, as a help source for the
// compiler. Reading must refuse what is damaged without reading past the end, and every page it
// accepts must be searchable.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/errorbox.h"
#include "framework/helpbook.h"
#include "framework/helpcompiler.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  if (size > 0 && (data[0] & 1)) {
    HelpCompiler c;
    if (c.Parse("eng.txt", std::string(reinterpret_cast<const char*>(data + 1), size - 1))) {
      HelpBook book;
      Status st = book.Read(c.FileBytes());
      if (st.Failed()) __builtin_trap();  // what the compiler writes must read back
    }
    return 0;
  }
  HelpBook book;
  Status st = book.Read(std::span<const uint8_t>(data, size));
  st.Take();
  for (int topic : book.Topics()) (void)book.Page(topic);
  (void)book.Search("piece turn");
  return 0;
}
