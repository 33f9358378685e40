#include "puzzle/puzzlefile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "puzzle/headertext.h"
#include "puzzle/puzzlekey.h"

namespace {

// Most bytes a header can take: the fixed fields, three strings of at most 65535 bytes, the two
// blocks and the directory. The file reader never reads further than this.
constexpr size_t kMaxHeaderBytes = 4 + 3 * (2 + 65535) + 2 + 1 + 4 + kParameterBlockSize +
                                   kReservedBlockSize + kSectionDirectorySize;
// What the file reader takes first; nearly every header fits.
constexpr size_t kFirstRead = 4096;

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads the header's fields in order from the first `available` bytes of a file of file_size
// bytes, unscrambling everything after the flags byte once the key is set. A read that runs
// past the bytes at hand fails; `more` tells whether the file itself has the bytes, so that the
// caller can read further instead of calling the file damaged.
class HeaderReader {
 public:
  HeaderReader(const uint8_t* data, size_t available, size_t file_size)
      : data_(data), available_(available), file_size_(file_size) {}

  bool Read(void* out, size_t n) {
    if (n > available_ - pos_) {
      if (n <= file_size_ - pos_) more_ = true;
      return false;
    }
    std::memcpy(out, data_ + pos_, n);
    if (scrambled_) {
      ScrambleBytes(static_cast<uint8_t*>(out), static_cast<long>(n), static_cast<long>(pos_),
                    kPuzzleKey, kPuzzleKeyLength, static_cast<long>(start_));
    }
    pos_ += n;
    return true;
  }
  bool ReadU16(int& value) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    value = U16(b);
    return true;
  }
  // A 16-bit length and that many bytes. A length of 65535 cannot be held by a text and is
  // never written.
  bool ReadString(VString& text) {
    int n = 0;
    if (!ReadU16(n) || n > VString::kMaxLength) return false;
    std::string bytes(static_cast<size_t>(n), '\0');
    if (!Read(bytes.data(), bytes.size())) return false;
    text = bytes.c_str();
    return true;
  }
  void StartScrambling() {
    scrambled_ = true;
    start_ = pos_;
  }
  size_t Position() const { return pos_; }
  bool NeedsMore() const { return more_; }

 private:
  const uint8_t* data_;
  size_t available_;
  size_t file_size_;
  size_t pos_ = 0;
  size_t start_ = 0;
  bool scrambled_ = false;
  bool more_ = false;
};

// "rows#columns" of a level item.
void ParseLevel(const char* text, int16_t& rows, int16_t& columns) {
  char* end = nullptr;
  rows = static_cast<int16_t>(std::strtol(text, &end, 10));
  columns = 0;
  if (*end == '#') columns = static_cast<int16_t>(std::strtol(end + 1, nullptr, 10));
}

// Parses the header from the first `available` bytes of a file of file_size bytes. needs_more
// is set when the header runs past the bytes given but not past the file.
Status ParseHeader(const uint8_t* data, size_t available, size_t file_size, const char* name,
                   PuzzleHeader& h, bool dash_separates, bool& needs_more) {
  needs_more = false;
  h = PuzzleHeader();
  h.file_size = static_cast<uint32_t>(file_size);
  HeaderReader in(data, available, file_size);
  auto damaged = [&]() {
    needs_more = in.NeedsMore();
    return Status(kErrBadFile, name);
  };

  if (file_size > UINT32_MAX) return Status(kErrBadFile, name);
  if (!in.ReadU16(h.format_version) || !in.ReadU16(h.required_version)) return damaged();
  if (h.format_version > 198 && !in.ReadString(h.title)) return damaged();
  uint8_t flags = 0;
  if (!in.ReadU16(h.level_count) || !in.Read(&flags, 1)) return damaged();
  h.flags = flags;
  h.scramble_start = static_cast<uint32_t>(in.Position());
  if (h.flags & kPuzScrambled) in.StartScrambling();
  char signature[4];
  if (!in.Read(signature, 4)) return damaged();
  if (std::memcmp(signature, "PUZZ", 4) != 0) return Status(kErrNotRecognised, name);
  // Only a file that is a puzzle can need a newer version of the program.
  if (h.required_version > kProgramVersion) {
    return Status(kErrNewerVersion, VersionText(h.required_version));
  }
  // The level count indexes the level table of six entries wherever levels are listed.
  if (h.level_count > kFileLevels) return Status(kErrBadFile, name);
  if (!in.ReadString(h.header_text)) return damaged();
  if (h.format_version > 259 && !in.ReadString(h.message)) return damaged();

  uint8_t parameters[kParameterBlockSize];
  if (!in.Read(parameters, sizeof parameters) || !in.Read(h.reserved, sizeof h.reserved)) {
    return damaged();
  }
  h.cut_style = parameters[0];
  h.checksum = U32(parameters + 1);
  if (h.format_version >= 301) {
    h.scale = static_cast<int32_t>(U32(parameters + 5)) / 1000000.0;
  }
  h.directory = static_cast<uint32_t>(in.Position());
  uint8_t dir[kSectionDirectorySize];
  if (!in.Read(dir, sizeof dir)) return damaged();
  PuzzleSections& s = h.sections;
  s.thumbnail = U32(dir);
  s.picture = U32(dir + 4);
  s.picture_length = U32(dir + 8);
  s.picture_kind = dir[12];
  s.cache = U32(dir + 13);
  s.low_colour = U32(dir + 17);

  // Every section must lie inside the file; the cache starts with its 5-byte mode and size.
  uint64_t size = file_size;
  bool bad = static_cast<uint64_t>(s.picture) + s.picture_length > size ||
             (s.picture_kind == kPicturePaletteJpeg && s.picture_length < kPaletteHeaderSize) ||
             (s.thumbnail && s.thumbnail >= size) || (s.low_colour && s.low_colour >= size) ||
             (s.cache && static_cast<uint64_t>(s.cache) + 5 > size);
  // No section starts inside another: the header, the picture, and the cache, which the opener
  // appends last and cuts the file at when it writes it again.
  const uint64_t header_end = uint64_t{h.directory} + kSectionDirectorySize;
  const uint64_t picture_end = uint64_t{s.picture} + s.picture_length;
  auto in_picture = [&](uint64_t at) { return at >= s.picture && at < picture_end; };
  for (uint32_t at : {s.thumbnail, s.low_colour})
    bad = bad || (at && (at < header_end || in_picture(at) || (s.cache && at >= s.cache)));
  bad = bad || (s.picture_length && s.picture < header_end) ||
        (s.cache && (s.cache < header_end || s.cache < picture_end));
  if (bad) return Status(kErrBadFile, name);

  HeaderText text(h.header_text, dash_separates);
  VString value;
  if (text.Take("Tit:", value)) h.title = value;
  for (int level = 0; level < kFileLevels; level++) {
    char key[8];
    std::snprintf(key, sizeof key, "Med%d:", level);
    if (text.Take(key, value)) ParseLevel(value, h.first[level], h.second[level]);
  }
  h.nocustom = text.TakeFlag("nocustom");
  h.no_preview = text.TakeFlag("NoPreview");
  return Status();
}

}  // namespace

int PuzzleHeader::DefinedLevels() const {
  int n = 0;
  while (n < kFileLevels && first[n] != 0) n++;
  return n;
}

Status ParsePuzzleHeader(const uint8_t* data, size_t size, const char* name, PuzzleHeader& header,
                         bool dash_separates) {
  bool needs_more = false;
  return ParseHeader(data, size, size, name ? name : "", header, dash_separates, needs_more);
}

Status ReadPuzzleHeader(const char* path, PuzzleHeader& header, bool dash_separates) {
  File file(path);
  Status st = file.Open(kOpenReadOnly);
  if (st.Failed()) return st;
  long size = file.Size();
  if (size < 0) return Status(kErrBadFile, path);
  std::vector<uint8_t> head;
  size_t want = std::min(static_cast<size_t>(size), kFirstRead);
  for (;;) {
    head.resize(want);
    if (file.Seek(0).Take() != kOk ||
        file.Read(head.data(), static_cast<long>(want)) != static_cast<long>(want)) {
      (void)file.Close().Take();
      return Status(kErrBadFile, path);
    }
    bool needs_more = false;
    st = ParseHeader(head.data(), want, static_cast<size_t>(size), path, header, dash_separates,
                     needs_more);
    if (!needs_more || want >= std::min(static_cast<size_t>(size), kMaxHeaderBytes)) break;
    st.Take();
    want = std::min(static_cast<size_t>(size), kMaxHeaderBytes);
  }
  Status closed = file.Close();
  if (st.Failed()) {
    closed.Take();
    return st;
  }
  return closed;
}

uint32_t PuzzleChecksum(const uint8_t* picture, size_t length, const int16_t first[kLevelSlots],
                        const int16_t second[kLevelSlots], bool with_cut_style, uint8_t cut_style) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (length > 0) {
    uInt n = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
    crc = crc32(crc, picture, n);
    picture += n;
    length -= n;
  }
  uint8_t table[2 * kLevelSlots * 2];
  for (int i = 0; i < kLevelSlots; i++) {
    uint16_t a = static_cast<uint16_t>(first[i]);
    uint16_t b = static_cast<uint16_t>(second[i]);
    table[2 * i] = static_cast<uint8_t>(a);
    table[2 * i + 1] = static_cast<uint8_t>(a >> 8);
    table[2 * kLevelSlots + 2 * i] = static_cast<uint8_t>(b);
    table[2 * kLevelSlots + 2 * i + 1] = static_cast<uint8_t>(b >> 8);
  }
  crc = crc32(crc, table, sizeof table);
  if (with_cut_style) crc = crc32(crc, &cut_style, 1);
  return static_cast<uint32_t>(crc);
}

Status ComputePuzzleChecksum(const uint8_t* data, size_t size, const PuzzleHeader& header,
                             uint32_t& checksum) {
  const PuzzleSections& s = header.sections;
  if (static_cast<uint64_t>(s.picture) + s.picture_length > size) {
    return Status(kErrBadFile, "");
  }
  const uint8_t* picture = data + s.picture;
  std::vector<uint8_t> plain;
  if (header.flags & kPuzScrambled) {
    plain.assign(picture, picture + s.picture_length);
    ScrambleBytes(plain.data(), static_cast<long>(plain.size()), static_cast<long>(s.picture),
                  kPuzzleKey, kPuzzleKeyLength, static_cast<long>(header.scramble_start));
    picture = plain.data();
  }
  checksum = PuzzleChecksum(picture, s.picture_length, header.first, header.second,
                            (header.flags & kPuzCutStyleSealed) != 0,
                            static_cast<uint8_t>(header.cut_style));
  return Status();
}

std::vector<uint8_t> PlainBytes(const uint8_t* data, size_t at, size_t n,
                                const PuzzleHeader& header) {
  std::vector<uint8_t> b(data + at, data + at + n);
  if (header.flags & kPuzScrambled) {
    ScrambleBytes(b.data(), static_cast<long>(n), static_cast<long>(at), kPuzzleKey,
                  kPuzzleKeyLength, static_cast<long>(header.scramble_start));
  }
  return b;
}

const char* CutStyleName(int style) {
  static const char* const kNames[] = {"classic", "Starry", "Steps", "Debris", "Mosaic", "Squares"};
  return style >= 0 && style < 6 ? kNames[style] : "?";
}

VString VersionText(int version) {
  char text[32];
  if (version % 10 == 0) {
    std::snprintf(text, sizeof text, "%d.%d", version / 100, version / 10 % 10);
  } else {
    std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
  }
  return VString(text);
}
