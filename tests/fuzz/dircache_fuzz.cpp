// Any bytes as a shelf's "dircache.tmp" (and as its entry text): loading must never crash, and a
// text that loads is written back so that it loads again with the same entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/errorbox.h"
#include "foundation/file.h"
#include "fuzzfile.h"
#include "shelf/dircache.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  // The entry text alone.
  {
    DirCache cache;
    if (cache.ParseText(data, size)) {
      const std::string text = cache.EntryText();
      DirCache again;
      if (!again.ParseText(reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
          again.EntryCount() != cache.EntryCount()) {
        __builtin_trap();
      }
    }
  }
  // The whole file, scrambled as the program writes it, in a folder of its own that goes with
  // it (the cache's rewrite and its temporary included).
  std::string file(reinterpret_cast<const char*>(data), size);
  ScrambleBytes(reinterpret_cast<uint8_t*>(file.data()), static_cast<long>(file.size()), 0,
                kDirCacheKey, sizeof kDirCacheKey);
  const FuzzFile input(kDirCacheFile, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  if (!input.Ok()) return 0;
  DirCache cache;
  cache.Open(input.Folder().c_str(), true);
  cache.Close().Take();
  return 0;
}
