// Any bytes as a PNG, GIF or TIFF picture through the picture bridge: a status (declined,
// damaged, too large before its pixels are allocated), never a read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/errorbox.h"
#include "graphics/bmpmem.h"
#include "puzzle/picturebridge.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  std::unique_ptr<BmpMem> bitmap;
  PictureBridge::Load(std::span<const uint8_t>(data, size), "fuzz", &bitmap).Take();
  return 0;
}
