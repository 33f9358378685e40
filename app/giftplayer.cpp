#include "app/giftplayer.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/cmdline.h"
#include "app/gamewindow.h"
#include "app/startup.h"
#include "engine/render/background.h"
#include "engine/sounds.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/texts.h"
#include "gifts/giftkeys.h"
#include "platform/gfx/font.h"
#include "platform/sys/codepage.h"
#include "platform/sys/environment.h"
#include "puzzle/puzzlefile.h"

namespace {

VString InFolder(const char* folder, const char* name) {
  VString path(folder);
  path.Join(name, '/');
  return path;
}

// The player's own folder: where the self-extractor unpacked it.
VString OwnFolder() {
  VString folder = Path::ProgramFolder();
  while (folder.Length() > 1 && folder.LastChar() == '/') folder.Truncate(folder.Length() - 1);
  return folder;
}

// Everything the gift finds beside itself instead of in the game's data folders.
void UseOwnFolder(const char* folder) {
  gfx::Font::AddFontFolder(plat::NativePath(folder).c_str());
  Background::SetTextureFolder(folder);
  Sounds().SetOwnFolder(folder);
}

}  // namespace

VString GiftTestSettings(int argc, const char* const* argv) {
  const size_t n = std::strlen(gifts::kTestSwitch);
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    while (*a == ' ') a++;  // the switch may come with the blank that led it on a command line
    if (std::strncmp(a, gifts::kTestSwitch, n) != 0) continue;
    if (a[n] != '\0') return VString(plat::PathFromNative(a + n).c_str());
    if (i + 1 < argc) return VString(plat::PathFromNative(argv[i + 1]).c_str());
  }
  return VString();
}

int RunGiftSelfTest(const char* folder, const char* settings) {
  VString answer = "OK";
  // The gift speaks the recipient's language when it carries it, else the one it has.
  Status st = StartTranslator(plat::UserLanguage().c_str(),
                              LanguagePreferenceList(plat::UserLanguage().c_str()),
                              kDictionaryPrefix, folder);
  if (st.Failed()) {
    answer = Format("dictionary: %s", st.Text().c_str());
    st.Take();
  }
  if (answer.Equals("OK")) {
    PuzzleHeader header;
    Status read = ReadPuzzleHeader(InFolder(folder, gifts::kGiftPuzzleName), header);
    if (read.Failed()) {
      answer = Format("puzzle: %s", read.Text().c_str());
      read.Take();
    }
  }
  if (answer.Equals("OK")) {
    gfx::Font::AddFontFolder(plat::NativePath(folder).c_str());
    gfx::FontRequest request;
    request.face = "Arial";
    request.pixels = 14;
    std::shared_ptr<const gfx::Font> font;
    if (gfx::Font::Open(request, &font) != gfx::GfxStatus::kOk) answer = "no font";
  }
  InstallTraductor(nullptr);
  IniFile ini(settings, true);
  ini.Set(gifts::kTestSection, gifts::kTestKey, answer);
  return answer.Equals("OK") ? 0 : 1;
}

int GiftPlayerMain(int argc, char** argv) {
  const VString folder = OwnFolder();
  const VString settings = GiftTestSettings(argc, argv);
  if (!settings.IsEmpty()) return RunGiftSelfTest(folder, settings);

  // The recipient's settings and saved game stay with the gift in its folder.
  setenv("QVDL_HOME", plat::NativePath(folder).c_str(), 1);
  Status st = Path::ResolveUserFolder(nullptr);
  if (st.Failed()) {
    st.Show();
    return 1;
  }
  Settings().Open(kSettingsBaseName, false);
  UseOwnFolder(folder);
  SetGiftPlayMode(true);
  CommandLine line;
  line.file = InFolder(folder, gifts::kGiftPuzzleName);
  line.gift_player = true;
  StartupReport report;
  return RunStartup(line, report);
}
