#include "platform/gfx/dib.h"

#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>

namespace gfx {
namespace {

uint32_t Le16(const uint8_t* p) {
  return p[0] | p[1] << 8;
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>* v, uint32_t x) {
  v->push_back(x & 0xFF);
  v->push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// One channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
struct Field {
  int shift = 0;
  uint32_t max = 0;
  explicit Field(uint32_t mask) {
    if (!mask) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  int Get(uint32_t v) const {
    if (!max) return 0;
    uint32_t x = (v >> shift) & max;
    return static_cast<int>((uint64_t(x) * 255 + max / 2) / max);
  }
};

// A mask must be one run of set bits for its channel to mean anything.
bool ContiguousMask(uint32_t m) {
  return m == 0 || std::has_single_bit((m >> std::countr_zero(m)) + 1);
}

// The most area an RLE stream may declare for its bytes. A run paints at most 255 pixels per
// two bytes and an end of line skips at most one row per two bytes; 1024 pixels a byte keeps
// rows of 2048 pixels left blank by an end of line, and small pictures are always taken.
constexpr int64_t kRleAreaPerByte = 1024;
constexpr int64_t kRleFreeArea = int64_t{1} << 16;

// Writes the pixels of an RLE-compressed bitmap as colour-table indexes into idx (width x
// height, top row first); runs past the edges are cut, and the data is read only within size.
GfxStatus DecodeRle(const uint8_t* p, size_t size, const DibInfo& info, std::vector<uint8_t>* idx) {
  const bool four = info.compression == kDibRle4;
  size_t i = 0;
  int x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](int v) {
    if (x < info.width && y < info.height)
      (*idx)[size_t(info.height - 1 - y) * info.width + x] = static_cast<uint8_t>(v);
    ++x;
  };
  while (i < size) {
    if (i + 2 > size) return GfxStatus::kTruncated;
    int n = p[i], v = p[i + 1];
    i += 2;
    if (n > 0) {
      for (int k = 0; k < n; ++k) put(four ? ((k & 1) ? (v & 0x0F) : (v >> 4)) : v);
      continue;
    }
    if (v == 0) {  // end of line
      x = 0;
      ++y;
    } else if (v == 1) {  // end of bitmap
      return GfxStatus::kOk;
    } else if (v == 2) {  // move right and up
      if (i + 2 > size) return GfxStatus::kTruncated;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // v literal indexes, padded to a 16-bit boundary
      size_t bytes = four ? (size_t(v) + 1) / 2 : size_t(v);
      if (i + bytes > size) return GfxStatus::kTruncated;
      for (int k = 0; k < v; ++k)
        put(four ? ((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k]);
      i += (bytes + 1) & ~size_t{1};
    }
    if (y >= info.height) return GfxStatus::kOk;
  }
  return GfxStatus::kTruncated;
}

// The 16 colours of the standard 4-bit table.
constexpr Pixel kStandard16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

std::vector<Pixel> FixedPalette(int bpp) {
  if (bpp == 1) return {0x000000, 0xFFFFFF};
  if (bpp == 4) return std::vector<Pixel>(kStandard16, kStandard16 + 16);
  std::vector<Pixel> pal;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) pal.push_back(MakePixel(r * 51, g * 51, b * 51));
  for (int k = 1; k <= 40; ++k) {
    int v = k * 255 / 41;
    pal.push_back(MakePixel(v, v, v));
  }
  return pal;
}

int Nearest(const std::vector<Pixel>& pal, Pixel p) {
  int best = 0;
  long best_d = -1;
  for (size_t k = 0; k < pal.size(); ++k) {
    long dr = RedOf(p) - RedOf(pal[k]), dg = GreenOf(p) - GreenOf(pal[k]),
         db = BlueOf(p) - BlueOf(pal[k]);
    long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) best = static_cast<int>(k), best_d = d;
  }
  return best;
}

}  // namespace

GfxStatus Dib::ReadInfo(std::span<const uint8_t> packed, DibInfo* info) {
  const uint8_t* p = packed.data();
  const size_t size = packed.size();
  if (size < 4) return GfxStatus::kTruncated;
  const uint32_t hsize = Le32(p);
  if (hsize != 12 && hsize < 40) return GfxStatus::kBadHeader;
  if (hsize > size) return GfxStatus::kTruncated;
  DibInfo d;
  int64_t h;
  size_t entry = 4;
  uint32_t used = 0;
  if (hsize == 12) {
    d.width = static_cast<int>(Le16(p + 4));
    h = static_cast<int16_t>(Le16(p + 6));
    d.bpp = static_cast<int>(Le16(p + 10));
    entry = 3;
  } else {
    d.width = static_cast<int32_t>(Le32(p + 4));
    h = static_cast<int32_t>(Le32(p + 8));
    d.bpp = static_cast<int>(Le16(p + 14));
    d.compression = static_cast<int>(Le32(p + 16));
    used = Le32(p + 32);
  }
  d.top_down = h < 0;
  h = h < 0 ? -h : h;
  if (d.width <= 0 || h == 0) return GfxStatus::kBadHeader;
  if (d.width > Surface::kMaxSide || h > Surface::kMaxSide ||
      int64_t{d.width} * h > Surface::kMaxPixels)
    return GfxStatus::kTooLarge;
  d.height = static_cast<int>(h);
  switch (d.bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return GfxStatus::kBadHeader;
  }
  switch (d.compression) {
    case kDibRgb:
      break;
    case kDibRle8:
    case kDibRle4:
      if (d.bpp != (d.compression == kDibRle8 ? 8 : 4) || d.top_down) return GfxStatus::kBadHeader;
      break;
    case kDibBitfields:
      if (d.bpp != 16 && d.bpp != 32) return GfxStatus::kBadHeader;
      break;
    default:
      return GfxStatus::kUnsupported;
  }
  size_t pos = hsize;
  if (d.compression == kDibBitfields) {
    if (hsize == 40) {  // the masks follow the header
      if (pos + 12 > size) return GfxStatus::kTruncated;
      pos += 12;
    } else if (hsize < 52) {  // a header too short to hold them
      return GfxStatus::kBadHeader;
    }
    for (int k = 0; k < 3; ++k) d.masks[k] = Le32(p + 40 + 4 * k);
    for (uint32_t m : d.masks)
      if (!ContiguousMask(m)) return GfxStatus::kBadHeader;
  } else if (d.bpp == 16) {
    d.masks[0] = 0x7C00, d.masks[1] = 0x03E0, d.masks[2] = 0x001F;
  } else if (d.bpp == 32) {
    d.masks[0] = 0xFF0000, d.masks[1] = 0x00FF00, d.masks[2] = 0x0000FF;
  }
  // The colour table: every entry the bit depth can index unless the header says fewer; other
  // depths may carry an (unused) table too, which is skipped.
  size_t entries = used;
  if (d.bpp <= 8) {
    size_t full = size_t{1} << d.bpp;
    if (entries == 0 || entries > full) entries = full;
  } else if (entries > 256) {
    return GfxStatus::kBadHeader;
  }
  if (pos + entries * entry > size) return GfxStatus::kTruncated;
  if (d.bpp <= 8) {
    for (size_t k = 0; k < entries; ++k) {
      const uint8_t* e = p + pos + k * entry;
      d.palette.push_back(MakePixel(e[2], e[1], e[0]));
    }
  }
  pos += entries * entry;
  d.bits_offset = pos;
  if (d.compression == kDibRgb || d.compression == kDibBitfields) {
    if (pos + RowBytes(d.width, d.bpp) * d.height > size) return GfxStatus::kTruncated;
  } else if (int64_t{d.width} * d.height > kRleFreeArea + kRleAreaPerByte * int64_t(size - pos)) {
    // More picture than its data can describe: refused before anything is allocated.
    return GfxStatus::kTruncated;
  }
  *info = std::move(d);
  return GfxStatus::kOk;
}

namespace {

GfxStatus DecodePixels(const DibInfo& d, const uint8_t* bits, size_t bits_size, bool keep_mono,
                       std::unique_ptr<Surface>* out) {
  const bool mono = keep_mono && d.bpp == 1;
  auto s = Surface::Create(d.width, d.height, mono ? 1 : 32);
  if (!s) return GfxStatus::kNoMemory;
  auto pal = [&](int i) -> Pixel { return size_t(i) < d.palette.size() ? d.palette[i] : 0; };
  if (d.compression == kDibRle8 || d.compression == kDibRle4) {
    std::vector<uint8_t> idx;
    try {
      idx.assign(size_t(d.width) * d.height, 0);
    } catch (const std::bad_alloc&) {
      return GfxStatus::kNoMemory;
    }
    GfxStatus st = DecodeRle(bits, bits_size, d, &idx);
    if (st != GfxStatus::kOk) return st;
    for (int y = 0; y < d.height; ++y) {
      uint32_t* row = s->Row32(y);
      for (int x = 0; x < d.width; ++x) row[x] = pal(idx[size_t(y) * d.width + x]);
    }
    *out = std::move(s);
    return GfxStatus::kOk;
  }
  const size_t rb = Dib::RowBytes(d.width, d.bpp);
  if (rb * d.height > bits_size) return GfxStatus::kTruncated;
  const Field fr(d.masks[0]), fg(d.masks[1]), fb(d.masks[2]);
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* src = bits + rb * size_t(d.top_down ? y : d.height - 1 - y);
    if (mono) {
      // Colour-table entry 1 is the set bit; a table whose entry 0 is the lighter colour is
      // inverted so that white stays white.
      bool invert = d.palette.size() >= 2 && MonoOf(pal(0)) && !MonoOf(pal(1));
      uint8_t* row = s->Row1(y);
      std::memcpy(row, src, rb);
      if (invert)
        for (size_t k = 0; k < rb; ++k) row[k] = static_cast<uint8_t>(~row[k]);
      continue;
    }
    uint32_t* row = s->Row32(y);
    switch (d.bpp) {
      case 1:
        for (int x = 0; x < d.width; ++x) row[x] = pal((src[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        for (int x = 0; x < d.width; ++x) row[x] = pal((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
        break;
      case 8:
        for (int x = 0; x < d.width; ++x) row[x] = pal(src[x]);
        break;
      case 16:
        for (int x = 0; x < d.width; ++x) {
          uint32_t v = Le16(src + 2 * x);
          row[x] = MakePixel(fr.Get(v), fg.Get(v), fb.Get(v));
        }
        break;
      case 24:
        for (int x = 0; x < d.width; ++x)
          row[x] = MakePixel(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      case 32:
        if (d.compression == kDibRgb) {
          for (int x = 0; x < d.width; ++x) row[x] = Le32(src + 4 * x) & 0xFFFFFF;
        } else {
          for (int x = 0; x < d.width; ++x) {
            uint32_t v = Le32(src + 4 * x);
            row[x] = MakePixel(fr.Get(v), fg.Get(v), fb.Get(v));
          }
        }
        break;
    }
  }
  *out = std::move(s);
  return GfxStatus::kOk;
}

}  // namespace

GfxStatus Dib::Decode(std::span<const uint8_t> packed, bool keep_mono,
                      std::unique_ptr<Surface>* out) {
  DibInfo d;
  GfxStatus st = ReadInfo(packed, &d);
  if (st != GfxStatus::kOk) return st;
  return DecodePixels(d, packed.data() + d.bits_offset, packed.size() - d.bits_offset, keep_mono,
                      out);
}

GfxStatus Dib::DecodeFile(std::span<const uint8_t> file, bool keep_mono,
                          std::unique_ptr<Surface>* out) {
  if (file.size() < 14) return GfxStatus::kTruncated;
  if (file[0] != 'B' || file[1] != 'M') return GfxStatus::kBadHeader;
  const uint32_t off = Le32(file.data() + 10);
  auto packed = file.subspan(14);
  // The pixels sit at the file header's offset, which may leave a gap after the colour table;
  // an offset of 0, written by some programs, means no gap.
  DibInfo d;
  GfxStatus st = ReadInfo(packed, &d);
  if (st != GfxStatus::kOk) return st;
  if (off != 0) {
    if (off < 14 + d.bits_offset) return GfxStatus::kBadHeader;
    if (off > file.size()) return GfxStatus::kTruncated;
    d.bits_offset = off - 14;
  }
  return DecodePixels(d, packed.data() + d.bits_offset, packed.size() - d.bits_offset, keep_mono,
                      out);
}

namespace {

// The packed DIB of the surface after `prefix` bytes left for the caller (a file header).
GfxStatus EncodeAfter(const Surface& s, int bpp, const std::vector<Pixel>* palette, size_t prefix,
                      std::vector<uint8_t>* out) {
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return GfxStatus::kUnsupported;
  const int w = s.Width(), h = s.Height();
  if (w <= 0 || h <= 0) return GfxStatus::kBadHeader;
  std::vector<Pixel> pal;
  if (bpp <= 8) {
    const size_t cap = size_t{1} << bpp;
    if (s.IsMono()) {
      pal = {0x000000, 0xFFFFFF};
    } else if (palette && !palette->empty()) {
      pal.assign(palette->begin(), palette->begin() + std::min(cap, palette->size()));
    } else {
      std::unordered_map<Pixel, int> seen;
      for (int y = 0; y < h && seen.size() <= cap; ++y)
        for (int x = 0; x < w && seen.size() <= cap; ++x)
          if (seen.emplace(s.Row32(y)[x], 0).second) pal.push_back(s.Row32(y)[x]);
      if (pal.size() > cap) pal = FixedPalette(bpp);
    }
  }
  const size_t rb = Dib::RowBytes(w, bpp);
  std::vector<uint8_t> v;
  try {
    v.reserve(prefix + 40 + pal.size() * 4 + rb * h);
  } catch (const std::bad_alloc&) {
    return GfxStatus::kNoMemory;
  }
  v.resize(prefix, 0);
  Put32(&v, 40);
  Put32(&v, static_cast<uint32_t>(w));
  Put32(&v, static_cast<uint32_t>(h));
  Put16(&v, 1);
  Put16(&v, static_cast<uint32_t>(bpp));
  Put32(&v, kDibRgb);
  Put32(&v, static_cast<uint32_t>(rb * h));
  Put32(&v, 3780);  // 96 dots per inch, in dots per metre
  Put32(&v, 3780);
  Put32(&v, static_cast<uint32_t>(pal.size()));
  Put32(&v, 0);
  for (Pixel p : pal) Put32(&v, p);
  std::unordered_map<Pixel, int> index;
  auto lookup = [&](Pixel p) {
    auto it = index.find(p);
    if (it != index.end()) return it->second;
    int i = Nearest(pal, p);
    index.emplace(p, i);
    return i;
  };
  const size_t base = v.size();
  v.resize(base + rb * h, 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = v.data() + base + rb * size_t(h - 1 - y);
    if (s.IsMono()) {
      if (bpp == 1) {
        std::memcpy(dst, s.Row1(y), std::min(rb, s.Stride()));
        continue;
      }
    } else if (bpp == 24 || bpp == 32) {
      // Colour rows straight from the surface's memory: a large picture has millions of them.
      const Pixel* src = s.Row32(y);
      const int step = bpp / 8;
      for (int x = 0; x < w; ++x, dst += step) {
        const Pixel p = src[x];
        dst[0] = static_cast<uint8_t>(BlueOf(p));
        dst[1] = static_cast<uint8_t>(GreenOf(p));
        dst[2] = static_cast<uint8_t>(RedOf(p));
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      Pixel p = s.Get(x, y);
      switch (bpp) {
        case 1:
          if (lookup(p)) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
          break;
        case 4:
          dst[x >> 1] |= static_cast<uint8_t>(lookup(p) << ((x & 1) ? 0 : 4));
          break;
        case 8:
          dst[x] = static_cast<uint8_t>(lookup(p));
          break;
        case 16: {
          uint32_t q = (RedOf(p) >> 3) << 10 | (GreenOf(p) >> 3) << 5 | (BlueOf(p) >> 3);
          dst[2 * x] = q & 0xFF;
          dst[2 * x + 1] = static_cast<uint8_t>(q >> 8);
          break;
        }
        case 24:
          dst[3 * x] = static_cast<uint8_t>(BlueOf(p));
          dst[3 * x + 1] = static_cast<uint8_t>(GreenOf(p));
          dst[3 * x + 2] = static_cast<uint8_t>(RedOf(p));
          break;
        case 32:
          dst[4 * x] = static_cast<uint8_t>(BlueOf(p));
          dst[4 * x + 1] = static_cast<uint8_t>(GreenOf(p));
          dst[4 * x + 2] = static_cast<uint8_t>(RedOf(p));
          break;
      }
    }
  }
  *out = std::move(v);
  return GfxStatus::kOk;
}

}  // namespace

GfxStatus Dib::Encode(const Surface& s, int bpp, const std::vector<Pixel>* palette,
                      std::vector<uint8_t>* out) {
  return EncodeAfter(s, bpp, palette, 0, out);
}

GfxStatus Dib::EncodeFile(const Surface& s, int bpp, const std::vector<Pixel>* palette,
                          std::vector<uint8_t>* out) {
  // The file header goes in front of the packed DIB, in the same buffer.
  constexpr size_t kFileHeader = 14;
  std::vector<uint8_t> v;
  GfxStatus st = EncodeAfter(s, bpp, palette, kFileHeader, &v);
  if (st != GfxStatus::kOk) return st;
  const size_t table = Le32(v.data() + kFileHeader + 32) * 4;
  std::vector<uint8_t> head;
  head.push_back('B');
  head.push_back('M');
  Put32(&head, static_cast<uint32_t>(v.size()));
  Put32(&head, 0);
  Put32(&head, static_cast<uint32_t>(kFileHeader + 40 + table));
  std::memcpy(v.data(), head.data(), kFileHeader);
  *out = std::move(v);
  return GfxStatus::kOk;
}

}  // namespace gfx
