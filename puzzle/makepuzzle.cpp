/*
 * Turns a player's picture into a puzzle file: it loads and vets the image, works out zoom limits
 * and crop geometry, finds a file to write and passes a filled description to the puzzle writer.
 * The other zoom functions clamp to a range such as EditorZoomRange returns, so that range has to
 * be computed first. FindPuzzleTarget only proposes a path and says what is there; WriteMadePuzzle
 * writes to the path in its request without asking. The one thing kept between calls is the last
 * picture's path, in the settings.
 */
#include "puzzle/makepuzzle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "platform/sys/environment.h"
#include "puzzle/picturebridge.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/savedgame.h"

namespace {

constexpr int kMinZoomPixels = 38400;

VString ExtensionOf(const char* path) {
  Path p(path);
  return p.Extension();
}

// Reads little-endian. The top byte is made unsigned before its shift, since 0x80 or more moved up
// 24 bits would reach the sign bit of an int.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool IsPictureFile(const char* path) {
  VString ext = ExtensionOf(path);
  for (const char* known :
       {"jpg", "jpe", "jpeg", "jfif", "fif", "bmp", "dib", "gif", "png", "tif", "tiff"}) {
    if (EqualsNoCase(ext, known)) return true;
  }
  return false;
}

int DeclaredPictureBits(std::span<const uint8_t> b) {
  if (b.size() >= 30 && b[0] == 'B' && b[1] == 'M') {
    // The info header starts at byte 14 with its own size. Size 12 is the core header, whose
    // 16-bit width and height put planes and bits at 22 and 24; the larger headers have them at 26
    // and 28.
    if (U32(&b[14]) == 12) return (b[22] | b[23] << 8) * (b[24] | b[25] << 8);
    return (b[26] | b[27] << 8) * (b[28] | b[29] << 8);
  }
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // IHDR is always the first PNG chunk, which fixes the bit depth at byte 24 and the colour type
  // at 25. A 4-bit palette picture gives 4, an 8-bit RGB one 24.
  if (b.size() >= 26 && std::memcmp(b.data(), kPng, 8) == 0) {
    const int depth = b[24];
    int channels = 1;  // grey and palette
    switch (b[25]) {
      case 2:
        channels = 3;
        break;  // RGB
      case 4:
        channels = 2;
        break;  // grey with alpha
      case 6:
        channels = 4;
        break;  // RGB with alpha
    }
    return depth * channels;
  }
  return 0;
}

Status LoadMakePicture(const char* path, std::unique_ptr<BmpMem>* picture,
                       CodecProgress* progress) {
  picture->reset();
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path, bytes);
  if (st.Failed()) {
    st.Take();
    return Status(kErrPictureUnusable, path);
  }
  // The depth is judged from the file's header, because a decoded bitmap need not keep the depth
  // of its file. 0 means undeclared and passes.
  const int bits = DeclaredPictureBits(bytes);
  if (bits > 0 && bits < 8) return Status(kErrPictureUnusable, path);

  st = PictureBridge::Load(bytes, path, picture);
  if (st.Ok() && *picture && (*picture)->Ok()) return Status();
  const int bridge_code = st.Take();
  // Running out of memory is final. Any other bridge failure, or a success without a usable
  // bitmap, goes on to the JPEG and BMP decoders below.
  if (bridge_code == kErrNoMemory) return Status(kErrNoMemory, path);
  picture->reset();

  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    // A JPEG is decoded from the bytes already read rather than from the file a second time.
    st = DecodeJpegFromMemory(picture, bytes, kJpegFullColour, kJpegAdaptScreen, nullptr, progress,
                              nullptr);
    if (st.Ok() && *picture && (*picture)->Ok()) return Status();
    picture->reset();
    const int code = st.Take();
    return Status(code == kErrNoMemory ? kErrNoMemory : kErrPictureUnusable, path);
  }
  File file(path);
  Status failure;
  if (ReadPicture(picture, file, 0, kReadAny, progress, &failure) == 0 || !*picture ||
      !(*picture)->Ok()) {
    picture->reset();
    const int code = failure.Take();
    return Status(code == kErrNoMemory ? kErrNoMemory : kErrPictureUnusable, path);
  }
  if ((*picture)->IsMono()) {
    picture->reset();
    return Status(kErrPictureUnusable, path);
  }
  return Status();
}

// The factor below 92 is a whole number, so means from 47 to 91 stay unchanged, while RGB 0, 0, 90
// (mean 30, factor 3) becomes 0, 0, 255 after the clamp. Above 160 it is fractional: 150, 200, 250
// has mean 200, factor 0.8, and becomes 120, 160, 200.
gfx::Colour BrightenPatchColour(int r, int g, int b) {
  int m = (r + g + b) / 3;
  if (m == 0) r = g = b = m = 1;
  auto scale = [](int c, double f) { return std::clamp(static_cast<int>(c * f), 0, 255); };
  if (m < 92) {
    const int f = 92 / m;
    r = scale(r, f), g = scale(g, f), b = scale(b, f);
  } else if (m > 160) {
    const double f = 160.0 / m;
    r = scale(r, f), g = scale(g, f), b = scale(b, f);
  }
  return gfx::Rgb(r, g, b);
}

gfx::Colour PatchColour(const BmpMem& picture, int x, int y, int w, int h) {
  // The fallback's mean is 85 and 92 / 85 is 1, so it comes back exactly as 0, 128, 128.
  if (!picture.Ok() || picture.IsMono() || w <= 0 || h <= 0 || x < 0 || y < 0 ||
      x + w > picture.Width() || y + h > picture.Height()) {
    return BrightenPatchColour(0, 128, 128);
  }
  long r = 0, g = 0, b = 0;
  for (int row = y; row < y + h; row++) {
    const uint32_t* p = picture.Row32(row) + x;
    for (int i = 0; i < w; i++) {
      r += gfx::RedOf(p[i]);
      g += gfx::GreenOf(p[i]);
      b += gfx::BlueOf(p[i]);
    }
  }
  const long n = static_cast<long>(w) * h;
  return BrightenPatchColour(static_cast<int>(r / n), static_cast<int>(g / n),
                             static_cast<int>(b / n));
}

// Zoom scales both sides, hence the square roots of area ratios. For 800 x 600 on a 1600 x 1200
// screen the minimum is sqrt(38400 / 480000), cut to 28 %, and the maximum sqrt(7680000 / 480000),
// 400 %. An empty picture keeps 100 to 100.
ZoomRange EditorZoomRange(int w, int h, int sw, int sh) {
  ZoomRange r;
  if (w <= 0 || h <= 0) return r;
  const double area = static_cast<double>(w) * h;
  r.min_percent = static_cast<int>(std::min(1.0, std::sqrt(kMinZoomPixels / area)) * 100);
  r.max_percent = static_cast<int>(std::sqrt(4.0 * sw * sh / area) * 100);
  // A very large picture can put the maximum below the minimum, and std::clamp in the zoom
  // functions needs its limits in order.
  r.max_percent = std::max(r.max_percent, r.min_percent);
  return r;
}

int FittingZoomPercent(int w, int h, int sw, int sh, const ZoomRange& range) {
  int percent = 100;
  if (w > 0 && h > 0 && (w > sw || h > sh)) {
    // Whole percents that never round the picture past the area.
    percent = static_cast<int>(
        std::floor(100.0 * std::min(static_cast<double>(sw) / w, static_cast<double>(sh) / h)));
  }
  // The range has the last word: if its minimum is above the fitting percent, the picture opens
  // larger than the area.
  return std::clamp(percent, range.min_percent, range.max_percent);
}

int ZoomLineStep(int percent, int direction, const ZoomRange& range) {
  return std::clamp(percent + (direction < 0 ? -1 : 1), range.min_percent, range.max_percent);
}

int ZoomPageStep(int percent, int direction, const ZoomRange& range) {
  // Subtracting 1 first makes a step down from an exact multiple move: 100 goes to 75, and 110 to
  // 100. Upwards both 100 and 110 go to 125.
  int next = direction < 0 ? (percent - 1) / 25 * 25 : (percent / 25 + 1) * 25;
  return std::clamp(next, range.min_percent, range.max_percent);
}

int ZoomThumb(int percent, const ZoomRange& range) {
  const int nearest = (percent + 25) / 50 * 50;
  // 99 and 101 snap to 100, but 98 and 102 stay. The test for a positive multiple keeps 1 % from
  // snapping to 0.
  if (nearest > 0 && std::abs(nearest - percent) < 2) percent = nearest;
  return std::clamp(percent, range.min_percent, range.max_percent);
}

MakeGeometry SourceAndOutput(int pic_w, int pic_h, double zoom, const Rect* frame, int sw, int sh) {
  MakeGeometry g;
  if (zoom <= 0) zoom = 1;
  if (frame != nullptr && !frame->IsEmpty()) {
    // Dividing by the zoom turns display coordinates into picture pixels: at zoom 0.5 a frame at
    // 100, 50 of 300 x 200 selects 600 x 400 pixels at 200, 100, while the output stays 300 x 200.
    int x = static_cast<int>(frame->x / zoom), y = static_cast<int>(frame->y / zoom);
    int r = static_cast<int>(frame->Right() / zoom), b = static_cast<int>(frame->Bottom() / zoom);
    x = std::clamp(x, 0, pic_w), y = std::clamp(y, 0, pic_h);
    // The far edges are clamped from x and y upwards, so a frame wholly outside the picture gives
    // a zero size, never a negative one.
    r = std::clamp(r, x, pic_w), b = std::clamp(b, y, pic_h);
    g.source = Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(r - x),
                    static_cast<int16_t>(b - y)};
    const int zw = static_cast<int>(pic_w * zoom), zh = static_cast<int>(pic_h * zoom);
    const int fx = std::max<int>(frame->x, 0), fy = std::max<int>(frame->y, 0);
    g.out_w = std::max(0, std::min(frame->Right(), zw) - fx);
    g.out_h = std::max(0, std::min(frame->Bottom(), zh) - fy);
    return g;
  }
  // Without a frame the part starts at the top left corner. At zoom 2 a screen 1000 wide shows at
  // most 500 picture pixels, and the output width stops at 1000.
  const int w = std::min(pic_w, static_cast<int>(sw / zoom));
  const int h = std::min(pic_h, static_cast<int>(sh / zoom));
  g.source = Rect{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
  g.out_w = std::min(static_cast<int>(pic_w * zoom), sw);
  g.out_h = std::min(static_cast<int>(pic_h * zoom), sh);
  return g;
}

VString MadePuzzleFileName(const char* folder, const char* title) {
  VString name = ValidFileName(title, '_');
  VString path(folder);
  path.Join(name, '/');
  path.Append(".");
  path.Append(kMadePuzzleExtension);
  // A file of that name that holds another puzzle (its title gave the same name: "A.B", "A/B")
  // is never written over; the new puzzle gets the next free name.
  return FreeFileName(path);
}

// Puzzles are matched by the title in their header, not by file name, and the first match ends the
// search. The title is trimmed before comparing, as BuildMadeDescription trims the one it stores.
// One saved game whose puzzle path leads to the match is enough for kHasSavedGames.
PuzzleTarget FindPuzzleTarget(const char* folder, const char* title) {
  PuzzleTarget target;
  VString wanted(title);
  wanted.Trim();
  for (DirList list(folder, "*.*", DirList::kFiles); list.Next();) {
    VString ext = ExtensionOf(list.Name());
    if (!EqualsNoCase(ext, "puz") && !EqualsNoCase(ext, kMadePuzzleExtension)) continue;
    PuzzleHeader header;
    VString path = list.FullPath();
    Status st = ReadPuzzleHeader(path, header);
    if (st.Failed()) {
      st.Take();
      continue;
    }
    if (!EqualsNoCase(header.title, wanted)) continue;
    target.kind = PuzzleTarget::kReplace;
    target.path = path;
    for (DirList saves(folder, "*.*", DirList::kFiles); saves.Next();) {
      if (!IsSavedGamePath(saves.Name())) continue;
      SavedGame game;
      Status s = ReadSavedGame(saves.FullPath(), game);
      if (s.Failed()) {
        s.Take();
        continue;
      }
      // The stored path is taken in the saved game's own folder, as its reader does: games of a
      // folder renamed since still belong to the puzzle.
      VString resolved(folder);
      const char* stored = game.puzzle_path.c_str();
      for (const char* c = stored; *c; c++) {
        if (*c == '/' || *c == '\\') stored = c + 1;
      }
      resolved.Join(stored, '/');
      if (EqualsNoCase(resolved, path)) {
        target.kind = PuzzleTarget::kHasSavedGames;
        break;
      }
    }
    return target;
  }
  target.path = MadePuzzleFileName(folder, wanted);
  return target;
}

Status BuildMadeDescription(const FinishRequest& request, PuzzleDescription* d) {
  *d = PuzzleDescription();
  PuzzleItems& it = d->items;
  it.title = request.title;
  it.title.Trim();
  d->path = request.path;
  const int n = std::min<int>(static_cast<int>(request.levels.size()), kFileLevels);
  for (int i = 0; i < n; i++) {
    const MadeLevel& level = request.levels[i];
    // Sizes are stored as int16_t, so larger ones are refused here rather than cut short by the
    // casts below. On this failure the description is left partly filled.
    if (level.rows <= 0 || level.columns <= 0 || level.rows > INT16_MAX ||
        level.columns > INT16_MAX) {
      return Status::Format(kErrBadFile, "level %d: %d x %d", i + 1, level.rows, level.columns);
    }
    it.first[i] = static_cast<int16_t>(level.rows);
    it.second[i] = static_cast<int16_t>(level.columns);
  }
  it.level_count = n;
  it.img_full = true;
  it.no_preview = request.no_preview;
  it.no_help = request.no_help;
  it.no_custom = !request.custom_allowed;
  it.seed = request.seed;
  it.background.set = true;
  it.background.colour = request.colour;
  it.background.colour2 = request.tint;
  it.background.texture = request.texture;
  it.texture = request.texture;
  d->message = request.message;
  d->flags = kMadePuzzleFlags;
  d->cut_style = 0;
  d->gsflags = kGsMakingFlag;
  return Status();
}

Status WriteMadePuzzle(const FinishRequest& request, const BmpMem& picture,
                       CodecProgress* progress) {
  PuzzleDescription d;
  Status st = BuildMadeDescription(request, &d);
  if (st.Failed()) return st;
  const Rect whole{0, 0, static_cast<int16_t>(picture.Width()),
                   static_cast<int16_t>(picture.Height())};
  const Rect source = request.source.IsEmpty() ? whole : request.source;
  return WritePuzzle(d, picture, &source, nullptr, request.scale, progress);
}

PictureHistory ReadPictureHistory(bool fresh) {
  PictureHistory h;
  // A fresh start is treated like a missing setting, so both take the documents folder branch.
  VString last = fresh ? VString() : Settings().Get("History", "LastImageSh");
  if (!last.IsBlank()) {
    Path p(last);
    h.folder = p.Build(Path::kFolderOfFile);
    h.pattern = "*.";
    h.pattern.Append(p.Extension().IsEmpty() ? "jpg" : p.Extension().c_str());
    return h;
  }
  VString home(plat::HomeFolder().c_str());
  VString documents(home);
  documents.Join("Documents", '/');
  h.folder = FolderExists(documents) ? documents : home;
  h.pattern = "*.jpg";
  return h;
}

// ReadPictureHistory takes its folder and pattern from the second entry only.
void RememberPicture(const char* path) {
  Settings().Set("History", "LastImage", path);
  Settings().Set("History", "LastImageSh", path);
}
