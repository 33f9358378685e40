/*
 * Builds a complete puzzle file in memory and then writes it to disk in one go. The header text is
 * made first, then the header is laid out with empty places for the checksum and the section
 * directory, followed by the optional thumbnail and the picture. Once the positions are known
 * those places are filled in, and scrambling comes last. The layout has to match, field by field,
 * what the header reader in puzzlefile.cpp expects. The target path is not touched until the whole
 * file has been built.
 */
#include "puzzle/puzzlewriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/file.h"
#include "puzzle/filechange.h"
#include "puzzle/puzzlekey.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as U16 reads it: 302 is stored as 2E 01.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Overwrites bytes that must already exist; the vector does not grow.
void Patch32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutString(Bytes& b, const VString& s) {
  Put16(b, static_cast<uint32_t>(s.Length()));
  b.insert(b.end(), s.c_str(), s.c_str() + s.Length());
}

// A value as it stands in the header text: every "/" doubled.
std::string Escaped(const char* value) {
  std::string out;
  // A single "/" starts an item, so "a/b" goes out as "a//b".
  for (const char* p = value; *p; p++) {
    out += *p;
    if (*p == '/') out += '/';
  }
  return out;
}

std::string Hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", colour);
  return text;
}

// Hands the codec's progress on as a share of the whole file's.
class Share : public CodecProgress {
 public:
  Share(CodecProgress* to, int from, int span) : to_(to), from_(from), span_(span) {}
  void Report(int percent) override {
    // With from 60 and span 35, the codec's 50 percent is reported as 60 + 17 = 77. A null target
    // is allowed and simply gets no reports.
    if (to_) to_->Report(from_ + percent * span_ / 100);
  }
  void KeepAlive() override {
    if (to_) to_->KeepAlive();
  }

 private:
  CodecProgress* to_;
  int from_;
  int span_;
};

}  // namespace

VString BuildPuzzleHeaderText(const PuzzleDescription& d) {
  const PuzzleItems& it = d.items;
  std::string text;
  if (d.gsflags & (kGsMakingFlag | kGsLevelItemsFlag)) {
    // Stops at the first level without rows, so the items written have no gaps.
    for (int level = 0; level < kFileLevels && it.first[level] != 0; level++) {
      text += "/Med" + std::to_string(level) + ":" + std::to_string(it.first[level]) + "#" +
              std::to_string(it.second[level]);
    }
  }
  if (it.credit.Length() > 0) text += "/(c):" + Escaped(it.credit);
  if (it.seed != 0) text += "/Rndn:" + std::to_string(it.seed);
  if (it.background.set) {
    const PuzzleBackground& bk = it.background;
    // The second colour is written even when it is 0xFFFFFFFF, because the parser finds the
    // texture name by counting commas.
    text += "/BkClr:" + Hex(bk.colour) + "," + Hex(bk.colour2) + "," + Escaped(bk.texture);
    if (bk.has_frame) text += "[" + Hex(bk.frame);
  }
  if (it.texture.Length() > 0) text += "/Texture:" + Escaped(it.texture);
  // Written even when the title is empty, so the finished text is never empty.
  text += "/Tit:" + Escaped(it.title);
  if (it.no_rotable) text += "/NoRotable";
  if (it.no_help) text += "/NoHelp";
  if (it.no_preview) text += "/Nopreview";
  if (it.img_full) text += "/ImgFull";
  if (it.no_custom) text += "/NoCustom";
  if (it.has_url) {
    // Slashes of the address are kept as byte 3, so that the item needs no doubling.
    std::string url(it.url.c_str());
    // The parser splits at byte 4 and turns byte 3 back into "/".
    std::replace(url.begin(), url.end(), '/', '\x03');
    text += "/urlG:" + url + '\x04' + Escaped(it.url_date);
  }
  if (!it.link_box.IsEmpty()) {
    const Rect& r = it.link_box;
    text += "/LinkBox:" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
            std::to_string(r.w) + "," + std::to_string(r.h);
  }
  if (it.link_at_end) text += "/LinkAtEnd";
  if (it.sx_subst != 0) text += "/SxSubstV3:" + std::to_string(it.sx_subst);
  // An empty result can only mean that the text was too long; BuildPuzzleFile relies on this to
  // report the error.
  if (text.size() > static_cast<size_t>(VString::kMaxLength)) return VString();
  return VString(text.c_str());
}

// b is emptied and refilled; after a failure it may hold a partly built file, so use it only when
// the status is good.
Status BuildPuzzleFile(const PuzzleDescription& d, const BmpMem& picture, const Rect* source,
                       const BmpMem* thumbnail_source, double scale, Bytes& b,
                       CodecProgress* progress) {
  if (!picture.Ok()) return Status(kErrJpegEncode, "no picture");
  VString header_text = BuildPuzzleHeaderText(d);
  if (header_text.Length() == 0) return Status(kErrSystem, "header text too long");
  if (progress) progress->Report(0);

  const PuzzleItems& it = d.items;
  int levels = 0;
  while (levels < kFileLevels && it.first[levels] != 0) levels++;
  // The checksum covers the level table as readers will see it: the levels written as items
  // (none without the making flags), and no custom level.
  int16_t first[kLevelSlots] = {}, second[kLevelSlots] = {};
  if (d.gsflags & (kGsMakingFlag | kGsLevelItemsFlag)) {
    std::copy(it.first, it.first + levels, first);
    std::copy(it.second, it.second + levels, second);
  }

  b.clear();
  // Version 302 makes the reader expect the title string (above 198), the message (above 259) and
  // the scale (from 301). Lowering it would shift the fields that follow.
  Put16(b, 302);
  // A required version of 0 is never above kProgramVersion, so the reader does not refuse the file
  // as too new.
  Put16(b, 0);
  PutString(b, it.title);
  Put16(b, static_cast<uint32_t>(levels));
  b.push_back(d.flags);
  // The position right after the flags byte, which the reader also takes as the origin for
  // unscrambling. The signature already belongs to the scrambled part.
  const size_t scramble_start = b.size();
  b.insert(b.end(), {'P', 'U', 'Z', 'Z'});
  PutString(b, header_text);
  PutString(b, d.message);
  const size_t parameters = b.size();
  b.push_back(d.cut_style);
  Put32(b, 0);  // the checksum, patched in at the end
  // Stored in millionths: a scale of 0.5 becomes 500000.
  Put32(b, static_cast<uint32_t>(static_cast<int32_t>(std::lround(scale * 1000000.0))));
  // The cut style, checksum and scale take 9 bytes; the other 23 of the block are zero.
  b.resize(parameters + kParameterBlockSize, 0);
  b.insert(b.end(), d.reserved, d.reserved + kReservedBlockSize);
  const size_t directory = b.size();
  b.resize(directory + kSectionDirectorySize, 0);

  uint32_t thumbnail = 0;
  if (thumbnail_source) {
    Bytes jpeg, bmp;
    Status st =
        EncodeJpegToMemory(*thumbnail_source, nullptr, jpeg, kPuzzleThumbnailQuality, 0, nullptr);
    if (st.Failed()) return st;
    st = DecodeJpegToBmpMemory(jpeg, bmp, kJpegFullColour, kJpegHalftone, nullptr, nullptr);
    if (st.Failed()) return st;
    // Taken before the insert, so it is the offset of the first BMP byte.
    thumbnail = static_cast<uint32_t>(b.size());
    b.insert(b.end(), bmp.begin(), bmp.end());
  }

  Bytes jpeg;
  // Encoding reports 0 to 60 and the palette pass 60 to 95; WritePuzzle reports 100 once the file
  // is on disk.
  Share encoding(progress, 0, 60);
  Status st =
      EncodeJpegToMemory(picture, source, jpeg, kPuzzlePictureQuality, kJpegOptimise, &encoding);
  if (st.Failed()) return st;
  std::vector<gfx::Pixel> palette;
  Share decoding(progress, 60, 35);
  st = JpegPalette(jpeg, &palette, &decoding);
  if (st.Failed()) return st;

  const size_t picture_at = b.size();
  Put16(b, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size() && i < static_cast<size_t>(kMaxPaletteEntries); i++) {
    Put32(b, palette[i] & 0xFFFFFF);  // blue, green, red, 0
  }
  // A 2-byte count and 235 entries of 4 bytes make exactly 942, so this pads a short palette and
  // never cuts one. The JPEG stream must start at that distance, where the thumbnail decoder looks
  // for it.
  b.resize(picture_at + kPaletteHeaderSize, 0);
  b.insert(b.end(), jpeg.begin(), jpeg.end());
  const size_t picture_length = b.size() - picture_at;
  // The directory holds 32-bit offsets. The file does not grow after this point, so the check also
  // covers the thumbnail offset stored earlier.
  if (b.size() > UINT32_MAX) return Status(kErrSystem, "puzzle file too large");

  // Runs over the plain bytes, palette header included, and so must come before scrambling;
  // ComputePuzzleChecksum unscrambles the section before it compares like with like.
  uint32_t checksum = PuzzleChecksum(b.data() + picture_at, picture_length, first, second,
                                     (d.flags & kPuzCutStyleSealed) != 0, d.cut_style);
  // The checksum follows the cut style byte.
  Patch32(b, parameters + 1, checksum);
  Patch32(b, directory, thumbnail);
  Patch32(b, directory + 4, static_cast<uint32_t>(picture_at));
  Patch32(b, directory + 8, static_cast<uint32_t>(picture_length));
  b[directory + 12] = kPicturePaletteJpeg;
  // A new file has neither a cache nor a low-colour picture; 0 marks both as absent.
  Patch32(b, directory + 13, 0);
  Patch32(b, directory + 17, 0);

  // Comes after every patch, since a value patched in later would stand unscrambled among
  // scrambled bytes.
  if (d.flags & kPuzScrambled) {
    long start = static_cast<long>(scramble_start);
    ScrambleBytes(b.data() + start, static_cast<long>(b.size()) - start, start, kPuzzleKey,
                  kPuzzleKeyLength, start);
  }
  return Status();
}

Status WritePuzzle(const PuzzleDescription& d, const BmpMem& picture, const Rect* source,
                   const BmpMem* thumbnail_source, double scale, CodecProgress* progress) {
  Bytes file;
  Status st = BuildPuzzleFile(d, picture, source, thumbnail_source, scale, file, progress);
  if (st.Failed()) return st;
  // long may have only 32 bits, which makes this limit lower than the one in BuildPuzzleFile.
  if (file.size() > static_cast<size_t>(LONG_MAX))
    return Status(kErrSystem, "puzzle file too large");
  st = WriteFileAtomic(d.path, file.data(), static_cast<long>(file.size()));
  if (st.Failed()) return st;
  // Sent only after a successful write, so listeners are not told of a change that did not happen.
  NotifyFileChanged(d.path);
  if (progress) progress->Report(100);
  return Status();
}
