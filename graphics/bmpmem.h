#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/file.h"
#include "foundation/status.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

class BmpMem;

// Flags of a BmpMem.
enum BmpMemFlags : unsigned {
  kBmpOwned = 0x01,     // the bitmap is deleted with the object
  kBmpSingleDC = 0x02,  // may be selected in only one DCMem
  kBmpSharedDC = 0x08,  // the DCMem is shared and not deleted with the object
  kBmpDirect = 0x10,    // direct-pixel bitmap in the screen's format
  kBmpDirect24 = 0x20,  // direct-pixel bitmap of 24 bits per pixel
};

// Kinds of off-screen bitmaps.
enum OffScreenKind : int { kOffScreenScreen = 0, kOffScreen24 = 24 };

// The header of a direct-pixel bitmap, as a device-independent block of its pixels describes
// them.
struct DibHeader {
  int width = 0;
  int height = 0;
  int bpp = 0;
  int compression = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue

  size_t RowBytes() const { return ((size_t(width) * bpp + 31) / 32) * 4; }
};

// Called when a bitmap cannot be made, with the number of pixels it needs, so that caches can
// let go of memory before the one retry. Returns the previous hook.
using MemoryReleaseHook = void (*)(int64_t pixels);
MemoryReleaseHook SetMemoryReleaseHook(MemoryReleaseHook hook);

// A memory device context holding at most one BmpMem. A new one holds no bitmap and draws
// nothing; Select(nullptr) puts back whatever it held before the first selection.
class DCMem {
 public:
  // The reference is the device context the memory context is made compatible with (our
  // surfaces are all alike, so only the reference's existence matters); may be null.
  explicit DCMem(const gfx::Dc* reference = nullptr);
  DCMem(const DCMem&) = delete;
  DCMem& operator=(const DCMem&) = delete;
  ~DCMem();

  // Selects a bitmap, or with null puts the original one back. A bitmap selected in another
  // DCMem is refused with the error box "Bmp ya selected DCMem" (false).
  bool Select(BmpMem* bmp);
  BmpMem* Selected() const { return selected_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  gfx::Dc& Dc() { return dc_; }
  const gfx::Dc& Dc() const { return dc_; }

 private:
  gfx::Dc dc_;
  BmpMem* selected_ = nullptr;
  gfx::Surface* original_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// A bitmap with its size, drawn through its own DCMem (so blitting from it needs no selection
// step). A BmpMem whose bitmap could not be made has none: callers test Ok().
class BmpMem {
 public:
  // An empty BmpMem (no bitmap).
  BmpMem() = default;
  // A bitmap like the reference's (or a 1-bit one when mono) with its own DCMem. A width or
  // height of 0 or less takes the reference's. When the bitmap cannot be made the memory-
  // release hook is called once and the bitmap is tried again.
  BmpMem(const gfx::Dc* reference, int width, int height, bool mono = false);
  // Takes a surface over (owned) with its own DCMem.
  explicit BmpMem(std::unique_ptr<gfx::Surface> surface);
  // Wraps a surface that stays the caller's (not owned). With a shared DCMem the bitmap is
  // selected there and that DCMem outlives the object; else the object makes its own.
  BmpMem(gfx::Surface* surface, DCMem* shared_dc);
  BmpMem(const BmpMem&) = delete;
  BmpMem& operator=(const BmpMem&) = delete;
  ~BmpMem();

  // A direct-pixel bitmap when the screen allows it (kind kOffScreen24 asks for 24 bits),
  // otherwise a bitmap like the reference's. Check Ok() on the result.
  static std::unique_ptr<BmpMem> OffScreen(const gfx::Dc* reference, int width, int height,
                                           int kind = kOffScreenScreen);

  // Reads a BMP file (14-byte file header, info header, colour table, pixels) that starts at
  // offset in the file. A closed file is opened for reading and closed again. Not a BMP gives
  // code 20, a damaged or truncated one code 26, both with the file's path.
  [[nodiscard]] Status ReadBmp(File& file, long offset);
  // The same from bytes in memory (name goes into the detail of an error).
  [[nodiscard]] Status ReadBmp(std::span<const uint8_t> bytes, const char* name);
  // Writes the bitmap as a BMP file of bpp bits per pixel (1, 4, 8, 16, 24 or 32; 0 takes 24,
  // or 1 for a mono bitmap), with a colour table for 8 bits or fewer: the given palette when
  // there is one, else the bitmap's own colours when they fit, else a fixed one. On an open
  // file it is written at the current position; a closed file is replaced as a whole, safely.
  [[nodiscard]] Status WriteBmp(File& file, int bpp = 0,
                                const std::vector<gfx::Pixel>* palette = nullptr) const;
  [[nodiscard]] Status EncodeBmp(std::vector<uint8_t>* out, int bpp = 0,
                                 const std::vector<gfx::Pixel>* palette = nullptr) const;

  // The pixels as a device-independent block (40-byte info header, colour table, bottom-up
  // rows) of bpp bits per pixel (0 takes the direct-pixel header's depth, else 24).
  [[nodiscard]] Status GetBits(std::vector<uint8_t>* packed, int bpp = 0,
                               const std::vector<gfx::Pixel>* palette = nullptr) const;
  // Writes a device-independent block back; the part that overlaps the bitmap (from the top
  // left) is taken.
  [[nodiscard]] Status SetBits(std::span<const uint8_t> packed);

  bool Ok() const { return surface_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned Flags() const { return flags_; }
  bool IsMono() const { return surface_ && surface_->IsMono(); }
  bool IsDirect() const { return (flags_ & (kBmpDirect | kBmpDirect24)) != 0; }
  // The DCMem it is selected in, or null.
  DCMem* Dc() const { return dc_; }
  // The drawing context of that DCMem. Only valid while Dc() is not null.
  gfx::Dc& Gdc() { return dc_->Dc(); }

  gfx::Surface* Surface() { return surface_; }
  const gfx::Surface* Surface() const { return surface_; }

  // Direct pixel access, for the writers that fill pixels in bulk: rows of 32-bit pixels (blue
  // in bits 0-7, green 8-15, red 16-23), top row first, Stride() bytes apart. Only on colour
  // bitmaps; a 24-bit direct-pixel bitmap is kept in this form too and only its blocks
  // (GetBits, WriteBmp) are 24-bit.
  uint32_t* Row32(int y) { return surface_->Row32(y); }
  const uint32_t* Row32(int y) const { return surface_->Row32(y); }
  size_t Stride() const { return surface_->Stride(); }
  // The header of a direct-pixel bitmap (empty for others).
  const DibHeader& Header() const { return header_; }

 private:
  friend class DCMem;

  // Makes the bitmap, with the memory-release hook and one retry.
  static std::unique_ptr<gfx::Surface> MakeSurface(int width, int height, int bpp);
  void Adopt(std::unique_ptr<gfx::Surface> surface);
  void Release();
  void MakeOwnDc();

  gfx::Surface* surface_ = nullptr;
  std::unique_ptr<gfx::Surface> owned_;
  int width_ = 0;
  int height_ = 0;
  unsigned flags_ = 0;
  DCMem* dc_ = nullptr;
  std::unique_ptr<DCMem> own_dc_;
  DibHeader header_;
};
