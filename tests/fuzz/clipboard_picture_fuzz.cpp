// Any bytes as a picture another program put on the clipboard: "image/png" through the PNG
// reader, "image/bmp" through the BMP file reader, as the clipboard reader takes them. The
// first byte chooses the type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gfx/dib.h"
#include "platform/gfx/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  std::unique_ptr<gfx::Surface> picture;
  if (data[0] & 1) {
    (void)gfx::Png::Decode(bytes, &picture);
  } else {
    (void)gfx::Dib::DecodeFile(bytes, false, &picture);
  }
  return 0;
}
