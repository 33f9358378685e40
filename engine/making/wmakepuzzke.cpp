/*
 * Lays out a dialog from measured texts and turns one of three sources, a chosen file, the
 * desktop's picture or a dropped file, into a path. The three ways meet in End, which stores the
 * path through picture_ and closes the window with result 1. RunMakePuzzleWindow runs the window
 * and takes 1 together with a non-empty path as success; other results mean that no picture was
 * given. PictureFileRequest prepares the file dialog from the remembered folder and pattern, and a
 * successful choice is remembered for the next time.
 */
#include "engine/making/wmakepuzzke.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/making/wedpuz.h"
#include "foundation/file.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/dialogtexts.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/sys/wallpaper.h"
#include "puzzle/makepuzzle.h"

namespace {

constexpr int kWidth = 400, kMargin = 12;
constexpr int kActionWidth = 132, kButtonWidth = 88, kButtonHeight = 24;

constexpr int kMsgChoosePicture = 13840;

// The picture types the program reads, as the file dialog lists them, with their names in the
// current language; IsPictureFile takes the same extensions.
std::string PictureFilter() {
  // The first entry is the union of the entries after it, and TypeListing relies on that order. A
  // new extension belongs in the union as well as in an entry of its own.
  return FileTypePair(13841,
                      "*.jpg;*.jpeg;*.jpe;*.jfif;*.fif;*.bmp;*.dib;*.tif;*.tiff;*.gif;*.png") +
         FileTypePair(13842, "*.jpg;*.jpeg;*.jpe;*.jfif;*.fif") + FileTypePair(13843, "*.gif") +
         FileTypePair(13844, "*.bmp;*.dib") + FileTypePair(13845, "*.tif;*.tiff") +
         FileTypePair(13846, "*.png");
}

// Gives null when the font cannot be opened; the constructor and Paint then both fall back to the
// dialog's own font.
std::shared_ptr<const gfx::Font> HeadingFont() {
  gfx::FontRequest req;
  req.face = "MS Sans Serif";
  req.points = 10;
  req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// The index of the first file type after "All supported images" that lists the files of a
// pattern "*.ext"; 0 when none does.
int TypeListing(const std::string& filter, const std::string& pattern) {
  // "*.jpg" stands for a file "x.jpg"; appended in place, as a concatenation of temporaries
  // trips a false overlap warning of the optimiser.
  std::string name = "x";
  // With a dot in the pattern its first character is dropped, so "*.gif" becomes "x.gif"; without
  // a dot the whole pattern is appended.
  name.append(pattern, pattern.find('.') == std::string::npos ? 0 : 1, std::string::npos);
  int index = 0;
  size_t at = 0;
  for (;;) {
    // Each round reads one pair of the form name|patterns| and moves past its second bar. For
    // "*.gif" the union at index 0 is passed over, the JPEG entry at 1 does not match, and the GIF
    // entry gives 2.
    const size_t bar = filter.find('|', at);
    if (bar == std::string::npos) return 0;
    const size_t end = filter.find('|', bar + 1);
    if (end == std::string::npos) return 0;
    // Index 0 is skipped because the union would match each listed extension and hide the specific
    // type.
    if (index > 0 && dlg::MatchesPatterns(name, filter.substr(bar + 1, end - bar - 1)))
      return index;
    index++;
    at = end + 1;
  }
}

}  // namespace

dlg::FileRequest PictureFileRequest(bool fresh) {
  dlg::FileRequest request;
  request.title = tr::String(kMsgChoosePicture).c_str();
  request.filter = PictureFilter();
  const PictureHistory history = ReadPictureHistory(fresh);
  request.folder = history.folder.c_str();
  // The name field holds the pattern, and the list starts on the type that has it.
  request.file = history.pattern.c_str();
  // Reads the filter and the pattern set above, so it has to come after both.
  request.filter_index = TypeListing(request.filter, request.file);
  return request;
}

// The height of 200 is provisional. The running y adds up the measured texts and gaps, and the
// window is resized to the result at the end.
WMakePuzzke::WMakePuzzke(Window* owner, VString* picture, std::function<void(int topic)> help)
    : GameDialog(owner, kWidth, 200, tr::TitleLabel(cmd::kMakePuzzle).c_str(),
                 wm::kStyleAcceptFiles),
      picture_(picture),
      help_(std::move(help)),
      heading_font_(HeadingFont()) {
  SetHelpTopic(kHelpTopic);
  const int text_w = kWidth - 2 * kMargin;
  int y = 12;
  {
    gfx::Dc dc;
    dc.SetFont(heading_font_ ? heading_font_ : Font());
    gfx::Box b{0, 0, text_w, 0};
    // Only measures. Paint draws the same text with the same font and word wrap into the stored
    // rectangle, so a change to one must be made in the other or the heading no longer fits.
    dc.DrawText(&b, tr::String(850).c_str(), gfx::kTextMeasure | gfx::kTextWordWrap);
    heading_ = MakeRect(kMargin, y, text_w, b.Height());
    y += b.Height() + 10;
  }
  auto paragraph = [&](int id, int gap) {
    const VString t = tr::String(id);
    const int h = Measure(t.c_str(), text_w).y;
    AddText(MakeRect(kMargin, y, text_w, h), t.c_str(), true);
    y += h + gap;
  };
  paragraph(851, 8);
  paragraph(866, 10);
  // A text with its button to the right, both on one row.
  auto action = [&](int text_id, int button_id, unsigned style) {
    const VString t = tr::String(text_id);
    const int tw = text_w - kActionWidth - 8;
    const int th = Measure(t.c_str(), tw).y;
    // The row is as high as the taller of text and button, and both are centred in it. A text 40
    // high puts the 24 high button (40 - 24) / 2 = 8 below the row's top.
    const int row = std::max(th, kButtonHeight);
    AddText(MakeRect(kMargin, y + (row - th) / 2, tw, th), t.c_str(), true);
    Add("Button", button_id, ctl::kTabStop | style,
        MakeRect(kWidth - kMargin - kActionWidth, y + (row - kButtonHeight) / 2, kActionWidth,
                 kButtonHeight),
        nullptr);
    y += row + 8;
  };
  action(853, kIdPictureFile, ctl::kDefaultButton);
  action(856, kIdWallpaper, 0);
  y += 4;
  paragraph(852, 14);
  // Right-aligns two buttons: 400 - 12 - 176 - 8 = 204, so the second starts at 300 and ends at
  // 388, one margin from the edge.
  const int bx = kWidth - kMargin - 2 * kButtonWidth - 8;
  Add("Button", 2, ctl::kTabStop, MakeRect(bx, y, kButtonWidth, kButtonHeight), nullptr);
  Add("Button", kIdHelp, ctl::kTabStop,
      MakeRect(bx + kButtonWidth + 8, y, kButtonWidth, kButtonHeight), nullptr);
  const int height = y + kButtonHeight + 12;

  // Sized to its content, centred on the screen.
  wm::WindowSystem& ws = App::Get()->Wm();
  if (!Handle()) return;
  const gfx::Pt size = ws.WindowSizeFor(Handle(), kWidth, height);
  // The lower bound of 0 keeps the top left corner on the screen when the window is larger than
  // it.
  const int x = std::max(0, (ws.ScreenWidth() - size.x) / 2);
  const int top = std::max(0, (ws.ScreenHeight() - size.y) / 2);
  ws.SetRect(Handle(), gfx::Box::Xywh(x, top, size.x, size.y));
}

WMakePuzzke::~WMakePuzzke() = default;

bool WMakePuzzke::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WMakePuzzke")) return true;
  return !exact && GameDialog::IsA(name, false);
}

void WMakePuzzke::Paint(gfx::Dc& dc) {
  dc.SetFont(heading_font_ ? heading_font_ : Font());
  gfx::Box b = gfx::Box::Xywh(heading_.x, heading_.y, heading_.w, heading_.h);
  dc.DrawText(&b, tr::String(850).c_str(), gfx::kTextWordWrap);
}

// The path is stored before the window is destroyed, because the caller reads it once Run returns.
void WMakePuzzke::End(const char* path) {
  if (picture_ != nullptr) *picture_ = path;
  Destroy(1);
}

void WMakePuzzke::ChoosePictureFile() {
  const unsigned held = App::Get()->Wm().Modifiers();
  // The modifier keys are read before the file dialog opens, so they count as held at the button's
  // press.
  dlg::FileRequest request = PictureFileRequest((held & (wm::kModCtrl | wm::kModShift)) != 0);
  std::string path;
  // A cancelled choice leaves this window open and the remembered history as it was.
  if (!dlg::ChooseFile(Handle(), &request, &path, FileDialogTexts()) || path.empty()) return;
  RememberPicture(path.c_str());
  End(path.c_str());
}

void WMakePuzzke::TakeWallpaper() {
  const std::string path = plat::DesktopWallpaper();
  // The system may name a picture that has since been deleted; the player is then told, and the
  // window stays open for another choice.
  if (path.empty() || !FileExists(path.c_str())) {
    MessageBoxId(this, 857, kMbOk | kMbIconInformation);
    return;
  }
  End(path.c_str());
}

bool WMakePuzzke::OnCommand(int id) {
  switch (id) {
    case kIdPictureFile:
      ChoosePictureFile();
      return true;
    case kIdWallpaper:
      TakeWallpaper();
      return true;
    case kIdHelp:
      // Without a help callback the base dialog decides what the button does.
      if (!help_) return GameDialog::OnCommand(id);
      help_(kHelpTopic);
      return true;
    case cmd::kMakingStarts:
      // Any result but 1 makes RunMakePuzzleWindow return false, so the other making goes on
      // without a second picture.
      Destroy(2);
      return true;
  }
  return GameDialog::OnCommand(id);
}

intptr_t WMakePuzzke::HandleEvent(Event& ev) {
  if (ev.code == EV_DROPFILES) {
    auto& d = static_cast<DropFilesEvent&>(ev);
    // Of several dropped files the first is taken; an empty drop counts as handled but leaves the
    // window open.
    if (d.paths.Count() > 0) End(d.paths[0]->c_str());
    return ev.Handle();
  }
  return GameDialog::HandleEvent(ev);
}

bool RunMakePuzzleWindow(Window* owner, VString* picture_path,
                         std::function<void(int topic)> help) {
  // The window writes into a local string, so the caller's string stays untouched unless a picture
  // was chosen.
  VString picture;
  auto* window = new WMakePuzzke(owner, &picture, std::move(help));
  if (window->Run() != 1 || picture.IsEmpty()) return false;
  if (picture_path != nullptr) *picture_path = picture;
  return true;
}
