/*
 * Turns the bytes of a PNG, GIF or TIFF picture into a surface wrapped in a BmpMem, and draws such
 * bitmaps scaled. BridgeLoad reads the file and hands its bytes to PictureBridge::Load, which
 * picks a loader by the leading bytes and wraps the surface it fills. The GIF and TIFF loaders
 * give their library read callbacks over the bytes in memory, and check the declared size before
 * they allocate any pixels. Failures come back as a Status, and the caller's bitmap is set only
 * once a loader has succeeded.
 */
#include "puzzle/picturebridge.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/file.h"
#include "platform/gfx/png.h"
#include "puzzle/jpegcodec.h"

namespace {

using gfx::Pixel;

enum class Format { kUnknown, kPng, kGif, kTiff, kJpeg, kBmp, kEmf };

// Goes by the content alone, never by the file's name. The length test in starts comes before the
// comparison, so empty or very short input ends as kUnknown.
Format Sniff(std::span<const uint8_t> b) {
  auto starts = [&b](const char* sig, size_t n) {
    return b.size() >= n && std::memcmp(b.data(), sig, n) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return Format::kPng;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return Format::kGif;
  // The lengths are passed by hand because these signatures contain a zero byte, where strlen
  // would stop.
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return Format::kTiff;
  if (starts("\xFF\xD8", 2)) return Format::kJpeg;
  if (starts("BM", 2)) return Format::kBmp;
  // An enhanced metafile begins with its header record (type 1) and carries " EMF" at 40.
  if (b.size() >= 44 && b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0 &&
      std::memcmp(b.data() + 40, " EMF", 4) == 0) {
    return Format::kEmf;
  }
  return Format::kUnknown;
}

// Limiting each side first keeps the product from overflowing 64 bits, and lets callers cast both
// sides to int afterwards. A side of zero is refused here too.
bool TooLarge(uint64_t width, uint64_t height) {
  return width == 0 || height == 0 || width > static_cast<uint64_t>(gfx::Surface::kMaxSide) ||
         height > static_cast<uint64_t>(gfx::Surface::kMaxSide) ||
         width * height > static_cast<uint64_t>(kMaxPicturePixels);
}

Status Damaged(const char* name) {
  return Status(kErrBadFile, name);
}

// The most picture area a byte of each format's compressed data can stand for: an LZW code of
// at least three bits stands for at most 4096 pixels (GIF); TIFF's fax codings reach further
// still (the PNG reader bounds its own). Any picture may have kFreeArea. A larger declared size
// is a forged or damaged file, refused before the memory and the time it would take.
constexpr uint64_t kGifAreaPerByte = 4096 * 8 / 3 + 1;
constexpr uint64_t kTiffAreaPerByte = 65536;
// 65536 pixels, so a 256 x 256 picture passes however few bytes it has.
constexpr uint64_t kFreeArea = uint64_t{1} << 16;
// Call it after TooLarge, which bounds the product. For a GIF of 1000 bytes the limit is 65536 +
// 10923 * 1000 = 10988536 pixels: 3000 x 3000 passes, 4000 x 3000 is refused.
bool MoreThanItsData(uint64_t width, uint64_t height, size_t bytes, uint64_t per_byte) {
  return width * height > kFreeArea + per_byte * bytes;
}
Status Huge(uint64_t width, uint64_t height) {
  return Status::Format(kErrNoMemory, "picture too large: %llu x %llu",
                        static_cast<unsigned long long>(width),
                        static_cast<unsigned long long>(height));
}

// Mixes a colour with its alpha over white.
inline Pixel OverWhite(int r, int g, int b, int a) {
  // Adding 127 makes the division by 255 round to the nearest value. With c = 100 and a = 128 the
  // sum is 12800 + 32385 + 127 = 45312, which gives 177; a = 0 gives 255 and a = 255 gives c
  // itself.
  auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return gfx::MakePixel(mix(r), mix(g), mix(b));
}

Status LoadPng(std::span<const uint8_t> bytes, const char* name,
               std::unique_ptr<gfx::Surface>* out) {
  gfx::Pt size;
  switch (gfx::Png::Decode(bytes, out, &size)) {
    case gfx::GfxStatus::kOk:
      return Status();
    case gfx::GfxStatus::kTooLarge:
      return Huge(static_cast<uint64_t>(size.x), static_cast<uint64_t>(size.y));
    case gfx::GfxStatus::kNoMemory:
      return Status(kErrNoMemory);
    default:
      return Damaged(name);
  }
}

// The reading position giflib advances through ReadGif. pos never passes the end of bytes, so the
// subtraction there cannot wrap.
struct GifSource {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// Near the end it hands over fewer bytes than asked; giflib takes the short count as a read error,
// which LoadGif reports as a damaged file.
int ReadGif(GifFileType* gif, GifByteType* to, int n) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  size_t count = std::min(static_cast<size_t>(std::max(n, 0)), src->bytes.size() - src->pos);
  std::memcpy(to, src->bytes.data() + src->pos, count);
  src->pos += count;
  return static_cast<int>(count);
}

// The first picture of a GIF on its logical screen; what the picture does not cover, and its
// transparent colour, is white.
Status LoadGif(std::span<const uint8_t> bytes, const char* name,
               std::unique_ptr<gfx::Surface>* out) {
  GifSource src{bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, ReadGif, &error);
  if (!gif) return Damaged(name);
  // Closes the decoder on every return below. It is declared after src, so it is destroyed first,
  // while the source giflib points to still exists.
  struct Closer {
    GifFileType* gif;
    ~Closer() {
      int e = 0;
      DGifCloseFile(gif, &e);
    }
  } closer{gif};

  // No colour index is negative, so -1 means that nothing is transparent.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Damaged(name);
    if (record == TERMINATE_RECORD_TYPE) return Damaged(name);  // no picture at all
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return Damaged(name);
      // ext[0] is the block's length, bit 0 of ext[1] tells whether there is a transparent colour,
      // and ext[4] is its index; hence the length of at least 4.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) {
        transparent = ext[4];
      }
      // The remaining sub-blocks have to be read through before the next record can be; ext
      // becomes null after the last.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return Damaged(name);
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return Damaged(name);
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0) return Damaged(name);
    // The surface grows when the picture reaches beyond the logical screen: on a screen 100 wide,
    // a picture 20 wide at 90 needs 110. The row writes below rely on this to stay inside the
    // surface.
    uint64_t width = std::max<uint64_t>(static_cast<uint64_t>(gif->SWidth),
                                        static_cast<uint64_t>(d.Left) + d.Width);
    uint64_t height = std::max<uint64_t>(static_cast<uint64_t>(gif->SHeight),
                                         static_cast<uint64_t>(d.Top) + d.Height);
    if (TooLarge(width, height)) return Huge(width, height);
    if (MoreThanItsData(width, height, bytes.size(), kGifAreaPerByte)) return Damaged(name);
    auto surface = gfx::Surface::Create(static_cast<int>(width), static_cast<int>(height), 32);
    if (!surface) return Status(kErrNoMemory);
    surface->Fill(gfx::kWhitePixel);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Interlaced pictures come in four passes of rows.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; pass++) {
      int first = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      // giflib delivers rows in stored order, so y says where each belongs. An interlaced picture
      // of 10 rows arrives as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      for (int y = first; y < d.Height; y += step) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return Damaged(name);
        uint32_t* row = surface->Row32(d.Top + y) + d.Left;
        for (int x = 0; x < d.Width; x++) {
          int i = line[static_cast<size_t>(x)];
          // Skipped pixels keep the white fill. The second test also prevents reading beyond a
          // colour map shorter than the indices in use.
          if (i == transparent || i >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[i];
          row[x] = gfx::MakePixel(c.Red, c.Green, c.Blue);
        }
      }
    }
    *out = std::move(surface);
    return Status();
  }
}

struct TiffSource {
  std::span<const uint8_t> bytes;
  toff_t pos = 0;
};

tsize_t TiffRead(thandle_t h, tdata_t to, tsize_t n) {
  auto* src = static_cast<TiffSource*>(h);
  // TiffSeek may leave pos beyond the end, so this test must come before the subtraction below.
  if (n <= 0 || src->pos >= src->bytes.size()) return 0;
  size_t count =
      std::min(static_cast<size_t>(n), static_cast<size_t>(src->bytes.size() - src->pos));
  std::memcpy(to, src->bytes.data() + src->pos, count);
  src->pos += count;
  return static_cast<tsize_t>(count);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) {
  return 0;
}
// toff_t is unsigned, so a backward move arrives as a wrapped value and the addition wraps it
// back. The result is not limited to the data; TiffRead then returns nothing.
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* src = static_cast<TiffSource*>(h);
  toff_t base = whence == SEEK_CUR ? src->pos : whence == SEEK_END ? src->bytes.size() : 0;
  src->pos = base + off;
  return src->pos;
}
int TiffClose(thandle_t) {
  return 0;
}
toff_t TiffSize(thandle_t h) {
  return static_cast<TiffSource*>(h)->bytes.size();
}
// Zero tells libtiff that there is no mapping, so it reads through TiffRead.
int TiffMap(thandle_t, tdata_t*, toff_t*) {
  return 0;
}
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

Status LoadTiff(std::span<const uint8_t> bytes, const char* name,
                std::unique_ptr<gfx::Surface>* out) {
  // The library would print its complaints; a damaged file is reported as a status instead.
  TIFFSetErrorHandler(nullptr);
  // Both handlers are global to libtiff, so this affects its other uses in the process as well.
  TIFFSetWarningHandler(nullptr);
  TiffSource src{bytes, 0};
  TIFF* tif = TIFFClientOpen(name, "rm", &src, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                             TiffMap, TiffUnmap);
  if (!tif) return Damaged(name);
  struct Closer {
    TIFF* tif;
    ~Closer() { TIFFClose(tif); }
  } closer{tif};
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
    return Damaged(name);
  }
  if (TooLarge(width, height)) return Huge(width, height);
  if (MoreThanItsData(width, height, bytes.size(), kTiffAreaPerByte)) return Damaged(name);
  std::vector<uint32_t> raster;
  // Turns the vector's exception into a status, as callers expect. The raster and the surface
  // exist together for a while, at four bytes a pixel each.
  try {
    raster.resize(static_cast<size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    return Status(kErrNoMemory);
  }
  // The top-left orientation gives the rows in the surface's order, without flipping. The final 0
  // lets libtiff carry on after a read error instead of stopping at the first.
  if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    return Damaged(name);
  }
  auto surface = gfx::Surface::Create(static_cast<int>(width), static_cast<int>(height), 32);
  if (!surface) return Status(kErrNoMemory);
  for (uint32_t y = 0; y < height; y++) {
    const uint32_t* in = raster.data() + static_cast<size_t>(y) * width;
    uint32_t* row = surface->Row32(static_cast<int>(y));
    for (uint32_t x = 0; x < width; x++) {
      uint32_t p = in[x];
      int a = static_cast<int>(TIFFGetA(p));
      int r = static_cast<int>(TIFFGetR(p)), g = static_cast<int>(TIFFGetG(p)),
          b = static_cast<int>(TIFFGetB(p));
      row[x] = a == 255 ? gfx::MakePixel(r, g, b) : OverWhite(r, g, b, a);
    }
  }
  *out = std::move(surface);
  return Status();
}

}  // namespace

Status PictureBridge::Load(std::span<const uint8_t> bytes, const char* name,
                           std::unique_ptr<BmpMem>* bitmap) {
  std::unique_ptr<gfx::Surface> surface;
  Status st;
  switch (Sniff(bytes)) {
    case Format::kPng:
      st = LoadPng(bytes, name, &surface);
      break;
    case Format::kGif:
      st = LoadGif(bytes, name, &surface);
      break;
    case Format::kTiff:
      st = LoadTiff(bytes, name, &surface);
      break;
    default:
      // JPEG and BMP are the codecs' own; metafiles have no reader here.
      return Status(kErrNotRecognised, name);
  }
  // Returning here leaves *bitmap as the caller had it.
  if (st.Failed()) return st;
  *bitmap = std::make_unique<BmpMem>(std::move(surface));
  return Status();
}

Status BridgeLoad(const char* file_name, std::unique_ptr<BmpMem>* bitmap) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(file_name, bytes);
  if (st.Failed()) return st;
  return PictureBridge::Load(bytes, file_name, bitmap);
}

bool BridgeDraw(BmpMem& bitmap, const Rect& source, gfx::Dc& target, const Rect& target_rect) {
  if (!bitmap.Ok() || source.IsEmpty() || target_rect.IsEmpty()) return false;
  // Clipping to the bitmap keeps the stretch from reading outside its pixels; a source wholly
  // outside leaves nothing, and the call declines.
  gfx::Box from = ToBox(source).Intersect({0, 0, bitmap.Width(), bitmap.Height()});
  if (from.Empty()) return false;
  gfx::Dc src(bitmap.Surface());
  target.StretchBlt(ToBox(target_rect), src, from, 0xCC, gfx::StretchMode::kSmooth);
  return true;
}
