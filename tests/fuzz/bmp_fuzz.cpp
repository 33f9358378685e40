// Any bytes as a BMP file (thumbnails, cached pictures, flags of the dictionaries): the reader
// must refuse what it cannot take and never read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/errorbox.h"
#include "graphics/bmpmem.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  BmpMem bmp;
  bmp.ReadBmp(std::span<const uint8_t>(data, size), "fuzz").Take();
  return 0;
}
