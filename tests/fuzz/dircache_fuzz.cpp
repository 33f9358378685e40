// Any bytes as a shelf's "dircache.tmp" (and as its entry text): loading must never crash, and a
// text that loads is written back so that it loads again with the same entries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/errorbox.h"
#include "foundation/file.h"
#include "shelf/dircache.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  static const std::string dir = [] {
    std::string d = "/tmp/qv_dircache_fuzz_" + std::to_string(getpid());
    MakeFolders(d.c_str()).Take();
    return d;
  }();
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
  // The whole file, scrambled as the program writes it.
  std::string file(reinterpret_cast<const char*>(data), size);
  ScrambleBytes(reinterpret_cast<uint8_t*>(file.data()), static_cast<long>(file.size()), 0,
                kDirCacheKey, sizeof kDirCacheKey);
  const std::string path = dir + "/" + kDirCacheFile;
  WriteFileAtomic(path.c_str(), file.data(), static_cast<long>(file.size())).Take();
  DirCache cache;
  cache.Open(dir.c_str(), true);
  cache.Close().Take();
  return 0;
}
