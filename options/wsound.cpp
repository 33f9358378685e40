#include "options/wsound.h"

#include <cstring>
#include <string>

#include "engine/sounds.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/dialogtexts.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "options/programoptions.h"
#include "platform/dialogs/filedialog.h"

namespace {

// The page of the help about the sounds of the game.
constexpr int kHelpTopic = 134;

constexpr int kMargin = 12;
constexpr int kNameWidth = 124;
constexpr int kListWidth = 240;
constexpr const char* kStartupSound = "0.wav";
constexpr int kBrowseWidth = 88;
constexpr int kSwitchWidth = 48;
constexpr int kPlayWidth = 56;
constexpr int kRowHeight = 28;
constexpr int kControlHeight = 22;
constexpr int kGap = 8;
constexpr int kButtonWidth = 88, kButtonHeight = 24;
constexpr int kWidth =
    2 * kMargin + kNameWidth + kListWidth + kBrowseWidth + kSwitchWidth + kPlayWidth + 4 * kGap;
constexpr int kHeadingTop = 10, kRowsTop = 38;
constexpr int kMuteTop = kRowsTop + kSoundCount * kRowHeight + 6;
constexpr int kHeight = kMuteTop + 24 + 14 + kButtonHeight + 10;

const char kOwnPrefix[] = "Qvdl:";
// The title of the sound file choice and the name of its one file type.
constexpr int kMsgChooseSound = 13847;
constexpr int kMsgSounds = 13848;
const char kOwnPath[] = "*";

int RowOf(int id, int offset) {
  const int row = id - offset - WSound::kIdFirstRow;
  return row >= 0 && row < kSoundCount ? row : -1;
}

// The stored path of an entry as the window offers it: "*" when it plays the program's own.
VString CurrentPath(const SoundTable& sounds, int id) {
  const VString& path = sounds.Path(id);
  if ((sounds.Flags(id) & kSoundDefault) || path.IsBlank() || path.Equals(kOwnPath))
    return VString(kOwnPath);
  return path;
}

}  // namespace

WSound::WSound(Window* owner, SoundTable& sounds, unsigned long* option_word)
    : GameDialog(owner, kWidth, kHeight, tr::TitleLabel(cmd::kSounds).c_str()),
      sounds_(sounds),
      option_word_(option_word),
      folder_(sounds.Folder()) {
  SetHelpTopic(kHelpTopic);
  const VString heading = tr::String(2550);
  AddText(MakeRect(kMargin, kHeadingTop, kWidth - 2 * kMargin, Measure(heading.c_str()).y),
          heading.c_str());

  // The ".wav" files the player keeps in the sounds folder, the same for every row; the
  // program's start-up sound is none of the game's sounds.
  std::vector<VString> names;
  DirList list(folder_, "*.wav", DirList::kFiles);
  while (list.Next()) {
    if (!EqualsNoCase(list.Name().c_str(), kStartupSound)) names.push_back(list.Name());
  }

  for (int row = 0; row < kSoundCount; row++) {
    const int id = kIdFirstRow + row;
    const int y = kRowsTop + row * kRowHeight;
    int x = kMargin;
    const VString name = tr::String(id);
    AddText(MakeRect(x, y + 4, kNameWidth, Measure(name.c_str()).y), name.c_str());
    x += kNameWidth + kGap;
    Control* c = Add("ComboBox", id, ctl::kTabStop, MakeRect(x, y, kListWidth, kControlHeight), "");
    x += kListWidth + kGap;
    Add("Button", id + kBrowse, ctl::kTabStop, MakeRect(x, y, kBrowseWidth, kControlHeight),
        tr::Label(id + kBrowse).c_str());
    x += kBrowseWidth + kGap;
    Add("Button", id + kSwitch, CTL_CHECKBOX | ctl::kTabStop,
        MakeRect(x, y + 2, kSwitchWidth, kControlHeight - 4), tr::Label(id + kSwitch).c_str());
    x += kSwitchWidth + kGap;
    Add("Button", id + kPlay, ctl::kTabStop, MakeRect(x, y, kPlayWidth, kControlHeight),
        tr::Label(id + kPlay).c_str());

    std::vector<VString>& paths = paths_[row];
    paths.push_back(VString(kOwnPath));
    if (c) c->AddString(Format("%s%s", kOwnPrefix, SoundTable::NameOf(id)));
    for (const VString& n : names) {
      VString full(folder_);
      full.Join(n, '/');
      paths.push_back(full);
      if (c) c->AddString(n);
    }
    ChooseIn(row, CurrentPath(sounds_, id));
    SetChecked(id + kSwitch, !(sounds_.Flags(id) & kSoundOff));
  }

  Add("Button", kIdMute, CTL_CHECKBOX | ctl::kTabStop,
      MakeRect(kMargin, kMuteTop, kWidth - 2 * kMargin, 0), tr::String(kIdMute).c_str());
  SetChecked(kIdMute, option_word_ && (*option_word_ & kOptionMute));

  const int bx = (kWidth - 2 * kButtonWidth - kGap) / 2, by = kHeight - 10 - kButtonHeight;
  Add("Button", 1, ctl::kTabStop | ctl::kDefaultButton,
      MakeRect(bx, by, kButtonWidth, kButtonHeight), nullptr);
  Add("Button", 2, ctl::kTabStop,
      MakeRect(bx + kButtonWidth + kGap, by, kButtonWidth, kButtonHeight), nullptr);
}

bool WSound::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WSound")) return true;
  return !exact && GameDialog::IsA(name, false);
}

VString WSound::Choice(int row) const {
  if (row < 0 || row >= kSoundCount) return VString();
  Control* c = ControlById(kIdFirstRow + row);
  const int item = c ? static_cast<int>(c->Get()) : kOwnSoundItem;
  const std::vector<VString>& paths = paths_[row];
  return item >= 0 && item < static_cast<int>(paths.size()) ? paths[item] : VString(kOwnPath);
}

void WSound::ChooseIn(int row, const VString& path) {
  std::vector<VString>& paths = paths_[row];
  Control* c = ControlById(kIdFirstRow + row);
  int item = -1;
  for (size_t i = 0; i < paths.size(); i++) {
    if (paths[i].Equals(path)) item = static_cast<int>(i);
  }
  if (item < 0) {
    // A file of the sounds folder is shown by its name, any other by its whole path.
    Path p;
    p.Parse(path);
    const VString folder = p.Build(Path::kDrive | Path::kFolder);
    VString shown = path;
    VString a(folder), b(folder_);
    while (a.Length() > 1 && a.LastChar() == '/') a.Truncate(a.Length() - 1);
    while (b.Length() > 1 && b.LastChar() == '/') b.Truncate(b.Length() - 1);
    if (a.Equals(b)) shown = p.NameWithExtension();
    paths.push_back(path);
    item = static_cast<int>(paths.size()) - 1;
    if (c) c->AddString(shown);
  }
  if (c) c->Set(static_cast<double>(item), SO_SILENT);
}

void WSound::Browse(int row) {
  dlg::FileRequest request;
  request.title = tr::String(kMsgChooseSound).c_str();
  request.filter = FileTypePair(kMsgSounds, "*.wav") + FileTypePair(kMsgSounds, "*.wav");
  request.folder = folder_.c_str();
  std::string path;
  if (!dlg::ChooseFile(Handle(), &request, &path, FileDialogTexts()) || path.empty()) return;
  ChooseIn(row, VString(path.c_str()));
}

void WSound::Play(int row) {
  // Ticking mute in the window already asks for silence, before OK.
  if (IsChecked(kIdMute)) return;
  const int id = kIdFirstRow + row;
  // The row's choice is played through the table's own playing, so that the program's mute
  // and a missing file behave as in the game, and then the entry goes back as it was: the
  // table changes only with OK.
  const VString old_path = sounds_.Path(id);
  const unsigned old_flags = sounds_.Flags(id);
  const VString choice = Choice(row);
  const bool own = choice.Equals(kOwnPath);
  sounds_.SetSound(id, choice, own ? kSoundDefault : 0,
                   (own ? 0u : unsigned{kSoundDefault}) | kSoundOff | kSoundMissing);
  sounds_.PlaySound(id);
  sounds_.SetSound(id, old_path, old_flags, 0xFFu & ~old_flags);
}

void WSound::Apply() {
  for (int row = 0; row < kSoundCount; row++) {
    const int id = kIdFirstRow + row;
    const VString choice = Choice(row);
    const bool own = choice.Equals(kOwnPath);
    const bool on = IsChecked(id + kSwitch);
    // A file that was missing is looked for again when it next plays.
    unsigned set = (own ? unsigned{kSoundDefault} : 0u) | (on ? 0u : unsigned{kSoundOff});
    unsigned clear =
        (own ? 0u : unsigned{kSoundDefault}) | (on ? unsigned{kSoundOff} : 0u) | kSoundMissing;
    sounds_.SetSound(id, choice, set, clear);
  }
  sounds_.SaveSounds();

  const bool mute = IsChecked(kIdMute);
  if (option_word_) {
    *option_word_ = mute ? (*option_word_ | kOptionMute) : (*option_word_ & ~kOptionMute);
  }
  // Only the mute bit is the window's: the stored word keeps its other bits as they were, and
  // switches of this run alone (such as NoThreads) stay out of it.
  ProgramOptions& options = TheOptions();
  options.word = mute ? (options.word | static_cast<uint32_t>(kOptionMute))
                      : (options.word & ~static_cast<uint32_t>(kOptionMute));
  options.Save(Settings());
}

bool WSound::OnCommand(int id) {
  if (id == 1) {
    Apply();
    Destroy(1);
    return true;
  }
  int row = RowOf(id, kBrowse);
  if (row >= 0) {
    Browse(row);
    return true;
  }
  row = RowOf(id, kPlay);
  if (row >= 0) {
    Play(row);
    return true;
  }
  if (RowOf(id, kSwitch) >= 0 || RowOf(id, 0) >= 0 || id == kIdMute) return true;
  return GameDialog::OnCommand(id);
}

bool RunSoundWindow(Window* owner, SoundTable& sounds, unsigned long* option_word) {
  auto* window = new WSound(owner, sounds, option_word);
  return window->Run() == 1;
}
