// Any bytes as a JPEG picture, decoded in every colour mode the program asks for (full colour,
// 256 and 16 colours, the screen's palette, one pass, halftone, previews scaled into a box) and
// into a BMP file: a status, never a read outside the bytes, time proportional to the data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/errorbox.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  if (size < 1) return 0;
  // The first byte chooses the mode, so that the fuzzer explores each on the same pictures.
  const uint8_t mode = data[0];
  std::span<const uint8_t> jpeg(data + 1, size - 1);
  static const unsigned kFlags[] = {0,
                                    kJpegOnePass,
                                    kJpegHalftone,
                                    kJpegOrdered,
                                    kJpegPreview,
                                    kJpegFastDct,
                                    kJpegAdaptScreen,
                                    kJpegScreenPalette};
  static const int kColours[] = {kJpegFullColour, kJpeg256, kJpeg16};
  const int colours = kColours[mode % 3];
  const unsigned flags = kFlags[(mode / 3) % 8];
  std::unique_ptr<BmpMem> out;
  JpegBox box{64, 48};
  DecodeJpegFromMemory(&out, jpeg, colours, flags, nullptr, nullptr, (mode & 0x80) ? &box : nullptr)
      .Take();
  if (mode & 0x40) {
    std::vector<uint8_t> bmp;
    DecodeJpegToBmpMemory(jpeg, bmp, colours, flags, nullptr, nullptr).Take();
    std::vector<gfx::Pixel> palette;
    JpegPalette(jpeg, &palette, nullptr).Take();
  }
  return 0;
}
