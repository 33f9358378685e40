#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "foundation/file.h"
#include "foundation/rect.h"
#include "foundation/status.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

// Codes of the codecs' failures.
constexpr int kErrNoMemory = 2;     // the library ran out of memory, or the picture is too big
constexpr int kErrJpegEncode = 30;  // the detail is the library's message code
constexpr int kErrJpegDecode = 31;  // the same for decoding
constexpr int kJpegBadColourSpace = 1005;  // detail of a decoding error: neither RGB nor grey

// Largest picture the decoders make: a bigger one is refused before anything is allocated.
constexpr int64_t kMaxPicturePixels = gfx::Surface::kMaxPixels;

enum JpegDecodeFlags : unsigned {
  kJpegFastDct = 0x01,
  kJpegScreenPalette = 0x04,  // map onto the screen's palette (when it has at most 256 entries)
  kJpegHalftone = 0x08,       // map onto the default halftone palette
  kJpegPreview = 0x10,  // no smooth upsampling, ordered dithering, one-pass reduction, fast DCT
  kJpegOrdered = 0x20,
  kJpegOnePass = 0x40,
  kJpegAdaptScreen = 0x80,  // few-colour screens: 0x04; 256-colour screens: 256 colours
  kJpegKeepAlive = 0x100,   // the progress target keeps the user interface alive at each step
};

enum JpegEncodeFlags : unsigned {
  kJpegOptimise = 0x02,  // optimised Huffman tables
  kJpegEncodeFastDct = 0x10,
  kJpegEncodeKeepAlive = 0x100,
};

// Colour requests of the decoder.
constexpr int kJpegFullColour = 0;
constexpr int kJpeg256 = 256;  // reduced to at most kJpegReducedColours colours
constexpr int kJpeg16 = 16;    // mapped onto the fixed 20-colour palette
constexpr int kJpegReducedColours = 235;

// Receives a codec's progress in whole percent. Reports come only when the value changed and at
// least 150 ms after the previous one.
class CodecProgress {
 public:
  virtual ~CodecProgress() = default;
  virtual void Report(int percent) = 0;
  // Processes pending window messages; called before each report under the keep-alive flag.
  virtual void KeepAlive() {}
};

// A box the decoded picture is to fit: the decoder picks the smallest library scale that still
// leaves the picture bigger than the box, and the caller shrinks the rest.
struct JpegBox {
  int width = 0;
  int height = 0;
};

// Program-wide settings of the codecs.
class JpegCodec {
 public:
  // The screen's palette; empty on a true-colour screen (ours), which flags 0x04 and 0x80 then
  // leave alone.
  static void SetScreenPalette(std::vector<gfx::Pixel> palette);
  static const std::vector<gfx::Pixel>& ScreenPalette();
  // The clock of the progress throttle in milliseconds (tests give their own).
  static void SetClock(std::function<int64_t()> clock);
  static int64_t Now();
  // The scale denominator (1, 2, 4 or 8) for a picture of width x height decoded for box.
  static int ScaleFor(int width, int height, const JpegBox& box);
};

// Encodes the whole bitmap, or the source rectangle of it, into the file starting at offset. A
// closed file is opened for writing (created when missing) and closed again.
[[nodiscard]] Status EncodeJpegToStream(const BmpMem& bitmap, const Rect* source, File& file,
                                        long offset, int quality, unsigned flags,
                                        CodecProgress* progress);
[[nodiscard]] Status EncodeJpegToMemory(const BmpMem& bitmap, const Rect* source,
                                        std::vector<uint8_t>& out, int quality, unsigned flags,
                                        CodecProgress* progress);
// Encodes a device-independent block (info header, colour table or masks, bottom-up rows) of
// 1, 4, 8, 16, 24 or 32 bits per pixel.
[[nodiscard]] Status EncodeDibToMemory(std::span<const uint8_t> packed, const Rect* source,
                                       std::vector<uint8_t>& out, int quality, unsigned flags,
                                       CodecProgress* progress);

// The picture's size from the JPEG's header, without decoding anything; a damaged header is
// kErrJpegDecode with the library's message code.
[[nodiscard]] Status ReadJpegSize(std::span<const uint8_t> jpeg, int* width, int* height);

// Decodes the JPEG that starts at offset into a new bitmap. A closed file is opened for reading
// and closed again. colour_table, when given, receives the colours of a reduced picture (empty
// for full colour).
[[nodiscard]] Status DecodeJpegFromStream(std::unique_ptr<BmpMem>* bitmap, File& file, long offset,
                                          int colours, unsigned flags,
                                          const std::vector<gfx::Pixel>* palette,
                                          CodecProgress* progress, const JpegBox* box,
                                          std::vector<gfx::Pixel>* colour_table = nullptr);
[[nodiscard]] Status DecodeJpegFromMemory(std::unique_ptr<BmpMem>* bitmap,
                                          std::span<const uint8_t> jpeg, int colours,
                                          unsigned flags, const std::vector<gfx::Pixel>* palette,
                                          CodecProgress* progress, const JpegBox* box,
                                          std::vector<gfx::Pixel>* colour_table = nullptr);
// Decodes the JPEG at source_offset and writes it as a BMP file (24 bits, or 8 with a colour
// table when colours are reduced) into target at target_offset. When source and target are the
// same object, the BMP goes through a second file object on the same path.
[[nodiscard]] Status DecodeJpegToBmpStream(File& source, long source_offset, File& target,
                                           long target_offset, int colours, unsigned flags,
                                           const std::vector<gfx::Pixel>* palette,
                                           CodecProgress* progress);
// The same into memory: a complete BMP file.
[[nodiscard]] Status DecodeJpegToBmpMemory(std::span<const uint8_t> jpeg, std::vector<uint8_t>& bmp,
                                           int colours, unsigned flags,
                                           const std::vector<gfx::Pixel>* palette,
                                           CodecProgress* progress);

// The colours a decoding with colour request 256 would use (at most 235), without mapping the
// picture onto them.
[[nodiscard]] Status JpegPalette(std::span<const uint8_t> jpeg, std::vector<gfx::Pixel>* palette,
                                 CodecProgress* progress);

// Picture kinds of ReadPicture.
enum PictureFileKind : int { kReadAny = 0, kReadBmp = 1, kReadJpeg = 2 };
// Reads a BMP (kind 1), a JPEG in full colour adapted to the screen (kind 2), or tries BMP and
// then JPEG (kind 0). Answers the kind read, 0 on failure; failure, when given, receives why.
int ReadPicture(std::unique_ptr<BmpMem>* bitmap, File& file, long offset, int kind,
                CodecProgress* progress, Status* failure = nullptr);
