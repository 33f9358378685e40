#include "platform/gfx/png.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

namespace gfx {

GfxStatus Png::Encode(const Surface& s, std::vector<uint8_t>* out, bool fast) {
  if (s.Width() <= 0 || s.Height() <= 0) return GfxStatus::kBadHeader;
  std::vector<uint8_t> rgb;
  try {
    rgb.resize(size_t(s.Width()) * s.Height() * 3);
  } catch (const std::bad_alloc&) {
    return GfxStatus::kNoMemory;
  }
  for (int y = 0; y < s.Height(); ++y) {
    uint8_t* d = rgb.data() + size_t(y) * s.Width() * 3;
    for (int x = 0; x < s.Width(); ++x) {
      const Pixel p = s.Get(x, y);
      d[3 * x] = static_cast<uint8_t>(RedOf(p));
      d[3 * x + 1] = static_cast<uint8_t>(GreenOf(p));
      d[3 * x + 2] = static_cast<uint8_t>(BlueOf(p));
    }
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(s.Width());
  img.height = static_cast<png_uint_32>(s.Height());
  img.format = PNG_FORMAT_RGB;
  if (fast) img.flags |= PNG_IMAGE_FLAG_FAST;
  // One compression into a buffer of the largest size it can take; asking for the size first
  // would compress the picture twice.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
  try {
    out->resize(size);
  } catch (const std::bad_alloc&) {
    return GfxStatus::kNoMemory;
  }
  if (!png_image_write_to_memory(&img, out->data(), &size, 0, rgb.data(), 0, nullptr))
    return GfxStatus::kIoError;
  out->resize(size);
  return GfxStatus::kOk;
}

namespace {

// A colour with its alpha mixed over white.
inline Pixel OverWhite(int r, int g, int b, int a) {
  auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return MakePixel(mix(r), mix(g), mix(b));
}

}  // namespace

GfxStatus Png::Decode(std::span<const uint8_t> data, std::unique_ptr<Surface>* out, Pt* size) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
    png_image_free(&img);
    return data.size() < 8 ? GfxStatus::kTruncated : GfxStatus::kBadHeader;
  }
  if (img.width == 0 || img.height == 0 || img.width > uint32_t(Surface::kMaxSide) ||
      img.height > uint32_t(Surface::kMaxSide) ||
      int64_t{img.width} * img.height > Surface::kMaxPixels) {
    if (size)
      *size = {static_cast<int>(std::min<uint32_t>(img.width, INT32_MAX)),
               static_cast<int>(std::min<uint32_t>(img.height, INT32_MAX))};
    png_image_free(&img);
    return GfxStatus::kTooLarge;
  }
  // Deflate makes at most 1032 bytes of a byte, eight 1-bit pixels each: a larger picture than
  // that (beyond a small one any file may declare) cannot come from these bytes.
  constexpr int64_t kAreaPerByte = 1032 * 8, kFreeArea = int64_t{1} << 16;
  if (int64_t{img.width} * img.height > kFreeArea + kAreaPerByte * int64_t(data.size())) {
    png_image_free(&img);
    return GfxStatus::kTruncated;
  }
  img.format = PNG_FORMAT_BGRA;
  auto s = Surface::Create(static_cast<int>(img.width), static_cast<int>(img.height), 32);
  if (!s) {
    png_image_free(&img);
    return GfxStatus::kNoMemory;
  }
  // BGRA rows are the surface's own layout with alpha in the top byte: the picture is read in
  // place, without a second copy of a large picture.
  if (!png_image_finish_read(&img, nullptr, s->Data(), static_cast<png_int_32>(s->Stride()),
                             nullptr)) {
    png_image_free(&img);
    return GfxStatus::kTruncated;
  }
  for (int y = 0; y < s->Height(); ++y) {
    uint32_t* row = s->Row32(y);
    for (int x = 0; x < s->Width(); ++x) {
      const uint32_t p = row[x];
      const int a = static_cast<int>(p >> 24);
      row[x] = a == 255 ? (p & 0xFFFFFF) : OverWhite(RedOf(p), GreenOf(p), BlueOf(p), a);
    }
  }
  *out = std::move(s);
  return GfxStatus::kOk;
}

GfxStatus Png::Write(const Surface& s, const std::string& path, bool fast) {
  std::vector<uint8_t> bytes;
  GfxStatus st = Encode(s, &bytes, fast);
  if (st != GfxStatus::kOk) return st;
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return GfxStatus::kIoError;
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
      ::unlink(tmp.c_str());
      return GfxStatus::kIoError;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return GfxStatus::kIoError;
  }
  return GfxStatus::kOk;
}

GfxStatus Png::Read(const std::string& path, std::unique_ptr<Surface>* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return GfxStatus::kIoError;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return Decode(bytes, out);
}

}  // namespace gfx
