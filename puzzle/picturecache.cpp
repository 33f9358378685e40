#include "puzzle/picturecache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/file.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlekey.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gfx::Pixel;

std::function<long long(const char*)>& Probe() {
  static std::function<long long(const char*)> probe;
  return probe;
}

long long FreeBytes(const char* path) {
  return Probe() ? Probe()(path) : FreeSpace(path);
}

// The bytes at [at, at + n) of the file as written before scrambling.
Bytes Plain(const Bytes& file, const PuzzleHeader& h, size_t at, size_t n) {
  return PlainBytes(file.data(), at, n, h);
}

// A palette in the layout of the picture's palette header: a count and at most 235 entries of
// blue, green, red and a spare byte. Entries past the data are not taken.
std::vector<Pixel> ReadPalette(const Bytes& b, size_t at) {
  std::vector<Pixel> palette;
  if (at + 2 > b.size()) return palette;
  size_t count = static_cast<size_t>(b[at] | b[at + 1] << 8);
  count = std::min<size_t>(count, kMaxPaletteEntries);
  for (size_t i = 0; i < count && at + 2 + 4 * i + 4 <= b.size(); i++) {
    const uint8_t* e = b.data() + at + 2 + 4 * i;
    palette.push_back(gfx::MakePixel(e[2], e[1], e[0]));
  }
  return palette;
}

// Decodes the puzzle's picture section for the screen. colour_table receives the colours of a
// reduced picture. need, when given, may have a large full-colour picture decoded reduced: to
// the screen box when for_screen, else to the box need asks for.
Status DecodePicture(const Bytes& file, const PuzzleHeader& h, const CacheScreen& screen,
                     const std::vector<Pixel>* cache_palette, std::unique_ptr<BmpMem>* picture,
                     std::vector<Pixel>* colour_table, CodecProgress* progress, const char* path,
                     PictureNeed* need, bool for_screen) {
  const PuzzleSections& s = h.sections;
  Bytes section = Plain(file, h, s.picture, s.picture_length);
  if (s.picture_kind == kPictureBmp) {
    auto bmp = std::make_unique<BmpMem>();
    Status st = bmp->ReadBmp(section, path);
    if (st.Failed()) return st;
    *picture = std::move(bmp);
    return Status();
  }
  std::vector<Pixel> palette;
  size_t jpeg_at = 0;
  if (s.picture_kind == kPicturePaletteJpeg) {
    palette = ReadPalette(section, 0);
    jpeg_at = kPaletteHeaderSize;
  } else if (s.picture_kind != kPictureJpeg) {
    return Status(kErrBadFile, path);
  } else if (cache_palette) {
    palette = *cache_palette;
  }
  std::span<const uint8_t> jpeg(section.data() + jpeg_at, section.size() - jpeg_at);
  if (screen.bpp > 8) {
    JpegBox box;
    const JpegBox* reduce_to = nullptr;
    int w = 0, h = 0;
    if (need != nullptr && need->box_for && ReadJpegSize(jpeg, &w, &h).Take() == kOk &&
        int64_t{w} * h > PictureNeed::kReduceFrom) {
      box = for_screen ? ScreenBox(w, h, screen.width, screen.height) : need->box_for(w, h);
      reduce_to = &box;
      need->full_width = w;
      need->full_height = h;
    }
    return DecodeJpegFromMemory(picture, jpeg, kJpegFullColour, kJpegFastDct, nullptr, progress,
                                reduce_to, colour_table);
  }
  if (screen.bpp == 8) {
    return DecodeJpegFromMemory(picture, jpeg, kJpeg256, 0, palette.empty() ? nullptr : &palette,
                                progress, nullptr, colour_table);
  }
  return DecodeJpegFromMemory(picture, jpeg, kJpeg16, kJpegScreenPalette, nullptr, progress,
                              nullptr, colour_table);
}

void Le16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends the cache for the screen to the file (replacing a stale one at its offset). The
// directory's cache offset is cleared before the old cache is cut away and set again only after
// the new one is complete, so that the file stays readable whenever the writing stops.
Status WriteCache(const char* path, const PuzzleHeader& h, const CacheScreen& screen,
                  const BmpMem& picture, const std::vector<Pixel>& colour_table) {
  uint8_t head[5];
  head[0] = screen.ModeByte();
  Le16(head + 1, screen.width);
  Le16(head + 3, screen.height);
  Bytes bmp;
  Status st = colour_table.empty() ? picture.EncodeBmp(&bmp, 24)
                                   : picture.EncodeBmp(&bmp, 8, &colour_table);
  if (st.Failed()) return st;

  KeyedFile file(path);
  st = file.Open(0);
  if (st.Failed()) return st;
  if (h.flags & kPuzScrambled) {
    file.SetKey(BYTES(kPuzzleKey, kPuzzleKeyLength, false), static_cast<long>(h.scramble_start));
  }
  const long directory_cache = static_cast<long>(h.directory) + 13;
  uint8_t offset[4];
  long at = static_cast<long>(h.file_size);
  if (h.sections.cache) {
    Le32(offset, 0);
    st = file.Seek(directory_cache);
    if (st.Ok() && file.RawWrite(offset, 4) != 4) st = Status(kErrShortWrite, path);
    if (st.Ok()) st = file.SetSize(static_cast<long>(h.sections.cache));
    at = static_cast<long>(h.sections.cache);
  }
  if (st.Ok()) st = file.Seek(at);
  if (st.Ok() && file.RawWrite(head, 5) != 5) st = Status(kErrShortWrite, path);
  // In blocks: a scrambled write goes out from a copy, which then stays small.
  constexpr size_t kBlock = size_t{1} << 20;
  for (size_t done = 0; st.Ok() && done < bmp.size(); done += kBlock) {
    const long n = static_cast<long>(std::min(kBlock, bmp.size() - done));
    if (file.RawWrite(bmp.data() + done, n) != n) st = Status(kErrShortWrite, path);
  }
  if (st.Ok()) {
    Le32(offset, static_cast<uint32_t>(at));
    st = file.Seek(directory_cache);
    if (st.Ok() && file.RawWrite(offset, 4) != 4) st = Status(kErrShortWrite, path);
  }
  if (st.Failed()) {
    // Whatever was appended goes again; the directory no longer points at it.
    (void)file.SetSize(at).Take();
    (void)file.Close().Take();
    return st;
  }
  return file.Close();
}

// The size of the JPEG of the picture section (the picture's own size), read from the front of
// the section; false for a picture that is not a JPEG or a header that cannot be read.
bool JpegSizeOf(const Bytes& file, const PuzzleHeader& h, int* w, int* h_out) {
  const PuzzleSections& s = h.sections;
  if (s.picture_kind != kPictureJpeg && s.picture_kind != kPicturePaletteJpeg) return false;
  const size_t jpeg_at = s.picture_kind == kPicturePaletteJpeg ? kPaletteHeaderSize : 0;
  if (s.picture > file.size() || s.picture_length <= jpeg_at) return false;
  // The frame header comes before any picture data; a large metadata block before it is
  // covered by reading further.
  for (size_t want : {size_t{1} << 16, size_t{1} << 20, size_t{s.picture_length}}) {
    const size_t n = std::min<size_t>({want, s.picture_length, file.size() - s.picture});
    const Bytes front = Plain(file, h, s.picture, n);
    if (front.size() <= jpeg_at) return false;
    std::span<const uint8_t> jpeg(front.data() + jpeg_at, front.size() - jpeg_at);
    if (ReadJpegSize(jpeg, w, h_out).Take() == kOk) return true;
    if (n >= std::min<size_t>(s.picture_length, file.size() - s.picture)) break;
  }
  return false;
}

int32_t Le32Of(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The width and height a BMP file declares (from its first 26 bytes); false when it is no BMP.
bool BmpSize(const Bytes& head, int* w, int* h) {
  if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') return false;
  const int32_t height = Le32Of(head.data() + 22);  // negative for rows from the top
  if (height == INT32_MIN) return false;
  *w = Le32Of(head.data() + 18);
  *h = std::abs(height);
  return true;
}

// Whether the cached BMP at `at` holds the picture as decoded for the screen. A cache written
// by an older program holds a large picture at its full size, which takes longer to read than
// the JPEG takes to decode for the screen: it is replaced like a stale one. Anything the size
// check cannot judge is left to the BMP reader.
bool CacheHasScreenSize(const Bytes& file, const PuzzleHeader& h, size_t at,
                        const CacheScreen& screen) {
  int w = 0, hh = 0, cw = 0, ch = 0;
  if (screen.bpp <= 8 || !JpegSizeOf(file, h, &w, &hh) ||
      int64_t{w} * hh <= PictureNeed::kReduceFrom || at + 26 > file.size() ||
      !BmpSize(Plain(file, h, at, 26), &cw, &ch)) {
    return true;
  }
  const int d = JpegCodec::ScaleFor(w, hh, ScreenBox(w, hh, screen.width, screen.height));
  return cw == (w + d - 1) / d && ch == (hh + d - 1) / d;
}

// Whether the file may take a cache: not read-only, on a disk with room.
bool MayWriteCache(const char* path) {
  return !IsReadOnly(path) && FreeBytes(path) >= PictureCache::kMinFreeBytes;
}

}  // namespace

JpegBox ScreenBox(int width, int height, int screen_width, int screen_height) {
  if (width <= 0 || height <= 0) return JpegBox{0, 0};
  const double scale = std::min({1.0, static_cast<double>(screen_width) / width,
                                 static_cast<double>(screen_height) / height});
  return JpegBox{std::max(1, static_cast<int>(std::ceil(width * scale))),
                 std::max(1, static_cast<int>(std::ceil(height * scale)))};
}

void PictureCache::SetFreeSpaceProbe(std::function<long long(const char*)> probe) {
  Probe() = std::move(probe);
}

Status PictureCache::Load(const char* path, const CacheScreen& screen, bool cache_option,
                          bool fresh, std::unique_ptr<BmpMem>* picture, CodecProgress* progress,
                          bool* from_cache, PictureNeed* need) {
  if (from_cache) *from_cache = false;
  Bytes file;
  Status st = ReadWholeFile(path, file);
  if (st.Failed()) return st;
  PuzzleHeader h;
  st = ParsePuzzleHeader(file.data(), file.size(), path, h);
  if (st.Failed()) return st;

  bool palette_only = false;
  std::vector<Pixel> cache_palette;
  if (h.sections.cache) {
    Bytes head = Plain(file, h, h.sections.cache, 5);
    int width = head[1] | head[2] << 8, height = head[3] | head[4] << 8;
    if (head[0] == kCachePaletteOnly) {
      palette_only = true;
      cache_palette =
          ReadPalette(Plain(file, h, h.sections.cache + 5, file.size() - h.sections.cache - 5), 0);
    } else if (cache_option && !fresh && head[0] == screen.ModeByte() && width == screen.width &&
               height == screen.height &&
               CacheHasScreenSize(file, h, h.sections.cache + 5, screen)) {
      size_t at = h.sections.cache + 5;
      auto cached = std::make_unique<BmpMem>();
      Status read = cached->ReadBmp(Plain(file, h, at, file.size() - at), path);
      // A damaged cache is decoded afresh and replaced like a stale one.
      if (read.Take() == kOk) {
        *picture = std::move(cached);
        if (need != nullptr && !JpegSizeOf(file, h, &need->full_width, &need->full_height)) {
          need->full_width = (*picture)->Width();
          need->full_height = (*picture)->Height();
        }
        if (from_cache) *from_cache = true;
        return Status();
      }
    }
  }

  std::vector<Pixel> colour_table;
  if (need != nullptr) need->full_width = need->full_height = 0;
  // A cache to be written holds the picture as decoded for the whole screen.
  st = DecodePicture(file, h, screen, palette_only ? &cache_palette : nullptr, picture,
                     &colour_table, progress, path, need, cache_option);
  if (st.Failed()) return st;
  if (need != nullptr && need->full_width == 0) {
    need->full_width = (*picture)->Width();
    need->full_height = (*picture)->Height();
  }
  // The file's bytes go before the cache is written: a large picture's file is as big again.
  file = Bytes();

  // A read-only file is never touched, nor is a palette-only cache replaced.
  if (!cache_option || palette_only || !MayWriteCache(path)) return Status();
  (void)WriteCache(path, h, screen, **picture, colour_table).Take();
  return Status();
}

Status PictureCache::Store(const char* path, const PuzzleHeader& header, const CacheScreen& screen,
                           const BmpMem& picture) {
  if (!picture.Ok() || screen.bpp <= 8) return Status();
  if (header.sections.cache) {
    // The head of the cache there: a palette-only one stays, one for this screen is kept.
    File file(path);
    Status st = file.Open(kOpenReadOnly);
    if (st.Failed()) return st;
    // The 5-byte head and the BMP's own header, as far as the file holds them.
    uint8_t raw[5 + 26] = {};
    long got = -1;
    if (file.Seek(static_cast<long>(header.sections.cache)).Take() == kOk) {
      got = file.Read(raw, static_cast<long>(sizeof raw));
    }
    (void)file.Close().Take();
    if (got < 5) return Status(kErrBadFile, path);
    Bytes head(raw, raw + got);
    if (header.flags & kPuzScrambled) {
      ScrambleBytes(head.data(), got, static_cast<long>(header.sections.cache), kPuzzleKey,
                    kPuzzleKeyLength, static_cast<long>(header.scramble_start));
    }
    if (head[0] == kCachePaletteOnly) return Status();
    int cw = 0, ch = 0;
    const bool same_size = !BmpSize(Bytes(head.begin() + 5, head.end()), &cw, &ch) ||
                           (cw == picture.Width() && ch == picture.Height());
    if (head[0] == screen.ModeByte() && (head[1] | head[2] << 8) == screen.width &&
        (head[3] | head[4] << 8) == screen.height && same_size) {
      return Status();
    }
  }
  if (!MayWriteCache(path)) return Status();
  return WriteCache(path, header, screen, picture, {});
}
