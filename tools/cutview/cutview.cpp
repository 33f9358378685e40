// cutview: cuts a plain grid or a picture and writes the cut as text, one record per line, or
// as pictures.
//
//   cutview --dump --width W --height H --columns C --rows R --style S --seed N
//           [--norotate] [--maker V]
//   cutview --png PREFIX [--picture FILE --fit WxH | --width W --height H]
//           (--columns C --rows R | --pieces N) --style S --seed N [--norotate] [--board WxH]
//
// --png writes PREFIX-assembled.png (every piece at home from the sheets, outlines in red, a
// pixel of no piece in magenta and of two pieces in cyan), PREFIX-pieces.png and
// PREFIX-masks.png (the sheets) and PREFIX-board.png (a fresh game's board after scattering,
// the assembly area framed). A picture is a JPEG or PNG file, fitted into WxH keeping its shape.
//
// --maker cuts as a saved game made with that maker version is rebuilt: the rotation draws are
// replayed and the rotations themselves (which the saved game holds) are shown as 0.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "cutting/random.h"
#include "engine/board/puz.h"
#include "engine/board/scatter.h"
#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "graphics/dc.h"
#include "platform/gfx/png.h"
#include "puzzle/jpegcodec.h"

namespace {

// Returns the exit code for a bad command line, so main can return the call itself; failures in
// the work give 1 instead.
int Usage(const char* why) {
  std::fprintf(stderr,
               "cutview: %s\n"
               "usage: cutview --dump --width W --height H --columns C --rows R --style S "
               "--seed N [--norotate] [--maker V]\n"
               "       cutview --png PREFIX [--picture FILE --fit WxH | --width W --height H] "
               "(--columns C --rows R | --pieces N) --style S --seed N [--norotate] "
               "[--board WxH]\n",
               why);
  return 2;
}

// Takes the text only if all of it is a decimal number from lo to hi; "12x" and "" are refused. On
// failure *out keeps its old value. errno is cleared first because strtol sets it on overflow but
// never resets it.
bool ParseInt(const char* text, long lo, long hi, long* out) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// "WxH" into two numbers.
bool ParseSize(const char* text, int* w, int* h) {
  // Splits at the first x, so "640x480" gives 640 and 480, while in "1x2x3" the rest "2x3" is
  // refused by ParseInt. The limit of 32767 lets each side fit the int16_t fields of a Rect.
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  long a = 0, b = 0;
  std::string first(text, x);
  if (!ParseInt(first.c_str(), 1, 32767, &a) || !ParseInt(x + 1, 1, 32767, &b)) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  // The length is tested first, as the unsigned subtraction would wrap for a string shorter than
  // the tail.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Reads a JPEG or PNG picture and fits it into fit_w x fit_h keeping its shape.
std::unique_ptr<BmpMem> LoadPicture(const std::string& path, int fit_w, int fit_h) {
  std::unique_ptr<BmpMem> raw;
  // Any other ending, a mixed-case ".Png" included, goes to the JPEG decoder.
  if (EndsWith(path, ".png") || EndsWith(path, ".PNG")) {
    std::unique_ptr<gfx::Surface> surface;
    if (gfx::Png::Read(path, &surface) != gfx::GfxStatus::kOk) return nullptr;
    raw = std::make_unique<BmpMem>(std::move(surface));
  } else {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
    std::fclose(f);
    JpegBox box{fit_w, fit_h};
    Status st = DecodeJpegFromMemory(&raw, bytes, kJpegFullColour, 0, nullptr, nullptr, &box);
    if (st.Failed()) {
      std::fprintf(stderr, "cutview: %s: %s\n", path.c_str(), st.Text().c_str());
      st.Take();
      return nullptr;
    }
  }
  if (raw == nullptr || !raw->Ok()) return nullptr;
  // The smaller ratio decides, so both sides fit: 400 x 200 into 100 x 100 has ratios 0.25 and 0.5
  // and becomes 100 x 50. The ratio isn't capped at 1, so a small picture is enlarged. It is taken
  // from the size the decoder really returned.
  const double scale = std::min(static_cast<double>(fit_w) / raw->Width(),
                                static_cast<double>(fit_h) / raw->Height());
  // Adding 0.5 rounds to the nearest pixel, and the lower limit of 1 keeps a very flat picture
  // from losing a side: 1000 x 2 into 100 x 100 would otherwise get a height of 0.
  const int w = std::max(1, static_cast<int>(raw->Width() * scale + 0.5));
  const int h = std::max(1, static_cast<int>(raw->Height() * scale + 0.5));
  auto fitted = std::make_unique<BmpMem>(nullptr, w, h);
  if (!fitted->Ok()) return nullptr;
  DC dc(*fitted);
  dc.StretchBlit(
      Rect{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)}, *raw,
      Rect{0, 0, static_cast<int16_t>(raw->Width()), static_cast<int16_t>(raw->Height())}, true);
  return fitted;
}

bool WritePng(BmpMem& bmp, const std::string& path) {
  if (gfx::Png::Write(*bmp.Surface(), path) != gfx::GfxStatus::kOk) {
    std::fprintf(stderr, "cutview: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Every piece at home: the sheets composited into the picture's frame, with the border between
// two pieces in red and any pixel of no piece (magenta) or of two pieces (cyan).
bool WriteAssembled(PieceSheets& sheets, int w, int h, const std::string& path) {
  BmpMem out(nullptr, w, h);
  if (!out.Ok()) return false;
  // One entry for each picture pixel: -1 while no piece has claimed it, the piece's number after
  // one claim, -2 after more.
  std::vector<int> owner(static_cast<size_t>(w) * h, -1);
  int gaps = 0, doubles = 0;
  for (int n = 0; n < sheets.Count(); n++) {
    const Rect& o = sheets.Piece(n).outline;
    const Point off = sheets.Offset(n);
    for (int y = o.y; y < o.Bottom(); y++) {
      for (int x = o.x; x < o.Right(); x++) {
        // The outline is a rectangle around the piece, so it also holds pixels outside the piece's
        // shape; the mask sorts those out.
        if (sheets.MaskPixel(x, y) != kMaskInside) continue;
        // The offset is the piece's place in the sheet less its place in the picture, so
        // subtracting it leads back to the picture. Pixels that land outside the frame are dropped
        // before they can index owner.
        const int px = x - off.x, py = y - off.y;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        int& who = owner[static_cast<size_t>(py) * w + px];
        // A third claim finds -2, which isn't -1, and so leaves it at -2.
        who = who == -1 ? n : -2;
        out.Row32(py)[px] = sheets.Image().Row32(y)[x];
      }
    }
  }
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const int who = owner[static_cast<size_t>(y) * w + x];
      uint32_t& px = out.Row32(y)[x];
      if (who == -1) {
        px = 0xFF00FF, gaps++;
      } else if (who == -2) {
        px = 0x00FFFF, doubles++;
      } else if ((x + 1 < w && owner[static_cast<size_t>(y) * w + x + 1] != who) ||
                 (y + 1 < h && owner[static_cast<size_t>(y + 1) * w + x] != who)) {
        px = 0xFF0000;
      }
    }
  }
  // The two counts are for the reader; the return value tells only whether the picture was
  // written.
  std::printf("assembled: %d pixels of no piece, %d of two pieces\n", gaps, doubles);
  return WritePng(out, path);
}

// A fresh game's board: pieces turned as the cut says, scattered around the assembly area.
bool WriteBoard(const CutResult& cut, PieceSheets& sheets, bool no_rotate, int bw, int bh,
                const std::string& path) {
  // This turns the caller's sheets themselves, so WriteAssembled, which needs the pieces unturned,
  // has to run before this function.
  sheets.TurnAsCut(cut);
  Puz puz;
  puz.Board().client = Rect{0, 0, static_cast<int16_t>(bw), static_cast<int16_t>(bh)};
  puz.LoadCut(cut, no_rotate);
  puz.PlaceInSheets(sheets);
  // Centres the area: a cut 400 wide on a board 800 wide starts at 200. On a board smaller than
  // the cut the start is negative, which is why the drawing below clips at the board's edges.
  puz.SetAssemblyArea(Rect{static_cast<int16_t>((bw - cut.width) / 2),
                           static_cast<int16_t>((bh - cut.height) / 2),
                           static_cast<int16_t>(cut.width), static_cast<int16_t>(cut.height)});
  ArrangeReport report;
  puz.CreateBoxes();
  bool ok = ArrangeLoose(puz, kMainBoard, false, 0, {}, &report);
  // The second attempt runs only if the first fails, and ok then holds its result. The board is
  // drawn even if both fail, so the picture shows how far the arrangement got.
  if (!ok)
    ok = ArrangeLoose(puz, kMainBoard, true, kReserveNoAssembly | kReserveCorner, {}, &report);
  std::printf("board: %s, %d placed, %d restarts%s\n", ok ? "every piece placed" : "failed",
              report.placed, report.restarts, report.by_cells ? ", by cells" : "");
  BmpMem out(nullptr, bw, bh);
  if (!out.Ok()) return false;
  for (int y = 0; y < bh; y++) std::fill(out.Row32(y), out.Row32(y) + bw, 0x1E4628u);
  const Rect& a = puz.AssemblyArea();
  // Each side of the frame is tested by itself, so one outside the board is left out while the
  // others are still drawn. Right() and Bottom() lie one past the last pixel, hence the - 1.
  for (int x = std::max<int>(a.x, 0); x < std::min(a.Right(), bw); x++) {
    if (a.y >= 0) out.Row32(a.y)[x] = 0xC0C0C0;
    if (a.Bottom() - 1 < bh) out.Row32(a.Bottom() - 1)[x] = 0xC0C0C0;
  }
  for (int y = std::max<int>(a.y, 0); y < std::min(a.Bottom(), bh); y++) {
    if (a.x >= 0) out.Row32(y)[a.x] = 0xC0C0C0;
    if (a.Right() - 1 < bw) out.Row32(y)[a.Right() - 1] = 0xC0C0C0;
  }
  // Later drawing covers earlier: the boxes go over the frame, and the pieces over the boxes.
  for (const auto& box : puz.Boxes()) {
    const Rect& t = box->window.client;
    for (int y = std::max<int>(t.y, 0); y < std::min(t.Bottom(), bh); y++) {
      for (int x = std::max<int>(t.x, 0); x < std::min(t.Right(), bw); x++) {
        out.Row32(y)[x] = 0x806040;
      }
    }
  }
  // Counts down so that level 0 is painted last and ends up on top where pieces overlap.
  for (int level = puz.Count() - 1; level >= 0; level--) {
    const SPuz& p = puz.AtLevel(level);
    const Rect& b = p.board_outline;
    for (int y = 0; y < b.h; y++) {
      // The same step is added to both corners, one on the board and one in the sheet: with b.y
      // 300 and outline_box.y 40, step 5 copies sheet row 45 to board row 305.
      const int dy = b.y + y, sy = p.outline_box.y + y;
      if (dy < 0 || dy >= bh) continue;
      for (int x = 0; x < b.w; x++) {
        const int dx = b.x + x, sx = p.outline_box.x + x;
        if (dx < 0 || dx >= bw || sheets.MaskPixel(sx, sy) != kMaskInside) continue;
        out.Row32(dy)[dx] = sheets.Image().Row32(sy)[sx];
      }
    }
  }
  return WritePng(out, path);
}

}  // namespace

int main(int argc, char** argv) {
  CutParams params;
  bool dump = false;
  std::string png_prefix, picture_path;
  int fit_w = 0, fit_h = 0, board_w = 0, board_h = 0;
  long pieces = 0;
  // The indexes of have, names and the switch below must agree. Flags are needed because 0 is a
  // value the user may give, for the seed or the style, and so can't mean missing.
  bool have[6] = {};
  const char* const names[6] = {"--width", "--height", "--columns", "--rows", "--style", "--seed"};
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--dump") == 0) {
      dump = true;
      continue;
    }
    if (std::strcmp(arg, "--norotate") == 0) {
      params.no_rotate = true;
      continue;
    }
    const bool takes_text = std::strcmp(arg, "--png") == 0 || std::strcmp(arg, "--picture") == 0 ||
                            std::strcmp(arg, "--fit") == 0 || std::strcmp(arg, "--board") == 0 ||
                            std::strcmp(arg, "--pieces") == 0;
    if (takes_text) {
      if (i + 1 >= argc) return Usage((std::string(arg) + " needs a value").c_str());
      // The next argument is taken as the value whatever it looks like, even if it begins with
      // dashes.
      const char* value = argv[++i];
      bool good = true;
      if (std::strcmp(arg, "--png") == 0) {
        png_prefix = value;
      } else if (std::strcmp(arg, "--picture") == 0) {
        picture_path = value;
      } else if (std::strcmp(arg, "--fit") == 0) {
        good = ParseSize(value, &fit_w, &fit_h);
      } else if (std::strcmp(arg, "--board") == 0) {
        good = ParseSize(value, &board_w, &board_h);
      } else {
        good = ParseInt(value, 1, 32767, &pieces);
      }
      if (!good) return Usage((std::string("bad value for ") + arg + ": " + value).c_str());
      continue;
    }
    int which = -1;
    for (int k = 0; k < 6; k++) {
      if (std::strcmp(arg, names[k]) == 0) which = k;
    }
    const bool maker = std::strcmp(arg, "--maker") == 0;
    if (which < 0 && !maker) return Usage((std::string("unknown option ") + arg).c_str());
    if (i + 1 >= argc) return Usage((std::string(arg) + " needs a value").c_str());
    const char* value = argv[++i];
    long v = 0;
    // The seed may use all 32 bits, up to 4294967295; the other numbers stop at 32767.
    const long hi = which == 5 ? 0xFFFFFFFFl : 32767;
    if (!ParseInt(value, 0, hi, &v)) {
      return Usage((std::string("bad value for ") + arg + ": " + value).c_str());
    }
    if (maker) {
      // The option's presence matters as well as its number: it switches restoring on. It isn't
      // entered in have, being optional.
      params.restoring = true;
      params.maker_version = static_cast<int>(v);
      continue;
    }
    have[which] = true;
    switch (which) {
      case 0:
        params.width = static_cast<int>(v);
        break;
      case 1:
        params.height = static_cast<int>(v);
        break;
      case 2:
        params.columns = static_cast<int>(v);
        break;
      case 3:
        params.rows = static_cast<int>(v);
        break;
      case 4:
        params.style = static_cast<int>(v);
        break;
      default:
        params.seed = static_cast<uint32_t>(v);
        break;
    }
  }
  // The two sides are equal when both modes were given or neither was, so one test refuses both
  // cases.
  if (dump == !png_prefix.empty()) return Usage("give either --dump or --png");
  std::unique_ptr<BmpMem> picture;
  if (!picture_path.empty()) {
    // ParseSize accepts nothing below 1, so 0 here means that --fit wasn't given.
    if (fit_w == 0) return Usage("--picture needs --fit");
    picture = LoadPicture(picture_path, fit_w, fit_h);
    if (picture == nullptr) {
      std::fprintf(stderr, "cutview: cannot read %s\n", picture_path.c_str());
      return 1;
    }
    // The size of the fitted picture, not of the box, replaces any --width and --height, so that
    // cut and picture agree.
    params.width = picture->Width();
    params.height = picture->Height();
    have[0] = have[1] = true;
  }
  // Comes after the picture is loaded because it needs the final size. Without a size it is
  // skipped, and the check below names the missing option.
  if (pieces > 0 && params.width > 0 && params.height > 0) {
    // About that many pieces, as square as the picture allows.
    const double c = std::sqrt(pieces * static_cast<double>(params.width) / params.height);
    // For 100 pieces on 800 x 600, c is 11.55, which gives 12 columns and then 100 / 12, rounded
    // to 8 rows: 96 pieces. Taking the rows from the rounded columns keeps the total near the
    // wish. These values replace any --columns and --rows.
    params.columns = std::max(1, static_cast<int>(std::lround(c)));
    params.rows =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(pieces) / params.columns)));
    have[2] = have[3] = true;
  }
  for (int k = 0; k < 6; k++) {
    if (!have[k]) return Usage((std::string(names[k]) + " is missing").c_str());
  }
  if (params.style >= kCutStyleCount) return Usage("the style is 0 ... 5");

  CutResult cut;
  Status st = CutPieces(params, &cut);
  if (st.Failed()) {
    std::fprintf(stderr, "cutview: %s\n", st.Detail());
    st.Take();
    return 1;
  }
  // Leaves before the summary line is printed, so the standard output holds the dump alone.
  if (dump) {
    std::fputs(DumpCut(cut).c_str(), stdout);
    return 0;
  }
  std::printf("%d x %d pixels, %d x %d pieces, style %d, seed %u, %d shapes mended\n", cut.width,
              cut.height, cut.columns, cut.rows, cut.style, cut.seed, cut.mended);
  PieceSheets sheets;
  // Without a picture the pointer is null and the sheets are built for a plain grid.
  st = sheets.Build(cut, picture.get(), params.no_rotate, kBevelTinted);
  if (st.Failed()) {
    std::fprintf(stderr, "cutview: %s\n", st.Text().c_str());
    st.Take();
    return 1;
  }
  // Each call stands before "&& ok", so a failed file doesn't stop the later ones from being
  // written, yet still makes the exit code 1.
  bool ok = WriteAssembled(sheets, cut.width, cut.height, png_prefix + "-assembled.png");
  ok = WritePng(sheets.Image(), png_prefix + "-pieces.png") && ok;
  ok = WritePng(sheets.Mask(), png_prefix + "-masks.png") && ok;
  // Twice the cut each way leaves half its size free on every side: 800 x 600 gets a board of 1600
  // x 1200 with margins of 400 and 300.
  if (board_w == 0) board_w = cut.width * 2, board_h = cut.height * 2;
  ok = WriteBoard(cut, sheets, params.no_rotate, board_w, board_h, png_prefix + "-board.png") && ok;
  return ok ? 0 : 1;
}
