#include "app/credits.h"

#include <map>
#include <memory>

#include "app/cmdline.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/texts.h"
#include "framework/wcredits.h"
#include "platform/gfx/surface.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlethumbnail.h"

namespace {

// The fonts, the sound and the first lines of the credits.
constexpr const char* kHead =
    "\\fnt1:Times New Roman,28,BOLD\\fnt2:MS Sans Serif,15\\fnt3:MS Serif,14"
    "\\fnt4:MS Serif,13\\fnt5:MS Serif,8\\snd:credits.wav ";

// Texts of the credits (dictionary strings).
constexpr int kMsgVersion = 12630;
constexpr int kMsgGame = 12631;
constexpr int kMsgWrittenBy = 12632;
constexpr int kMsgLicence = 12633;
constexpr int kMsgBuiltWith = 12634;
constexpr int kMsgIjg = 12635;
constexpr int kMsgSample = 12636;
constexpr int kMsgPhotograph = 12637;
constexpr int kMsgPhotographLicence = 12638;
constexpr int kMsgOwnTools = 12639;
constexpr int kMsgThanks = 12640;
// The authors are a name, the same in every language.
constexpr const char* kAuthors = "The Quorvandil developers";

// What the program is built on, each with its licence: pairs of dictionary strings, the library
// from 12641 and its licence from 12661 on.
constexpr int kFirstLibrary = 12641;
constexpr int kFirstLibraryLicence = 12661;
constexpr int kLibraryCount = 14;

// The picture of the sample puzzle, shown above its credit: "{@bmp:1}".
constexpr long kSamplePicture = 1;
constexpr const char* kSamplePuzzle = "samples/ladybird.puz";
constexpr int kSamplePictureBox = 170;

}  // namespace

std::string CreditsText() {
  std::string m = kHead;
  auto block = [&](const char* rgb, int font, const std::string& text) {
    // A text never ends its block early or starts a directive, whatever a dictionary holds.
    std::string safe = text;
    for (char& c : safe) {
      if (c == '{' || c == '}') c = c == '{' ? '(' : ')';
      if (c == '\\') c = '/';
    }
    m += "{RGB=" + std::string(rgb) + " fnt=" + std::to_string(font) + " " + safe + "}";
  };
  auto text = [](int id) { return std::string(tr::String(id).c_str()); };
  // A text after an empty line. Built by appending: the optimiser warns wrongly about
  // "\n" + std::string.
  auto after_gap = [&](int id) {
    std::string t = "\n";
    t += text(id);
    return t;
  };
  block("255,215,0", 1, kProductName);
  m += "{@icon:1}";
  block("200,200,255", 3, tr::Format(kMsgVersion, VersionText(kProgramVersion).c_str()).c_str());
  block("255,255,255", 2, after_gap(kMsgGame));
  std::string authors = after_gap(kMsgWrittenBy);
  authors += '\n';
  authors += kAuthors;
  block("0,255,255", 4, authors);
  block("180,180,180", 5, text(kMsgLicence));
  block("255,160,80", 3, after_gap(kMsgBuiltWith));
  for (int i = 0; i < kLibraryCount; i++) {
    block("0,255,255", 4, text(kFirstLibrary + i));
    block("160,160,160", 5, text(kFirstLibraryLicence + i));
  }
  block("255,255,255", 4, after_gap(kMsgIjg));
  block("255,160,80", 3, after_gap(kMsgSample));
  m += "{@bmp:" + std::to_string(kSamplePicture) + "}";
  block("0,255,255", 4, text(kMsgPhotograph));
  block("160,160,160", 5, text(kMsgPhotographLicence));
  block("0,255,255", 4, after_gap(kMsgOwnTools));
  block("255,215,0", 2, after_gap(kMsgThanks));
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
  VString sample = Path::DataFolder();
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
