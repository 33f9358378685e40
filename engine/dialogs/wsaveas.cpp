/*
 * Asks under which name, player and password a game is saved, picks the file for it and has the
 * session write it. SaveGameWithDialog decides whether the dialog is needed; Accept checks the
 * fields, settles a clash with another saved game and puts the file name into the caller's target.
 * The dialog ends with the id of the accepted button, and the writing happens after it has closed.
 * Accept changes the session's name, player, password and auto-save option only once all its
 * checks have passed.
 */
#include "engine/dialogs/wsaveas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/board/gamesession.h"
#include "engine/dialogs/wpassw.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/surface.h"
#include "puzzle/savedgame.h"

namespace {

// The page of the help about saving a game.
constexpr int kHelpTopic = 131;

constexpr int kMargin = 12;
constexpr int kLabelWidth = 80;
constexpr int kFieldX = kMargin + kLabelWidth + 4;
constexpr int kFieldWidth = 170;
constexpr int kRowStep = 30;
// The width comes to 382 - 286 - 12 = 84 pixels, beginning 20 pixels right of the edit fields,
// which end at 266.
constexpr int kThumbX = 286, kThumbY = 14, kThumbW = WSaveAs::kWidth - kThumbX - kMargin,
              kThumbH = 80;
constexpr int kButtonWidth = 86, kButtonHeight = 28;
// The player name the save dialog offers a new game: the last one given.
constexpr const char* kLastPlayerKey = "Player";

// The folder saved games of a puzzle go to: the puzzle's own (its shelf).
VString FolderOf(const char* path) {
  // "shelf/lake.puz" gives "shelf"; a bare file name gives the current folder.
  const char* slash = strrchr(path, '/');
  return slash == nullptr ? VString(".") : VString(path, 0, static_cast<int>(slash - path));
}

VString Cut(const VString& text, int most) {
  return text.Length() <= most ? text : VString(text.c_str(), 0, most);
}

}  // namespace

Status CancelledSave() {
  Status st(1);
  st.Take();
  return st;
}

VString DefaultGameName(const GameSession& game) {
  VString name = game.items.title;
  char buf[32];
  snprintf(buf, sizeof buf, "-%d ", game.puz.Count());
  name.Append(buf);
  // The style is clamped so that the text id stays within the cut style labels. A title "Lake"
  // with 500 pieces gives "Lake-500 " and the label. As the end is cut off, a long title costs the
  // count and label first.
  name.Append(tr::PlainLabel(3070 + std::clamp(game.style, 0, kCutStyleCount - 1)));
  return Cut(name, WSaveAs::kMaxName);
}

WSaveAs::WSaveAs(Window* owner, GameSession& game, unsigned flags, VString* target)
    : GameDialog(owner, kWidth, kHeight, tr::String(flags & kSaveNameFirst ? 539 : 103).c_str()),
      game_(game),
      target_(target),
      saved_before_(game.saved_path.Length() > 0) {
  SetHelpTopic(kHelpTopic);
  // Kept as a member because OnControl compares the edited name with it.
  first_name_ = game.game_name.IsBlank() ? DefaultGameName(game) : Cut(game.game_name, kMaxName);
  VString player = game.player;
  if (player.IsBlank()) player = Settings().Get("Main", kLastPlayerKey);
  player = Cut(player, kMaxPlayer);

  struct Field {
    int id, text, limit;
    unsigned style;
    // Borrowed pointers: first_name_ and player must stay unchanged until the loop below has made
    // the edits.
    const char* value;
  } fields[] = {
      {kIdName, 530, kMaxName, 0, first_name_.c_str()},
      {kIdPlayer, 529, kMaxPlayer, 0, player.c_str()},
      {kIdPassword, 531, kMaxPassword, ctl::kPassword, ""},
  };
  int y = 14;
  for (const Field& f : fields) {
    const VString label = tr::String(f.text);
    AddText(MakeRect(kMargin, y + 3, kLabelWidth, Measure(label.c_str()).y), label.c_str());
    Control* edit = Add("Edit", f.id, ctl::kTabStop | ctl::kBorder | f.style,
                        MakeRect(kFieldX, y, kFieldWidth, 0), f.value);
    if (edit) edit->LimitText(f.limit);
    y += kRowStep;
  }
  Add("Button", kIdAutoSave, CTL_CHECKBOX | ctl::kTabStop,
      MakeRect(kFieldX, y + 2, kWidth - kFieldX - kMargin, 18), nullptr);
  SetChecked(kIdAutoSave, (game.game_options & kGameAutoSave) != 0);

  std::vector<int> buttons;
  if (saved_before_) {
    buttons = {kIdSave, kIdSaveAs, 2, kIdHelp};
  } else {
    buttons = {1, 2, kIdHelp};
  }
  const int n = static_cast<int>(buttons.size());
  // Four buttons leave 382 - 24 - 344 = 14 pixels for three gaps, so the gap is 4; three buttons
  // would leave 50 each and are held to 16. Both lists have more than one button, so n - 1 is
  // never zero.
  const int gap = std::min(16, (kWidth - 2 * kMargin - n * kButtonWidth) / (n - 1));
  int x = (kWidth - (n * kButtonWidth + (n - 1) * gap)) / 2;
  const int by = kHeight - 10 - kButtonHeight;
  for (int id : buttons) {
    const bool is_default = id == 1 || id == kIdSave;
    Add("Button", id, ctl::kTabStop | (is_default ? ctl::kDefaultButton : 0u),
        MakeRect(x, by, kButtonWidth, kButtonHeight), nullptr);
    x += kButtonWidth + gap;
  }
  // The name still equals first_name_ here; OnControl enables the button once it differs.
  Enable(kIdSaveAs, false);

  BmpMem* picture = game.preview ? game.preview.get() : game.picture.get();
  if (picture != nullptr) {
    thumbnail_ = Reduced(*picture, kThumbW, kThumbH, &thumbnail_box_);
    // Moves the box from the thumbnail area's own origin to its place in the dialog, where Paint
    // uses it as it is.
    thumbnail_box_.x = static_cast<int16_t>(thumbnail_box_.x + kThumbX);
    thumbnail_box_.y = static_cast<int16_t>(thumbnail_box_.y + kThumbY);
  }
}

bool WSaveAs::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WSaveAs")) return true;
  return !exact && GameDialog::IsA(name, false);
}

void WSaveAs::OnControl(int id, int stage) {
  if (id != kIdName || stage != NS_CHANGED || !saved_before_) return;
  // Saving as another game needs another name.
  Enable(kIdSaveAs, strcmp(TextOf(kIdName).c_str(), first_name_.c_str()) != 0);
}

void WSaveAs::Paint(gfx::Dc& dc) {
  if (!thumbnail_) return;
  const gfx::Box b =
      gfx::Box::Xywh(thumbnail_box_.x, thumbnail_box_.y, thumbnail_box_.w, thumbnail_box_.h);
  dc.Blt(b, *thumbnail_, {0, 0}, gfx::kRopSrcCopy);
  // Inflated by one pixel so that the frame lies around the picture and not on it.
  dc.Frame3D(b.Inflate(1, 1), 1, ctl::colours::kShadow, ctl::colours::kLight);
}

bool WSaveAs::OnCommand(int id) {
  if (id == kIdHelp) return GameDialog::OnCommand(id);
  if (id == 1 || id == kIdSave || id == kIdSaveAs) {
    // The id becomes the answer of Run, which SaveGameWithDialog compares with 1, 102 and 104. A
    // refused Accept leaves the dialog open with its texts.
    if (Accept(id)) Destroy(id);
    return true;
  }
  return GameDialog::OnCommand(id);
}

bool WSaveAs::Accept(int id) {
  VString name = TextOf(kIdName);
  name.Trim();
  if (name.IsBlank()) {
    App::Get()->Wm().Beep();
    Focus(kIdName);
    return false;
  }
  VString player = TextOf(kIdPlayer);
  player.Trim();
  // Rankings and certificates carry the name in texts that ";" and line ends divide.
  if (!NameTravels(player)) {
    MessageBoxId(this, kMsgNameCannotTravel, kMbOk | kMbIconExclamation);
    Focus(kIdPlayer);
    return false;
  }

  // A new password is typed twice; the field left empty keeps the game's password.
  const VString typed = TextOf(kIdPassword);
  BYTES check = game_.password;
  // Typing the game's present password again needs no confirmation and keeps the old check value.
  // The length test comes first, so PasswordMatches runs only when the game has a password.
  if (typed.Length() > 0 &&
      !(game_.password.Length() > 0 && PasswordMatches(game_.password, typed))) {
    if (!RunPasswordConfirm(this, name.c_str(), typed)) return false;
    Status st = MakePasswordCheck(typed, check);
    if (st.Failed()) {
      MessageBox(this, st.Text().c_str(), MessageBoxTitle(), kMbOk | kMbIconStop);
      st.Take();
      return false;
    }
  }

  const VString folder = FolderOf(game_.puzzle_path.c_str());
  const VString found = FindSavedGame(folder.c_str(), name.c_str(), player.c_str());
  VString target;
  // A game never saved has an empty saved_path, so any file found counts as another game's. For a
  // saved game, finding its own file is no clash and skips the questions.
  if (found.Length() > 0 && strcmp(found.c_str(), game_.saved_path.c_str()) != 0) {
    if (id == kIdSaveAs) {
      MessageBoxId(this, 550, kMbOk | kMbIconExclamation);
      Focus(kIdName);
      return false;
    }
    if (MessageBoxId(this, 519, kMbYesNo | kMbIconQuestion) != kIdYes) return false;
    // Replacing another saved game needs that game's password.
    SavedGame other;
    Status st = ReadSavedGame(found.c_str(), other);
    if (st.Ok() && other.password.Length() > 0 &&
        !RunPasswordDialog(this, other.name.c_str(), other.password)) {
      return false;
    }
    st.Take();
    target = found;
  } else if (found.Length() > 0) {
    target = found;
  } else if (id == kIdSave) {
    // No file has the new name and player, so a plain save of a renamed game stays in the file it
    // already has.
    target = game_.saved_path;
  } else {
    target = SavedGameFileName(folder.c_str(), name.c_str(), player.c_str());
  }

  // From here on nothing can refuse. The session is changed only now, so each earlier return
  // leaves it as it was.
  game_.game_name = name;
  game_.player = player;
  game_.password = check;
  if (IsChecked(kIdAutoSave)) {
    game_.game_options |= kGameAutoSave;
  } else {
    game_.game_options &= ~static_cast<uint32_t>(kGameAutoSave);
  }
  if (target_ != nullptr) *target_ = target;
  return true;
}

Status SaveGameWithDialog(Window* owner, GameSession& game, unsigned flags) {
  if (!game.HasGame()) return Status();
  const bool automatic = (flags & kSaveAutomatic) != 0;
  const bool named = game.saved_path.Length() > 0;
  // Without the dialog this is the file written; the dialog replaces it only on acceptance.
  VString target = game.saved_path;
  if (!named || ((flags & kSaveAlwaysAsk) && !automatic)) {
    const bool had_name = !game.game_name.IsBlank();
    auto* dialog = new WSaveAs(owner, game, flags, &target);
    const int answer = dialog->Run();
    const bool saved = answer == 1 || answer == WSaveAs::kIdSave || answer == WSaveAs::kIdSaveAs;
    if (!saved || target.Length() == 0) {
      // An automatic save of a game without a file opens the dialog, so leaving the option on
      // after a cancel would bring the same question at the next one.
      if ((game.game_options & kGameAutoSave) && (!had_name || automatic)) {
        game.game_options &= ~static_cast<uint32_t>(kGameAutoSave);
        MessageBoxId(owner, 517, kMbOk | kMbIconInformation);
      }
      return CancelledSave();
    }
  }
  Status st = game.SaveGame(target.c_str(), automatic);
  if (st.Failed()) return st;
  // Read back by the WSaveAs constructor when a game has no player yet.
  if (!automatic) Settings().Set("Main", kLastPlayerKey, game.player.c_str());
  if (flags & kSaveTellDone) MessageBoxId(owner, 509, kMbOk | kMbIconInformation);
  return Status();
}

Status RunSaveDialog(Window* owner, GameSession& game) {
  return SaveGameWithDialog(owner, game, kSaveAlwaysAsk);
}

int AskSaveChanged(Window* owner) {
  return MessageBoxId(owner, txt::kGameChanged, kMbYesNoCancel | kMbIconQuestion);
}

Status SaveNewGameIfAsked(Window* owner, GameSession& game) {
  // Either option alone is enough to ask; with neither set the answer is success without a dialog.
  if ((game.game_options & (kGameCompetition | kGameAutoSave)) == 0) return Status();
  return SaveGameWithDialog(owner, game, kSaveAlwaysAsk | kSaveNameFirst);
}
