#include "app/startup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/gamewindow.h"
#include "app/info.h"
#include "app/installpuzzle.h"
#include "app/thumbnail.h"
#include "engine/sounds.h"
#include "foundation/errorbox.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/dialogtexts.h"
#include "framework/mainwindow.h"
#include "framework/texts.h"
#include "framework/window.h"
#include "gifts/giftcleaning.h"
#include "graphics/colourchooser.h"
#include "graphics/screenformat.h"
#include "options/programoptions.h"
#include "platform/dialogs/colourdialog.h"
#include "platform/sys/codepage.h"
#include "platform/sys/environment.h"
#include "platform/sys/timestamps.h"
#include "platform/sys/workdir.h"
#include "puzzle/puzzlefile.h"
#include "scores/scoredesk.h"
#include "shelf/dircache.h"
#include "shelf/shelffiles.h"

unsigned long g_gameOptions = 0;
int g_forceDIRotate = 0;
unsigned g_abEndFlags = 0;

namespace {

const char kUsage[] =
    "Usage: quorvandil [FILE]\n"
    "       quorvandil --info [--json] FILE\n"
    "       quorvandil --install-puzzle FILE...\n"
    "       quorvandil --thumbnail FILE OUTPUT SIZE\n"
    "       quorvandil --version | --help\n"
    "\n"
    "Quorvandil is a jigsaw-puzzle game. FILE is a puzzle (.QvdlPuzzle, .puz), a saved game\n"
    "(.QvdlSave, .sav), or a picture to make a puzzle from (.jpg, .jpeg, .png, .bmp, .gif,\n"
    ".tif, .tiff); without FILE the last puzzle's shelf opens.\n"
    "\n"
    "  --info FILE         describe a puzzle file's header or a saved game, for a person\n"
    "  --info --json FILE  the same as one JSON object, for scripts\n"
    "  --install-puzzle FILE...\n"
    "                      put a copy of each puzzle, with its saved games and rankings,\n"
    "                      onto the current shelf, without asking\n"
    "  --thumbnail FILE OUTPUT SIZE\n"
    "                      write the picture of a puzzle or of a saved game's puzzle as a\n"
    "                      PNG file of at most SIZE x SIZE pixels (for file managers)\n"
    "  --version           print the version\n"
    "  --help              print this text\n"
    "\n"
    "Settings and the first shelf live in $QVDL_HOME when it is set, else in\n"
    "$XDG_DATA_HOME/quorvandil (~/.local/share/quorvandil).\n";

// Tells the player that the run reached a feature this build does not have yet, and records it.
void Unavailable(StartupReport& report, const char* what) {
  std::fprintf(stderr, "quorvandil: %s\n", plat::NativePath(what).c_str());
  report.unavailable.emplace_back(what);
}

// On the first start, the bundled sample puzzles are put on the shelves so that the player has
// something to play: those of the samples folder on the main shelf, those of each of its
// subfolders on a shelf of that name (made when missing). A sample already there is left alone.
int CopySampleFolder(const char* from, const char* shelf) {
  int copied = 0;
  DirList list(from, "*.puz", DirList::kFiles);
  while (list.Next()) {
    VString target(shelf);
    target.Join(list.Name(), '/');
    if (FileExists(target)) continue;
    File source(list.FullPath());
    Status st = source.CopyTo(target);
    if (st.Ok())
      copied++;
    else
      st.Show();
  }
  return copied;
}

int CopySamples(const char* shelf) {
  VString samples = Path::DataFolder();
  samples.Join("samples", '/');
  int copied = CopySampleFolder(samples, shelf);
  for (DirList shelves(samples, "*", DirList::kFolders); shelves.Next();) {
    if (!IsValidShelfName(shelves.Name())) continue;
    if (!ShelfExists(shelves.Name())) {
      Status st = CreateShelf(shelves.Name());
      if (st.Failed()) {
        st.Show();
        continue;
      }
    }
    copied += CopySampleFolder(shelves.FullPath(), ShelfFolder(shelves.Name()));
  }
  return copied;
}

bool SameFolder(const char* a, const char* b) {
  VString x(a), y(b);
  while (x.Length() > 1 && x.LastChar() == '/') x.Truncate(x.Length() - 1);
  while (y.Length() > 1 && y.LastChar() == '/') y.Truncate(y.Length() - 1);
  return EqualsNoCase(x, y);
}

// The file of the command line as an absolute path, so that it can be compared with the shelf.
VString AbsoluteFile(const VString& file) {
  if (file.IsEmpty() || file.At(0) == '/') return file;
  VString abs(plat::CurrentFolder().c_str());
  abs.Join(file, '/');
  return abs;
}

// Chooses the first puzzle: the one the command line names, or the shelf's last one.
void ChooseFirstPuzzle(const CommandLine& line, StartupReport& report) {
  VString file = line.file.IsEmpty() ? VString() : AbsoluteFile(line.file);
  report.file = file;
  if (file.IsEmpty()) {
    // The shelf window opens on the file played last (the main window does it once shown).
    report.shelf = true;
    return;
  }
  Path path;
  path.Parse(file);
  VString folder = path.Build(Path::kDrive | Path::kFolder);
  bool on_shelf = SameFolder(folder, report.shelf_folder);
  VString loose_name = path.NameWithExtension();
  FileKind kind = KindByExtension(file);
  if (kind == FileKind::kUnknown) kind = KindByLooseName(loose_name);

  if (kind == FileKind::kPuzzle) {
    PuzzleHeader header;
    Status st = ReadPuzzleHeader(file, header);
    if (st.Failed()) {
      st.Show();
      return;
    }
    // A puzzle from outside the puzzle root is offered to be copied onto the current shelf
    // once the main window is up; one on another shelf opens where it lies.
    if (on_shelf && !line.gift_player) {
      const char* next = header.DefinedLevels() > 1 ? "the shelf window" : "the load dialog";
      VString what = Format("puzzle \"%s\" (%i levels) read; %s is not built yet",
                            header.title.c_str(), header.DefinedLevels(), next);
      Unavailable(report, what);
    }
    report.open = file;
    return;
  }
  if (kind == FileKind::kSavedGame) {
    if (FolderExists(file)) {
      // A folder that merely carries the extension is no saved game.
      Status(kErrNotRecognised, file).Show();
      return;
    }
    if (!FileExists(file)) {
      Status(kErrFileNotFound, file).Show();
      return;
    }
    report.open = file;
    return;
  }
  Status(kErrNotRecognised, file).Show();
}

}  // namespace

int RunStartup(const CommandLine& line, StartupReport& report) {
  IniFile& settings = Settings();
  settings.SetSection("Main");

  // The player's option word; "NoThreads" is a switch of this run only and is not stored in it.
  TheOptions().Load(settings);
  g_forceDIRotate = TheOptions().force_di_rotate;
  g_gameOptions = TheOptions().word;
  if (settings.GetNumber("NoThreads") != 0) g_gameOptions |= kOptionNoThreads;
  // Players whose display drivers mishandle direct-pixel bitmaps switch them off.
  if (TheOptions().word & kOptionNoDirectPixels) SetDirectPixels(false);

  // The interface language and the order in which the dictionaries are tried.
  const VString& lang_switch = line.language;
  report.language = ChooseLanguage(settings.Get("lang"), plat::UserLanguage().c_str());
  if (line.mode == StartMode::kInstallProgMan && !lang_switch.IsEmpty())
    report.language = lang_switch;
  report.preference_list = LanguagePreferenceList(report.language);
  // Without a dictionary the program has no words to speak: it says why and ends before any
  // window opens.
  Status dictionaries = StartTranslator(report.language, report.preference_list, kDictionaryPrefix);
  if (dictionaries.Failed()) {
    dictionaries.Show();
    return 1;
  }

  report.sfx_tag = line.sfx_tag;
  // The colour choices of the drawing layer open the platform's colour dialog.
  SetColourDialog(+[](Window* owner, gfx::Colour* colour, CustomColours* custom, bool full) {
    return dlg::ChooseColour(owner ? owner->Handle() : 0, colour, custom, full,
                             ColourDialogTexts());
  });

  const StartMode mode = line.mode;
  // Gifts unpacked by earlier runs and left behind (a gift still playing is left alone).
  if (!line.gift_player && mode != StartMode::kInstallGift) gifts::CleanGiftFolders();
  if (mode != StartMode::kNormal) {
    Unavailable(report,
                Format("\"%s\": setup and installation are not built yet", ModeSwitch(mode)));
    return 0;
  }

  report.shelf_folder = CurrentShelfFolder();
  // The first start sets the player up: the sample puzzles go onto the first shelf.
  report.first_run = !line.gift_player && !settings.Get("WelcomeDone300").Equals("Yes");
  if (report.first_run) {
    MakeFolder(report.shelf_folder).Take();
    report.samples_copied = CopySamples(report.shelf_folder);
    settings.Set("WelcomeDone300", "Yes");
  }

  report.abnormal_end = settings.GetNumber("AbEnd") != 0;
  g_abEndFlags = report.abnormal_end ? 0xFFFF : 0;
  // After a crash every shelf's directory cache is rebuilt once; the caches follow every
  // puzzle and saved game the program writes.
  DirCache::SetAbnormalEnd(report.abnormal_end);
  InstallShelfFileHook();
  InstallRankingShelfHooks();
  settings.Set("AbEnd", "1");

  if (IsPictureName(line.file)) {
    // A picture opens the puzzle editor on it.
    report.file = AbsoluteFile(line.file);
    report.open = report.file;
  } else {
    ChooseFirstPuzzle(line, report);
  }
  // A gift whose puzzle cannot be read has nothing else to offer: its error was shown.
  if (line.gift_player && report.open.IsEmpty()) {
    settings.Set("AbEnd", "0");
    InstallTraductor(nullptr);
    return 1;
  }

  // The message loop runs until the player closes the main window.
  int code = RunGameWindow(kProductName, report.open);
  settings.Set("AbEnd", "0");
  InstallTraductor(nullptr);
  return code;
}

int QuorvandilMain(int argc, char** argv) {
  plat::TimeStamp("main");
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
    std::printf("%s %s\n", kProductName, VersionText(kProgramVersion).c_str());
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "--info")) {
    bool json = argc >= 3 && !std::strcmp(argv[2], "--json");
    int file_arg = json ? 3 : 2;
    if (argc != file_arg + 1) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    return RunPuzzleInfo(plat::PathFromNative(argv[file_arg]).c_str(), json, stdout);
  }
  if (argc >= 2 && !std::strcmp(argv[1], "--thumbnail")) {
    if (argc != 5) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    return RunThumbnail(argv[2], argv[3], argv[4], stderr);
  }
  if (argc >= 2 && !std::strcmp(argv[1], "--install-puzzle")) {
    if (argc < 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    Status st = Path::ResolveUserFolder(nullptr);
    if (st.Failed()) {
      std::fprintf(stderr, "quorvandil: %s\n", plat::NativePath(st.Text().c_str()).c_str());
      st.Take();
      return 1;
    }
    Settings().Open(kSettingsBaseName, false);
    Settings().SetSection("Main");
    return RunInstallPuzzles(argc - 2, argv + 2, stdout, stderr);
  }
  if (argc >= 2 && argv[1][0] == '-' && argv[1][1] == '-') {
    std::fprintf(stderr, "quorvandil: unknown option %s\n\n%s", argv[1], kUsage);
    return 2;
  }

  Status st = Path::ResolveUserFolder(nullptr);
  if (st.Failed()) {
    st.Show();
    return 1;
  }
  Settings().Open(kSettingsBaseName, false);
  StartupReport report;
  return RunStartup(ParseArguments(argc, argv), report);
}
