// The application's services of the desktop (the shell and mail hand-offs, the locale's number
// separators) and its resources: the framework's fonts, the cursor pictures, the program
// icon and the button pictures, read from the program's "res" folder with built-in drawings in
// their place when a picture is missing.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>

#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "platform/gfx/png.h"
#include "platform/sys/locale.h"

namespace {

// Pure magenta is see-through in cursor and icon pictures.
constexpr gfx::Pixel kClear = 0xFF00FF;
constexpr gfx::Pixel kInk = 0x000000;
constexpr gfx::Pixel kPaper = 0xFFFFFF;

Status HandOffStatus(plat::HandOff result, int error, const char* program) {
  switch (result) {
    case plat::HandOff::kOk:
      return Status();
    case plat::HandOff::kMissing:
      return Status(kErrFileNotFound, program);
    case plat::HandOff::kFailed:
      break;
  }
  return Status::Format(kErrSystem, "%s: %s", program, std::strerror(error ? error : EIO));
}

// A picture from rows of characters: '.' see-through, '#' ink, 'o' paper, 'g' grey.
std::unique_ptr<gfx::Surface> FromArt(const char* const* rows, int n, int dx, int dy) {
  auto s = gfx::Surface::Create(App::kCursorSize, App::kCursorSize, 32);
  if (!s) return nullptr;
  s->Fill(kClear);
  for (int y = 0; y < n; y++)
    for (int x = 0; rows[y][x]; x++) {
      char c = rows[y][x];
      if (c == '#') s->Set(x + dx, y + dy, kInk);
      if (c == 'o') s->Set(x + dx, y + dy, kPaper);
      if (c == 'g') s->Set(x + dx, y + dy, gfx::MakePixel(160, 160, 160));
    }
  return s;
}

// A picture from a shape: inside(x, y) gives the fill colour, or kClear outside; every inside
// point next to an outside one is drawn in ink, so shapes get a clean outline.
template <typename F>
std::unique_ptr<gfx::Surface> FromShape(int size, F inside) {
  auto s = gfx::Surface::Create(size, size, 32);
  if (!s) return nullptr;
  auto in = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < size && y < size && inside(x, y) != kClear;
  };
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      gfx::Pixel p = inside(x, y);
      if (p != kClear && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1)))
        p = kInk;
      s->Set(x, y, p);
    }
  return s;
}

double Dist(double x, double y, double cx, double cy) {
  return std::hypot(x - cx, y - cy);
}

// The open hand over buttons, fingers spread.
const char* const kHandArt[] = {
    "       ##          ", "    ## #o# ##      ", "   #oo##o##oo#     ", "   #oo#oo#oo#      ",
    "   #oo#oo#oo# ##   ", "   #oo#oo#oo##oo#  ", "   #oo#oo#oo#oo#   ", "## #oo#oo#oo#oo#   ",
    "#o##oooooooooo#    ", "#oo#oooooooooo#    ", " #oooooooooooo#    ", " #oooooooooooo#    ",
    "  #ooooooooooo#    ", "  #oooooooooo#     ", "   #ooooooooo#     ", "    #oooooooo#     ",
    "    #oooooooo#     ", "    ##########     ",
};

// The closed hand that holds a picked piece.
const char* const kGrabArt[] = {
    "                   ", "                   ", "                   ", "                   ",
    "    ## ## ##       ", "   #oo#oo#oo##     ", "   #oo#oo#oo#o#    ", "  ##ooooooooooo#   ",
    " #o#ooooooooooo#   ", " #oooooooooooo#    ", "  #ooooooooooo#    ", "  #ooooooooooo#    ",
    "   #oooooooooo#    ", "   #ooooooooo#     ", "    #oooooooo#     ", "    #oooooooo#     ",
    "    ##########     ",
};

std::unique_ptr<gfx::Surface> DrawPin() {
  // A push pin seen from the side: a red head up right, the needle's tip down left.
  return FromShape(App::kCursorSize, [](int x, int y) -> gfx::Pixel {
    double d = Dist(x, y, 21, 10);
    if (d < 8)
      return d < 3.5 && x < 21 && y < 10 ? gfx::MakePixel(255, 150, 150)
                                         : gfx::MakePixel(210, 20, 20);
    // The needle: two pixels wide along the line from the head to (3, 28).
    double t = ((x - 3) * 18.0 + (y - 28) * -18.0) / (18.0 * 18.0 * 2);
    if (t >= 0 && t <= 1) {
      double px = 3 + 18 * t, py = 28 - 18 * t;
      if (Dist(x, y, px, py) < 1.3) return gfx::MakePixel(170, 170, 170);
    }
    return kClear;
  });
}

std::unique_ptr<gfx::Surface> DrawBusy() {
  // An hourglass with sand in its lower half.
  return FromShape(App::kCursorSize, [](int x, int y) -> gfx::Pixel {
    if (y < 4 || y > 27 || x < 8 || x > 23) return kClear;
    if (y < 6 || y > 25) return gfx::MakePixel(120, 80, 40);
    int half = y < 16 ? 16 - y : y - 15;  // the glass narrows towards the middle
    int w = 1 + half * 7 / 10;
    if (x < 16 - w || x > 15 + w) return kClear;
    if (y > 18 || (y < 12 && y > 8)) return gfx::MakePixel(230, 190, 60);
    return kPaper;
  });
}

std::unique_ptr<gfx::Surface> DrawRotate() {
  // A circular arrow: the piece under it turns.
  return FromShape(App::kCursorSize, [](int x, int y) -> gfx::Pixel {
    double d = Dist(x, y, 15.5, 15.5);
    double a = std::atan2(y - 15.5, x - 15.5);
    if (d > 7 && d < 11 && !(a > -1.2 && a < -0.3)) return kPaper;
    // The head at the gap's end, pointing clockwise.
    int hx = x - 22, hy = y - 6;
    if (hy >= 0 && hy <= 6 && hx >= -hy && hx <= hy) return kPaper;
    return kClear;
  });
}

std::unique_ptr<gfx::Surface> DrawSelect() {
  // A cross for drawing a selection rectangle, with a small frame below right.
  auto s = gfx::Surface::Create(App::kCursorSize, App::kCursorSize, 32);
  if (!s) return nullptr;
  s->Fill(kClear);
  for (int i = 0; i < 21; i++) {
    if (i > 8 && i < 12) continue;
    for (int w = -1; w <= 1; w++) {
      s->Set(i, 10 + w, w ? kPaper : kInk);
      s->Set(10 + w, i, w ? kPaper : kInk);
    }
  }
  for (int i = 14; i < 28; i++) {
    bool dot = (i & 1) == 0;
    s->Set(i, 14, dot ? kInk : kPaper);
    s->Set(i, 27, dot ? kInk : kPaper);
    s->Set(14, i, dot ? kInk : kPaper);
    s->Set(27, i, dot ? kInk : kPaper);
  }
  return s;
}

std::unique_ptr<gfx::Surface> DrawIcon() {
  // A jigsaw piece with a tab at the top and right and a blank at the bottom and left.
  return FromShape(App::kCursorSize, [](int x, int y) -> gfx::Pixel {
    bool body = x >= 4 && x < 24 && y >= 8 && y < 28;
    bool tab = Dist(x, y, 14, 5.5) < 4.6 || Dist(x, y, 26.5, 18) < 4.6;
    bool blank = Dist(x, y, 14, 28.5) < 4.6 || Dist(x, y, 4.5, 18) < 4.6;
    if (!(tab || (body && !blank))) return kClear;
    int shade = 40 + (x + y) * 3;
    return gfx::MakePixel(240 - shade / 3, 150 - shade / 4, 30 + shade / 2);
  });
}

// --- Button pictures: cells of kButtonPictureSize pixels, drawn as filled shapes outlined in ink.

constexpr int kCell = App::kButtonPictureSize;

// Distance from (x, y) to the segment a-b.
double SegmentDist(double x, double y, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return Dist(x, y, ax + t * dx, ay + t * dy);
}

std::unique_ptr<gfx::Surface> DrawTick() {
  // A green tick: OK and Yes.
  return FromShape(kCell, [](int x, int y) -> gfx::Pixel {
    if (SegmentDist(x, y, 2.5, 8, 6, 12) < 2 || SegmentDist(x, y, 6, 12, 13, 3) < 2)
      return gfx::MakePixel(40, 170, 40);
    return kClear;
  });
}

std::unique_ptr<gfx::Surface> DrawCross() {
  // A red cross: Cancel and No.
  return FromShape(kCell, [](int x, int y) -> gfx::Pixel {
    if (SegmentDist(x, y, 3, 3, 12, 12) < 1.8 || SegmentDist(x, y, 12, 3, 3, 12) < 1.8)
      return gfx::MakePixel(210, 30, 30);
    return kClear;
  });
}

std::unique_ptr<gfx::Surface> DrawQuestion() {
  // A blue question mark: Help.
  return FromShape(kCell, [](int x, int y) -> gfx::Pixel {
    const gfx::Pixel blue = gfx::MakePixel(40, 90, 210);
    double d = Dist(x, y, 7.5, 5);
    double a = std::atan2(y - 5, x - 7.5);  // the hook leaves out its lower left quarter
    if (d > 2 && d < 4.6 && !(a > 1.4 && a < 3.2)) return blue;
    if (x >= 6 && x <= 9 && y >= 8 && y <= 10) return blue;
    if (Dist(x, y, 7.5, 13) < 1.9) return blue;
    return kClear;
  });
}

std::unique_ptr<gfx::Surface> DrawFolder() {
  // An open yellow folder: open a file.
  return FromShape(kCell, [](int x, int y) -> gfx::Pixel {
    bool tab = x >= 1 && x <= 6 && y >= 2 && y <= 4;
    bool back = x >= 1 && x <= 12 && y >= 3 && y <= 13;
    bool flap = y >= 7 && y <= 13 && x >= 1 + (13 - y) / 2 + 1 && x <= 14 - (13 - y) / 3 + 1;
    if (flap) return gfx::MakePixel(250, 215, 90);
    if (tab || back) return gfx::MakePixel(200, 150, 30);
    return kClear;
  });
}

// A blue disk with a white label and a grey shutter; with_pen adds a yellow pencil across the
// lower right corner.
std::unique_ptr<gfx::Surface> DrawDisk(bool with_pen) {
  return FromShape(kCell, [with_pen](int x, int y) -> gfx::Pixel {
    if (with_pen && SegmentDist(x, y, 8, 14, 14.5, 7.5) < 1.6)
      return SegmentDist(x, y, 8, 14, 9.5, 12.5) < 1.6 ? gfx::MakePixel(60, 60, 60)
                                                       : gfx::MakePixel(240, 200, 40);
    bool body = x >= 1 && x <= 14 && y >= 1 && y <= 14 && !(x == 14 && y == 1);
    if (!body) return kClear;
    if (x >= 4 && x <= 11 && y >= 2 && y <= 7) return kPaper;
    if (x >= 5 && x <= 10 && y >= 10 && y <= 14) return gfx::MakePixel(170, 170, 170);
    return gfx::MakePixel(50, 80, 180);
  });
}

std::unique_ptr<gfx::Surface> DrawInfo() {
  // A white "i" on a blue disc: about.
  return FromShape(kCell, [](int x, int y) -> gfx::Pixel {
    if (Dist(x, y, 7.5, 7.5) >= 7.2) return kClear;
    if (Dist(x, y, 7.5, 3.5) < 1.2 || (x >= 7 && x <= 8 && y >= 6 && y <= 11)) return kPaper;
    return gfx::MakePixel(40, 90, 210);
  });
}

std::unique_ptr<gfx::Surface> DrawExit() {
  // A brown door with a green arrow leaving through it: end the program.
  return FromShape(kCell, [](int x, int y) -> gfx::Pixel {
    int hx = x - 11, hy = y - 8;  // the arrow's head, pointing right
    bool head = hx >= 0 && hx <= 4 && hy >= -(4 - hx) && hy <= 4 - hx;
    bool shaft = x >= 6 && x <= 11 && y >= 7 && y <= 9;
    if (head || shaft) return gfx::MakePixel(40, 170, 40);
    if (x >= 2 && x <= 9 && y >= 1 && y <= 14) return gfx::MakePixel(150, 95, 45);
    return kClear;
  });
}

// Cells side by side in one bitmap.
std::unique_ptr<gfx::Surface> Strip(std::initializer_list<std::unique_ptr<gfx::Surface> (*)()> f) {
  auto s = gfx::Surface::Create(kCell * static_cast<int>(f.size()), kCell, 32);
  if (!s) return nullptr;
  s->Fill(kClear);
  int i = 0;
  for (auto draw : f) {
    std::unique_ptr<gfx::Surface> c = draw();
    for (int y = 0; c && y < kCell; y++)
      for (int x = 0; x < kCell; x++) s->Set(i * kCell + x, y, c->Get(x, y));
    i++;
  }
  return s;
}

// The standard ids with a button picture: bitmap 101 holds the answers, 102 the file commands
// and 104 the program's own commands. Yes and No are 6 and 7 in message boxes and 3 and 4 in
// described dialogs; 103 and 104 both save under another name.
struct ButtonPictureEntry {
  int id;
  int bitmap;  // 0, 1, 2: bitmaps 101, 102, 104
  int cell;
};
constexpr ButtonPictureEntry kButtonPictures[] = {
    {1, 0, 0},   {3, 0, 0},   {6, 0, 0},  // tick: OK, Yes
    {2, 0, 1},   {4, 0, 1},   {7, 0, 1},  // cross: Cancel, No
    {119, 0, 2},                          // question mark: Help
    {101, 1, 0},                          // folder: Open
    {102, 1, 1},                          // disk: Save
    {103, 1, 2}, {104, 1, 2},             // disk and pen: Save as
    {114, 2, 0},                          // "i": About
    {13, 2, 1},  {111, 2, 1},             // door: End the program
};
const char* const kButtonBitmaps[] = {"buttons101", "buttons102", "buttons104"};
constexpr int kButtonCells[] = {3, 3, 2};

}  // namespace

// --- Hand-offs

Status App::ShellOpen(const char* target) {
  int error = 0;
  plat::HandOff r = ws_ ? ws_->ShellOpen(target ? target : "", &error)
                        : plat::ShellOpen(target ? target : "", &error);
  return HandOffStatus(r, error, "xdg-open");
}

Status App::SendMail(const char* subject, const char* body, const char* attachment) {
  plat::MailRequest mail;
  mail.subject = subject ? subject : "";
  mail.body = body ? body : "";
  mail.attachment = attachment ? attachment : "";
  int error = 0;
  plat::HandOff r = ws_ ? ws_->SendMail(mail, &error) : plat::SendMail(mail, &error);
  return HandOffStatus(r, error, "xdg-email");
}

void App::SetSeparatorsFromLocale() {
  char thousands = 0, decimal = 0;
  plat::NumberSeparators(&thousands, &decimal);
  SetSeparators(thousands, decimal);
}

// --- Resources

std::shared_ptr<const gfx::Font> App::AppFont(AppFontKind kind) {
  int i = static_cast<int>(kind);
  if (i < 0 || i > 2) return nullptr;
  if (!fonts_[i]) {
    gfx::FontRequest r;
    r.face = i == kFontSmall ? "Small Fonts" : "MS Sans Serif";
    r.points = i == kFontSmall ? 7 : 8;
    r.weight = i == kFontSmall  ? gfx::FontRequest::kThin
               : i == kFontBold ? gfx::FontRequest::kBold
                                : gfx::FontRequest::kNormal;
    std::shared_ptr<const gfx::Font> f;
    if (gfx::Font::Open(r, &f) == gfx::GfxStatus::kOk) fonts_[i] = std::move(f);
  }
  return fonts_[i];
}

int App::AppCursor(int slot_or_resource) const {
  auto it = cursors_.find(slot_or_resource);
  return it == cursors_.end() ? wm::kCursorArrow : it->second;
}

std::unique_ptr<gfx::Surface> App::BuiltInPicture(const char* name, gfx::Pt* hot) {
  struct Entry {
    const char* name;
    gfx::Pt hot;
  };
  static const Entry kHots[] = {
      {"grab", {9, 10}},       {"hand", {9, 9}},        {"pin", {3, 28}}, {"busy", {15, 15}},
      {"cursor300", {15, 15}}, {"cursor301", {10, 10}}, {"icon", {0, 0}}};
  std::string n = name ? name : "";
  std::unique_ptr<gfx::Surface> s;
  if (n == "grab") s = FromArt(kGrabArt, std::size(kGrabArt), 6, 6);
  if (n == "hand") s = FromArt(kHandArt, std::size(kHandArt), 6, 6);
  if (n == "pin") s = DrawPin();
  if (n == "busy") s = DrawBusy();
  if (n == "cursor300") s = DrawRotate();
  if (n == "cursor301") s = DrawSelect();
  if (n == "icon") s = DrawIcon();
  if (n == "buttons101") s = Strip({DrawTick, DrawCross, DrawQuestion});
  if (n == "buttons102")
    s = Strip({DrawFolder, [] { return DrawDisk(false); }, [] { return DrawDisk(true); }});
  if (n == "buttons104") s = Strip({DrawInfo, DrawExit});
  if (s && hot) {
    for (const Entry& e : kHots)
      if (n == e.name) *hot = e.hot;
    // The art is drawn 6 pixels in from the corner.
    if (n == "grab" || n == "hand") *hot = {hot->x + 6, hot->y + 6};
  }
  return s;
}

std::shared_ptr<gfx::Surface> App::ButtonPicture(int id) {
  if (auto it = button_pictures_.find(id); it != button_pictures_.end()) return it->second;
  const ButtonPictureEntry* e = nullptr;
  for (const ButtonPictureEntry& entry : kButtonPictures)
    if (entry.id == id) e = &entry;
  if (!e) return nullptr;
  std::unique_ptr<gfx::Surface>& bitmap = button_bitmaps_[e->bitmap];
  if (!bitmap) bitmap = BuiltInPicture(kButtonBitmaps[e->bitmap], nullptr);
  if (!bitmap) return nullptr;
  std::shared_ptr<gfx::Surface> cell = gfx::Surface::Create(kCell, kCell, 32);
  if (!cell) return nullptr;
  for (int y = 0; y < kCell; y++)
    for (int x = 0; x < kCell; x++) cell->Set(x, y, bitmap->Get(e->cell * kCell + x, y));
  button_pictures_[id] = cell;
  return cell;
}

void App::LoadResources(const std::string& folder_in) {
  std::string folder = folder_in;
  if (folder.empty()) folder = std::string(Path::DataFolder().c_str()) + "/res";
  // The button bitmaps are drawn into controls, so they need no window system; one too small
  // for its cells is as good as missing.
  button_pictures_.clear();
  for (int i = 0; i < 3; i++) {
    std::unique_ptr<gfx::Surface> s;
    if (gfx::Png::Read(folder + "/" + ResourceFile(kButtonBitmaps[i]), &s) != gfx::GfxStatus::kOk ||
        !s || s->Width() < kButtonCells[i] * kCell || s->Height() < kCell || s->Width() > 256 ||
        s->Height() > 256)
      s = BuiltInPicture(kButtonBitmaps[i], nullptr);
    button_bitmaps_[i] = std::move(s);
  }
  if (!ws_) return;
  auto load = [&](const char* name, gfx::Pt* hot) {
    std::unique_ptr<gfx::Surface> s;
    std::unique_ptr<gfx::Surface> built = BuiltInPicture(name, hot);
    if (gfx::Png::Read(folder + "/" + ResourceFile(name), &s) != gfx::GfxStatus::kOk || !s ||
        s->Width() > 256 || s->Height() > 256)
      s = std::move(built);
    if (hot && s) {
      // A picture of another size keeps its hot spot inside.
      hot->x = std::clamp(hot->x, 0, s->Width() - 1);
      hot->y = std::clamp(hot->y, 0, s->Height() - 1);
    }
    return s;
  };
  struct Slot {
    int number;
    const char* name;
  };
  static const Slot kSlots[] = {{kCursorGrab, "grab"}, {kCursorOpenHand, "hand"},
                                {kCursorPin, "pin"},   {kCursorBusy, "busy"},
                                {300, "cursor300"},    {301, "cursor301"}};
  cursors_.clear();
  cursors_[1] = wm::kCursorArrow;
  for (const Slot& slot : kSlots) {
    gfx::Pt hot;
    std::unique_ptr<gfx::Surface> s = load(slot.name, &hot);
    cursors_[slot.number] = s ? ws_->RegisterCursor(std::move(s), hot) : wm::kCursorArrow;
  }
  icon_ = load("icon", nullptr);
  if (icon_) ws_->SetIcon(*icon_);
}
