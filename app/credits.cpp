#include "app/credits.h"

#include <map>
#include <memory>

#include "app/cmdline.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/wcredits.h"
#include "platform/gfx/surface.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlethumbnail.h"

namespace {

// The fonts, the sound and the first lines of the credits.
constexpr const char* kHead =
    "\\fnt1:Times New Roman,28,BOLD\\fnt2:MS Sans Serif,15\\fnt3:MS Serif,14"
    "\\fnt4:MS Serif,13\\fnt5:MS Serif,8\\snd:credits.wav ";

// What the program is built on, each with its licence.
struct Credit {
  const char* what;
  const char* licence;
};
constexpr Credit kLibraries[] = {
    {"SDL 2 - windows, input and sound", "zlib licence"},
    {"Xlib and the X fixes extension - the clipboard", "MIT/X11 licence"},
    {"FreeType - drawing the letters", "FreeType licence"},
    {"Fontconfig - finding the fonts", "MIT licence"},
    {"libjpeg-turbo - JPEG pictures", "IJG and BSD licences"},
    {"zlib - compression and checksums", "zlib licence"},
    {"libpng - PNG pictures", "libpng licence"},
    {"GIFLIB - GIF pictures", "MIT licence"},
    {"LibTIFF - TIFF pictures", "LibTIFF licence"},
    {"OpenSSL - password digests", "Apache licence 2.0"},
    {"JSON for Modern C++", "MIT licence"},
    {"Liberation fonts", "SIL Open Font Licence 1.1"},
    {"DejaVu fonts", "Bitstream Vera licence"},
};

// The picture of the sample puzzle, shown above its credit: "{@bmp:1}".
constexpr long kSamplePicture = 1;
constexpr const char* kSamplePuzzle = "samples/ladybird.puz";
constexpr int kSamplePictureBox = 170;

}  // namespace

std::string CreditsText() {
  std::string m = kHead;
  auto block = [&](const char* rgb, int font, const std::string& text) {
    m += "{RGB=" + std::string(rgb) + " fnt=" + std::to_string(font) + " " + text + "}";
  };
  block("255,215,0", 1, kProductName);
  m += "{@icon:1}";
  block("200,200,255", 3, "Version " + std::string(VersionText(kProgramVersion).c_str()));
  block("255,255,255", 2, "\nA jigsaw puzzle game");
  block("0,255,255", 4, "\nWritten by\nThe Quorvandil developers");
  block("180,180,180", 5,
        "Free software under the GNU General Public License,\nversion 3 or later. "
        "It comes with no warranty.");
  block("255,160,80", 3, "\nBuilt with");
  for (const Credit& c : kLibraries) {
    block("0,255,255", 4, c.what);
    block("160,160,160", 5, c.licence);
  }
  block("255,255,255", 4,
        "\nDecompression of the image based in part of the work of the\n"
        "Independent JPEG Group");
  block("255,160,80", 3, "\nThe sample puzzle");
  m += "{@bmp:" + std::to_string(kSamplePicture) + "}";
  block("0,255,255", 4, "\"LadyBird\", a photograph by Charles Barbin (2008)");
  block("160,160,160", 5, "from Debian's mate-backgrounds, GNU GPL version 2 or later");
  block("0,255,255", 4, "\nTextures and sounds made by the program's own tools");
  block("255,215,0", 2, "\nThank you for playing!");
  return m;
}

void ShowCredits(Window* owner, bool silent) {
  App* app = App::Get();
  for (Window* w : app->Windows()) {
    if (w->IsA("WCredits", true)) {
      app->Wm().BringToTop(w->Handle());
      app->Wm().Activate(w->Handle());
      return;
    }
  }
  // The sample's own picture; without it the credit stands alone.
  std::map<long, std::shared_ptr<const gfx::Surface>> pictures;
  VString sample = Path::ProgramFolder();
  sample.AppendSeparatorOnce('/');
  sample.Append(kSamplePuzzle);
  PuzzleHeader header;
  std::unique_ptr<BmpMem> thumbnail;
  Status st = ReadPuzzleThumbnail(sample.c_str(), kSamplePictureBox, header, &thumbnail);
  if (st.Ok() && thumbnail != nullptr && thumbnail->Surface() != nullptr) {
    pictures[kSamplePicture] = thumbnail->Surface()->Clone();
  }
  st.Take();
  new WCredits(owner, CreditsText(), silent ? unsigned{WCredits::kSilent} : 0u,
               std::move(pictures));
}
