#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/status.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlefile.h"

// The screen a puzzle's picture is decoded for.
struct CacheScreen {
  int bpp = 32;
  int width = 1024;
  int height = 768;

  // The display mode byte of a cache written for this screen: 1 on screens of 16 colours or
  // fewer, 4 on 256-colour screens, 8 on deeper ones, each with bit 0x02.
  uint8_t ModeByte() const { return static_cast<uint8_t>((bpp <= 4 ? 1 : bpp <= 8 ? 4 : 8) | 2); }
};

// What a caller that shrinks the picture at once needs of it. A large JPEG picture is then
// decoded at the library's reduced scale that still covers the size it is shrunk to, instead of
// at its full size and memory; smaller pictures are decoded as they are, exactly as before.
struct PictureNeed {
  // Pictures of more pixels than this (a 2048 x 2048 picture) are decoded reduced.
  static constexpr int64_t kReduceFrom = int64_t{2048} * 2048;

  // Given the picture's full size, the size the caller shrinks it to.
  std::function<JpegBox(int width, int height)> box_for;
  // Out: the picture's own size, whatever size it was decoded at.
  int full_width = 0;
  int full_height = 0;
};

// The largest size a picture of width x height is shown at on a screen: fitted into the screen
// with its proportions kept, never enlarged. Every fit, zoom and piece size of a game on that
// screen stays within it, so a picture decoded to cover it serves every game on the screen.
JpegBox ScreenBox(int width, int height, int screen_width, int screen_height);

// Display mode of a cache that holds only a palette; it is never replaced.
constexpr uint8_t kCachePaletteOnly = 0x10;

// The opener's decoded-picture cache. The first opening of a puzzle on a screen decodes its JPEG
// and appends the result as a BMP to the puzzle file; later openings on the same screen read
// that bitmap instead. A cache for another screen is replaced. Only the end of the file and the
// cache offset of its directory ever change, so the identity checksum stays as it was.
// A large JPEG picture is cached as decoded for the screen: at the library's reduced scale that
// still covers the screen box, which is all any game on that screen shows of it. A cache of
// another size (an older program kept the full picture) is replaced like a stale one.
class PictureCache {
 public:
  // Least free space on the disk for a cache to be written.
  static constexpr long long kMinFreeBytes = 400000;

  // Loads the picture of the puzzle file at path for the screen. With cache_option the cache is
  // read when it fits the screen (unless fresh asks for a new decoding) and otherwise written,
  // but only to a file that is not read-only, on a disk with enough room; a failure to write it
  // leaves the file as it was and the picture is still given. from_cache, when given, tells
  // whether the picture came from the cache. need, when given, lets a large picture be decoded
  // reduced and receives the picture's full size (the JPEG's own, also for a cached picture);
  // with cache_option the reduction is the one for the screen box, whatever need asks.
  [[nodiscard]] static Status Load(const char* path, const CacheScreen& screen, bool cache_option,
                                   bool fresh, std::unique_ptr<BmpMem>* picture,
                                   CodecProgress* progress = nullptr, bool* from_cache = nullptr,
                                   PictureNeed* need = nullptr);

  // Writes the cache of a picture already decoded for the screen (as Load with cache_option and
  // a need would decode it) into the puzzle file whose header was read, unless the file already
  // holds a cache of that picture's size for this screen or one that holds only a palette, is
  // read-only, or lies on a disk without room. A failure leaves the file as it was.
  [[nodiscard]] static Status Store(const char* path, const PuzzleHeader& header,
                                    const CacheScreen& screen, const BmpMem& picture);

  // How free space is measured (tests give their own; null puts back FreeSpace).
  static void SetFreeSpaceProbe(std::function<long long(const char*)> probe);
};
