/*
 * Asks for the password of a saved game, or has a new password typed a second time, and loads a
 * saved game behind that question. One dialog class serves both forms: a non-null confirm text
 * makes it compare two typed texts, otherwise it tests the typed text against a stored check
 * value. It ends with 1 for a right text, which the two Run functions turn into true, and
 * LoadSavedGame goes on to the session only after that answer.
 */
#include "engine/dialogs/wpassw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/board/gamesession.h"
#include "engine/dialogs/wsaveas.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "puzzle/savedgame.h"

namespace {

// The page of the help about passwords of saved games.
constexpr int kHelpTopic = 132;

constexpr int kWidth = 320;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 86, kButtonHeight = 28, kButtonGap = 12;

// The password dialog's client height for a prompt of height h.
int HeightFor(int prompt_height) {
  // The terms follow the constructor's rows from top to bottom: margin, prompt, gap, edit, gap,
  // buttons, margin. They add up to 92 plus the prompt, so a 16 pixel prompt gives 108. A row
  // changed there must change here too.
  return 10 + prompt_height + 8 + 22 + 14 + kButtonHeight + 10;
}

}  // namespace

WPassw::WPassw(Window* owner, const char* game_name, const BYTES& check, const VString* confirm)
    : GameDialog(owner, kWidth, 100, tr::String(531).c_str()),
      check_(check),
      confirm_(confirm ? *confirm : VString()),
      confirming_(confirm != nullptr) {
  SetHelpTopic(kHelpTopic);
  const VString prompt = tr::Format(confirming_ ? 533 : 532, game_name);
  const int text_w = kWidth - 2 * kMargin;
  const int h = Measure(prompt.c_str(), text_w).y;
  // The height follows the prompt, which may wrap.
  wm::WindowSystem& ws = App::Get()->Wm();
  if (Handle()) {
    const gfx::Pt size = ws.WindowSizeFor(Handle(), kWidth, HeightFor(h));
    ws.SetRect(Handle(),
               gfx::Box::Xywh(std::max(0, (ws.ScreenWidth() - size.x) / 2),
                              std::max(0, (ws.ScreenHeight() - size.y) / 2), size.x, size.y));
  }
  int y = 10;
  AddText(MakeRect(kMargin, y, text_w, h), prompt.c_str(), true);
  y += h + 8;
  Control* edit = Add("Edit", kIdPassword, ctl::kTabStop | ctl::kBorder | ctl::kPassword,
                      MakeRect(kMargin + 2, y, 180, 0), "");
  if (edit) edit->LimitText(kMaxPassword);
  y += 22 + 14;
  // Three buttons and two gaps take 282 of the 320 pixels, so the row starts at x = 19.
  const int row = 3 * kButtonWidth + 2 * kButtonGap;
  int x = (kWidth - row) / 2;
  for (int id : {1, 2, 119}) {
    Add("Button", id, ctl::kTabStop | (id == 1 ? ctl::kDefaultButton : 0u),
        MakeRect(x, y, kButtonWidth, kButtonHeight), nullptr);
    x += kButtonWidth + kButtonGap;
  }
}

bool WPassw::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WPassw")) return true;
  return !exact && GameDialog::IsA(name, false);
}

bool WPassw::OnCommand(int id) {
  if (id == cmd::kShowHelp) return GameDialog::OnCommand(id);
  if (id != 1) return GameDialog::OnCommand(id);
  const VString typed = TextOf(kIdPassword);
  bool right;
  if (confirming_) {
    // Upper-cased copies are compared, so "Abc" and "aBC" both become "ABC" and count as the same.
    VString a = typed, b = confirm_;
    a.ToUpper();
    b.ToUpper();
    right = std::strcmp(a.c_str(), b.c_str()) == 0;
  } else {
    right = PasswordMatches(check_, typed);
  }
  if (!right) {
    if (confirming_) {
      App::Get()->Wm().Beep();
    } else {
      MessageBoxId(this, 534, kMbOk | kMbIconStop);
    }
    // A wrong text ends the dialog in both forms; there is no second try in the same window.
    Destroy(0);
    return true;
  }
  Destroy(1);
  return true;
}

bool RunPasswordDialog(Window* owner, const char* game_name, const BYTES& check) {
  auto* dialog = new WPassw(owner, game_name, check, nullptr);
  return dialog->Run() == 1;
}

bool RunPasswordConfirm(Window* owner, const char* game_name, const VString& password) {
  auto* dialog = new WPassw(owner, game_name, BYTES(), &password);
  return dialog->Run() == 1;
}

Status LoadSavedGame(Window* owner, GameSession& game, const char* path) {
  SavedGame saved;
  // The file is read into a local first, for its name and password check, so a wrong password
  // returns before the session is touched.
  Status st = ReadSavedGame(path, saved);
  if (st.Failed()) return st;
  if (saved.password.Length() > 0 &&
      !RunPasswordDialog(owner, saved.name.c_str(), saved.password)) {
    return CancelledSave();
  }
  // A game played in a larger window asks before it loads, unless the caller asks itself.
  const bool ask = !game.confirm_window_size;
  if (ask)
    game.confirm_window_size = [owner](int w, int h) { return AskLargerWindow(owner, w, h); };
  st = game.LoadGame(path);
  // The callback set here holds owner, so it is taken out again whether or not loading succeeded.
  // A callback the caller had set is left in place.
  if (ask) game.confirm_window_size = nullptr;
  return st;
}

bool AskLargerWindow(Window* owner, int width, int height) {
  char size[32];
  snprintf(size, sizeof size, "%d x %d", width, height);
  const VString text = tr::Format(1001, size);
  return MessageBox(owner, text.c_str(), MessageBoxTitle(), kMbOkCancel | kMbIconQuestion) == kIdOk;
}
