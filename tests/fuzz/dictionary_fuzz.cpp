// Any bytes as a language dictionary (the input is the content before scrambling, so the fuzzer
// can find its way into the index), or, when the first byte is odd, as a dictionary source for
// the compiler. Loading must refuse what is damaged and lookups must stay within the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/errorbox.h"
#include "framework/dictionarycompiler.h"
#include "framework/traductor.h"
#include "fuzzfile.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  if (size > 0 && (data[0] & 1)) {
    DictionaryCompiler c;
    if (c.Parse("xyz.txt", std::string(reinterpret_cast<const char*>(data + 1), size - 1)))
      (void)c.FileBytes({});
    return 0;
  }
  std::vector<uint8_t> bytes(data, data + size);
  DictionaryCompiler::Scramble(bytes);
  FuzzFile file("QV40xyz.dix", bytes.data(), bytes.size());
  if (!file.Ok()) return 0;
  Traductor t;
  t.SetFolder(file.Folder().c_str());
  Status st = t.file("xyz", "QV40", "xyz");
  st.Take();
  for (int kind = 1; kind <= 5; kind++)
    for (int id : {0, 1, 2, 3, 199, 30000, 30001, 40000})
      for (int context : {0, 5, 16, 32, 48, 64, 80})
        for (int variant : {0, 1}) (void)t.Lookup(kind, id, variant, context);
  return 0;
}
