// helpc: compiles a help source (data/help/<code>.txt, described in data/help/README.md) into
// the compiled help the program's help window reads.
//   helpc SOURCE.txt OUTPUT.hlp
// Problems are printed as "file:line: message", one a line, and the exit code is 1; nothing is
// written then.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/file.h"
#include "framework/helpcompiler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: helpc SOURCE.txt OUTPUT.hlp\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  HelpCompiler compiler;
  if (!compiler.Parse(argv[1], text.str())) {
    for (const std::string& e : compiler.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = compiler.FileBytes();
  Status st = WriteFileAtomic(argv[2], bytes.data(), static_cast<long>(bytes.size()));
  if (st.Failed()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], st.Text().c_str());
    st.Take();
    return 1;
  }
  return 0;
}
