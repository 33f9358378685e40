/*
 * Produces a reduced picture of a puzzle for display. The path version loads the whole file, since
 * the picture lies behind the header, parses the header and passes both on. The box width is
 * turned into a maximum size, and the picture section is then unscrambled, decoded and, if still
 * too large, shrunk to fit.
 */
#include "puzzle/puzzlethumbnail.h"

#include <algorithm>
#include <span>
#include <vector>

#include "foundation/file.h"
#include "platform/gfx/stretch.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlekey.h"

Status DecodePuzzleThumbnail(const uint8_t* data, size_t size, const PuzzleHeader& h, int box_width,
                             std::unique_ptr<BmpMem>* thumbnail) {
  // A box 170 wide allows 160 x 120; the lower limit of 1 covers boxes of 10 or less.
  const int max_w = std::max(1, box_width - 10);
  return DecodeFittedPicture(data, size, h, max_w, std::max(1, max_w * 3 / 4), thumbnail);
}

Status DecodeFittedPicture(const uint8_t* data, size_t size, const PuzzleHeader& h, int max_width,
                           int max_height, std::unique_ptr<BmpMem>* thumbnail) {
  const PuzzleSections& s = h.sections;
  // PlainBytes does not check its range, so it is checked here, in 64 bits because the 32-bit sum
  // could wrap.
  if (static_cast<uint64_t>(s.picture) + s.picture_length > size) {
    return Status(kErrBadFile, "");
  }
  std::vector<uint8_t> section = PlainBytes(data, s.picture, s.picture_length, h);
  const int max_w = std::max(1, max_width);
  const int max_h = std::max(1, max_height);

  std::unique_ptr<BmpMem> picture;
  Status st;
  if (s.picture_kind == kPictureBmp) {
    picture = std::make_unique<BmpMem>();
    st = picture->ReadBmp(section, h.title);
  } else {
    size_t at = s.picture_kind == kPicturePaletteJpeg ? kPaletteHeaderSize : 0;
    // subspan must not start beyond the end of the section.
    if (at > section.size()) return Status(kErrBadFile, h.title);
    // The box lets the codec decode at a reduced scale; the result may still exceed it, hence the
    // second reduction below.
    JpegBox box{max_w, max_h};
    st = DecodeJpegFromMemory(&picture, std::span<const uint8_t>(section).subspan(at),
                              kJpegFullColour, kJpegFastDct, nullptr, nullptr, &box);
  }
  if (st.Failed()) return st;

  const int pw = picture->Width(), ph = picture->Height();
  if (pw <= max_w && ph <= max_h) {
    *thumbnail = std::move(picture);
    return Status();
  }
  // The larger of the two reductions, so that both sides fit.
  int w = max_w, hh = static_cast<int>(static_cast<int64_t>(ph) * max_w / pw);
  // 400 x 600 into 160 x 120 first gives 160 x 240, which is too high, so the height becomes 120
  // and the width 80.
  if (hh > max_h) {
    hh = max_h;
    w = static_cast<int>(static_cast<int64_t>(pw) * max_h / ph);
  }
  // A very flat picture can round to nothing: 2000 x 5 at width 160 gives height 0.
  w = std::max(w, 1), hh = std::max(hh, 1);
  auto out = gfx::Surface::Create(w, hh, 32);
  if (!out) return Status(kErrNoMemory);
  gfx::Stretch::Smooth(*picture->Surface(), picture->Surface()->Bounds(), w, hh, {0, 0, w, hh},
                       out.get());
  *thumbnail = std::make_unique<BmpMem>(std::move(out));
  return Status();
}

Status ReadPuzzleThumbnail(const char* path, int box_width, PuzzleHeader& header,
                           std::unique_ptr<BmpMem>* thumbnail) {
  std::vector<uint8_t> file;
  Status st = ReadWholeFile(path, file);
  if (st.Failed()) return st;
  st = ParsePuzzleHeader(file.data(), file.size(), path, header, true);
  if (st.Failed()) return st;
  return DecodePuzzleThumbnail(file.data(), file.size(), header, box_width, thumbnail);
}
