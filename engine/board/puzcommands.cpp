/*
 * Turns events sent to the game into actions on its board. Commands, menu choices and keys meet in
 * Command, which checks whether the board is ready and then acts itself or calls a function from
 * the board's hooks. Key presses pass through a fixed order of takers, from the loupe down to the
 * box keys, and the first to claim one ends the search. The last accepted command and its argument
 * are remembered so that F8 can repeat them. Closing stands apart, because it may destroy this
 * object while it runs.
 */
#include "engine/board/puzcommands.h"

#include <cstring>
#include <string>

#include "engine/board/boardmenus.h"
#include "engine/board/gamesession.h"
#include "engine/board/multispuzs.h"
#include "engine/board/puz.h"
#include "engine/board/scatter.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/languagemenu.h"
#include "framework/menupictures.h"
#include "framework/msgbox.h"
#include "framework/mubox.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "platform/controls/control.h"

namespace {

// A key event as one number: (kind x 16 + key flags) x 256 + virtual key or character.
constexpr int KeyCode(int kind, unsigned flags, int key) {
  // The parts stay apart only while the flags are below 16 and the key below 256. Kind 1 with
  // flags 2 and key 82 gives (16 + 2) x 256 + 82 = 4690.
  return ((kind * 16 + static_cast<int>(flags)) << 8) | key;
}
// Codes are compared for equality and Key leaves KF_REPEAT in them, so a code made here without
// that flag matches the first press and not the repeats of a held key.
constexpr int Down(int key, unsigned flags = 0) {
  return KeyCode(KEY_DOWN, flags, key);
}
constexpr int Up(int key, unsigned flags = 0) {
  return KeyCode(KEY_UP, flags, key);
}
constexpr unsigned kCtrl = KF_CTRL, kAlt = KF_ALT;

// Keys that stand for a command.
struct KeyCommand {
  // Must be built the way Key builds its own code, hence the Down and Up helpers.
  int code;
  int command;
  intptr_t arg;
};
// Since codes must match exactly, every allowed combination of modifiers needs its own row, as the
// three for R show. ShortcutText spells these keys out for the menus and has to be changed along
// with them.
constexpr KeyCommand kKeyCommands[] = {
    {Down('A', kCtrl), cmd::kSaveAs, 0},
    {Down('B', kCtrl), cmd::kBackground, 1},
    {Down('C', kCtrl), cmd::kMakePuzzle, 0},
    {Down('I', kCtrl), cmd::kPieceSize, 0},
    {Down('M', kCtrl), cmd::kMinimise, 0},
    {Down('O', kCtrl), cmd::kShelf, 1},
    {Down('P', kCtrl), cmd::kPrint, 0},
    {Down('R', kCtrl), cmd::kArrange, 0},
    {Down('R', kAlt), cmd::kArrange, 0},
    {Down('R', kCtrl | kAlt), cmd::kArrange, 0},
    {Down('S', kCtrl), cmd::kSave, 0},
    {Down(wm::kKeyF12, kCtrl), cmd::kSpecialOptions, 0},
    {Down(wm::kKeyF1 + 1), cmd::kOptions, 0},        // F2
    {Down(wm::kKeyF1 + 2), cmd::kGameOptions, 0},    // F3
    {Down(wm::kKeyF1 + 3), cmd::kRankingWindow, 0},  // F4
    {Down(wm::kKeySpace), cmd::kPreviewWindow, 0},
    {Down(wm::kKeyPad0), cmd::kPreviewWindow, 0},
};

constexpr int kMsgNotAvailable = 590;
constexpr int kMsgRemoveActionBar = 524;
// Topic numbers handed to the help hook; the selection topic replaces the contents while a
// rubber-band selection exists.
constexpr int kHelpContents = 1;
constexpr int kHelpSelection = 116;
constexpr int kHelpHowToPlay = 151;
constexpr int kHintSpace = 598;

}  // namespace

// Cleared when Alt goes down and read when it comes up; if it has become true in between, the
// release does not open the pop-up menu.
bool PuzCommands::alt_used_with_mouse = false;

// Puz cannot be copied, so puz_ refers to the game's own board and is valid only as long as that
// board lives.
PuzCommands::PuzCommands(GameSession& game) : game_(game), puz_(game.puz) {}

// With exact set only this class's own name matches; otherwise the base class is asked as well.
bool PuzCommands::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "PuzCommands")) return true;
  return !exact && EventHandler::IsA(name, false);
}

// Gives the argument that makes a menu choice switch an item the other way. With the edges mode on
// it returns 0, which Command turns into SetEdgesOnly(false). The panel's argument runs the
// opposite way to the guide picture's: a shown panel gives 1, a shown guide 0.
intptr_t PuzCommands::MenuArgument(int id) const {
  switch (id) {
    case cmd::kEdgesOnly:
      return !puz_.HasFlag(GS_EDGESONLY);
    case cmd::kPreviewPanel:
      return puz_.Board().preview_shown ? 1 : 0;  // non-zero hides the panel
    case cmd::kGuidePicture:
      return game_.stats.guide_shown ? 0 : 1;
    default:
      return 0;
  }
}

// A message box hook, when set, replaces the real dialog and its return value is taken as the
// player's answer, so it must return the same button ids.
int PuzCommands::Ask(const char* text, unsigned style) {
  if (puz_.hooks.message_box) return puz_.hooks.message_box(text, style);
  return MessageBox(nullptr, text, MessageBoxTitle(), style);
}

void PuzCommands::NotAvailable(int command) {
  const VString text = tr::Format(kMsgNotAvailable, tr::PlainLabel(command).c_str());
  Ask(text.c_str(), kMbOk | kMbIconInformation);
}

// An entry that exists but holds an empty function counts as absent, because calling an empty
// std::function throws. Either way the player gets a notice instead of silence.
void PuzCommands::Hook(int id, intptr_t arg) {
  auto it = puz_.hooks.commands.find(id);
  if (it == puz_.hooks.commands.end() || !it->second) {
    NotAvailable(id);
    return;
  }
  it->second(arg);
}

// Cases that return through ev.Handle() end the event here; those that break fall through to the
// base class at the bottom.
intptr_t PuzCommands::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_HELP:
      if (puz_.hooks.help) {
        puz_.hooks.help(puz_.Selection() != nullptr ? kHelpSelection : kHelpContents);
      } else {
        NotAvailable(cmd::kShowHelp);
      }
      return ev.Handle();
    case EV_QUIT:
      if (App* app = App::Get()) app->Wm().PostQuit(static_cast<QuitEvent&>(ev).exit_code);
      return ev.Handle();
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      if (c.id == cmd::kClose || c.id == cmd::kExit) {
        // Ending may delete the game and this object with the main window: nothing of it is
        // touched afterwards.
        ev.Handle();
        CloseGame(c.id);
        return 0;
      }
      // Command also answers true for a known command it declined, for example saving with no
      // puzzle. Such a command is remembered too, and F8 tries it again under the conditions of
      // that moment.
      if (!Command(c.id, c.arg)) break;
      last_command_ = c.id;
      last_arg_ = c.arg;
      return ev.Handle();
    }
    case EV_KEY:
      if (Key(static_cast<KeyEvent&>(ev))) return ev.Handle();
      break;
    case EV_DIALOG:
      // A held piece is dropped where it lies before whatever announced itself.
      if (puz_.Picked() != nullptr) {
        // The drop uses the piece's current window and cell position, so it stays where it is. The
        // mouse capture is released only afterwards, once no piece is held.
        game_.moves.DropPicked(puz_.Picked()->window, puz_.Picked()->board_cell.x,
                               puz_.Picked()->board_cell.y);
        if (App* app = App::Get()) app->Wm().ReleaseCapture();
      }
      ev.result = 200;
      ev.flags |= EVF_RESULT;
      return ev.Handle();
    case EV_DIALOGSHOWN:
      ev.result = 7;
      ev.flags |= EVF_RESULT;
      return ev.Handle();
    case EV_DIALOGNOTIFY:
      return ev.Handle();
    case EV_GAMECLOSING:
      // The selection is ended before the hook runs, so the hook finds no selection marks on the
      // pieces.
      if (puz_.Selection() != nullptr) puz_.EndSelection();
      if (puz_.hooks.game_closing) puz_.hooks.game_closing();
      return ev.Handle();
    case EV_MENUGREYITEM: {
      // Grey items show their picture greyed; one without a picture the grey item picture.
      auto& g = static_cast<MenuGreyItemEvent&>(ev);
      // Keeps a share of the grey picture until the drawing is done, since pic below is only a raw
      // pointer.
      const std::shared_ptr<const gfx::Surface> grey =
          MenuPictures::Picture(MenuPictures::kGreyItem);
      const gfx::Surface* pic = g.picture != nullptr ? g.picture : grey.get();
      if (pic != nullptr && g.dc != nullptr) ctl::DrawPicture(*g.dc, g.box.l, g.box.t, *pic, false);
      return ev.Handle();
    }
    case EV_CTLINFO: {
      // The pictures and shortcut texts of the game's menu items.
      InfoCtl* info = static_cast<CtlInfoEvent&>(ev).info;
      if (info == nullptr) break;
      info->picture = std::const_pointer_cast<gfx::Surface>(MenuPictures::ForCommand(info->id));
      info->text = tr::Tip(info->id, 0);
      info->tip = ShortcutText(info->id);
      return ev.Handle();
    }
  }
  return EventHandler::HandleEvent(ev);
}

// Answers whether the id is known, not whether anything happened: a command whose conditions fail
// is dropped quietly and still gives true. False sends the event on to the base class.
bool PuzCommands::Command(int id, intptr_t arg) {
  const bool has_puzzle = puz_.Count() > 0;
  const bool free = puz_.BoardFree();
  App* app = App::Get();
  if (IsLanguageCommand(id)) {
    // Every open window takes the new language's texts; not while a piece is held.
    if (free) SelectLanguageCommand(id);
    return true;
  }
  switch (id) {
    case cmd::kMinimise:
    case cmd::kMaximise:
      if (app != nullptr && app->MainWindow() != nullptr) {
        app->Wm().ShowWindow(app->MainWindow()->Handle(),
                             id == cmd::kMinimise ? wm::Show::kMinimise : wm::Show::kMaximise);
      }
      return true;
    case cmd::kSave:
    case cmd::kSaveAs:
      if (free && has_puzzle) Hook(id, arg);
      return true;
    case cmd::kGameOptions:
    case cmd::kPrint:
    case cmd::kOptions:
    case cmd::kShelf:
      if (free) Hook(id, arg);
      return true;
    case cmd::kJoinHelp:
      // Asks only that no piece is held, which is less than BoardFree: a rubber-band drag does not
      // stop it.
      if (has_puzzle && puz_.Picked() == nullptr) game_.helps.HelpJoin();
      return true;
    case cmd::kArrange: {
      // Arranging moves loose pieces, so never under a held piece.
      if (!has_puzzle || !free) return true;
      const int flags = alt_arrange_ ? kReserveNoAssembly : 0;
      // With Alt the call gets kReserveNoAssembly and 0 + 1 = 1; without it, 0 and kReserveCorner
      // + 1.
      ArrangeMainBoard(puz_, true, flags, (alt_arrange_ ? 0 : kReserveCorner) + 1);
      puz_.SetFlag(GS_CHANGED);
      return true;
    }
    case cmd::kPreviewWindow:
      // Hiding is possible at any time, while showing needs a free board and a puzzle. Testing for
      // the shown window first makes this one command a toggle.
      if (puz_.hooks.preview_window_shown && puz_.hooks.preview_window_shown()) {
        if (puz_.hooks.hide_preview_window) puz_.hooks.hide_preview_window();
      } else if (free && has_puzzle) {
        Hook(id, arg);
      }
      return true;
    case cmd::kEdgesOnly:
      if (has_puzzle) SetEdgesOnly(arg != 0);
      return true;
    case cmd::kPreviewPanel:
    case cmd::kGuidePicture:
    case cmd::kGuideToggle:
      if (!game_.items.no_preview) Hook(id, arg);
      return true;
    case cmd::kArrangeSelection:
    case cmd::kPinSelection:
    case cmd::kUnpinSelection:
      // A selection in the middle of a drag is left alone, as its pieces are still on the move.
      if (puz_.Selection() == nullptr || puz_.Selection()->Dragging()) return true;
      if (id == cmd::kArrangeSelection) {
        puz_.Selection()->Arrange();
      } else {
        puz_.Selection()->Pin(game_.moves, id == cmd::kPinSelection);
      }
      return true;
    case cmd::kMakePuzzle:
    case cmd::kGift:
      if (!free) return true;
      // Tested before the save question, so the player is not asked about saving for a command
      // that cannot run.
      if (puz_.hooks.commands.count(id) == 0) {
        NotAvailable(id);
        return true;
      }
      // False means the player cancelled or saving did not go through; the current game then goes
      // on with its changed flag intact.
      if (puz_.hooks.check_save && !puz_.hooks.check_save()) return true;
      // Saved, or the player chose not to: making the puzzle asks no second time.
      puz_.ClearFlag(GS_CHANGED);
      Hook(id, arg);
      return true;
    case cmd::kPieceSize:
      if (has_puzzle) Hook(id, arg);
      return true;
    case cmd::kHideClock:
      // The option bit is set here and the hook is only an addition. That is why it is looked up
      // directly: going through Hook would show a notice when none is registered.
      puz_.hooks.options |= kOptHideClock;
      puz_.Board().InvalidateAll();
      if (puz_.hooks.commands.count(id)) puz_.hooks.commands[id](arg);
      return true;
    case cmd::kRemoveActionBar:
      // Any answer but Yes, including a dismissed box, keeps the action bar.
      if (Ask(tr::String(kMsgRemoveActionBar).c_str(), kMbYesNo | kMbIconQuestion) != kIdYes) {
        return true;
      }
      puz_.hooks.options |= kOptNoActionBar;
      if (puz_.hooks.commands.count(id)) puz_.hooks.commands[id](arg);
      return true;
    case cmd::kRankingWindow:
      if (free && (game_.game_options & kGameCompetition)) Hook(id, arg);
      return true;
    case cmd::kCertificate:
    case cmd::kGiftCertificate:
      if (has_puzzle && free) Hook(id, arg);
      return true;
    case cmd::kShowHelp:
      if (puz_.hooks.help) {
        puz_.hooks.help(puz_.Selection() != nullptr ? kHelpSelection : kHelpContents);
      } else {
        NotAvailable(id);
      }
      return true;
    case cmd::kHowToPlay:
      if (puz_.hooks.help) {
        puz_.hooks.help(kHelpHowToPlay);
      } else {
        NotAvailable(id);
      }
      return true;
    case cmd::kAbout:
    // These go straight to their hooks with no check for a puzzle or a held piece, so a hook that
    // needs either must check for itself.
    case cmd::kHideCollapsedBoxes:
    case cmd::kShowCollapsedBoxes:
    case cmd::kScoreWindow:
    case cmd::kScoreWindowAtPlace:
    case cmd::kSpecialOptions:
    case cmd::kLastPuzzle:
    case cmd::kHomePage:
    case cmd::kSounds:
    case cmd::kGiftRankings:
    case cmd::kBackground:
      Hook(id, arg);
      return true;
  }
  return false;
}

// Drops the held piece and ends the selection first, so the save check sees the pieces at rest. If
// that check refuses, the game stays open, but the drop and the ended selection remain.
void PuzCommands::CloseGame(int id) {
  (void)id;
  if (puz_.Picked() != nullptr) {
    game_.moves.DropPicked(puz_.Picked()->window, puz_.Picked()->board_cell.x,
                           puz_.Picked()->board_cell.y);
  }
  puz_.EndSelection();
  if (puz_.hooks.check_save && !puz_.hooks.check_save()) return;
  // The kClose hook runs for kExit too; both commands share this path. It must come before
  // Destroy, while the window and the game still exist.
  auto it = puz_.hooks.commands.find(cmd::kClose);
  if (it != puz_.hooks.commands.end() && it->second) it->second(0);  // boxes hidden, closing effect
  App* app = App::Get();
  if (app != nullptr && app->MainWindow() != nullptr) app->MainWindow()->Destroy(0);
  // The game may be gone now.
}

// Does nothing if the mode is already as asked. Turning it off clears only GS_EDGESONLY; the
// recorded use and the changed flag stay.
void PuzCommands::SetEdgesOnly(bool on) {
  if (on == puz_.HasFlag(GS_EDGESONLY)) return;
  // In this mode only edge pieces may be selected, so a selection made before must not carry over.
  puz_.EndSelection();
  if (on) {
    // The mode's use costs points for the rest of the game: the saved game keeps it.
    puz_.SetFlag(GS_EDGESONLY | GS_CHANGED);
    // Set before Recompute, so the new score already takes the mode's use into account.
    game_.stats.edges_mode_used = 1;
    game_.stats.Recompute();
  } else {
    puz_.ClearFlag(GS_EDGESONLY);
  }
  // Only inner pieces look different when the mode changes, so edge pieces are not marked. During
  // batch work the marks are left for a later update.
  for (const SPuz& p : puz_.Pieces()) {
    if (!p.IsEdgePiece()) puz_.InvalidatePiece(p);
  }
  if (!puz_.HasFlag(GS_NOUPDATE)) {
    puz_.Board().Update();
    for (auto& b : puz_.Boxes()) b->window.Update();
  }
}

// The factor multiplies the current size, so steps do not cancel out: from 1.0, one step down and
// one up gives 1.0 x 0.9 x 1.1 = 0.99.
void PuzCommands::Zoom(double factor) {
  if (puz_.Count() == 0 || !puz_.BoardFree()) return;
  game_.moves.Signals().Sound("zoom");
  puz_.EndSelection();
  const Status st = game_.ResizePieces(game_.resize_factor * factor, false);
  // A failure is reported, but the repaint below still follows, so the windows show whatever state
  // the pieces are in.
  if (st.Failed()) st.Show();
  puz_.Board().InvalidateAll();
  for (auto& b : puz_.Boxes()) b->window.InvalidateAll();
}

void PuzCommands::PopMenuUnderCursor() {
  int window = kMainBoard;
  Point at;
  if (!puz_.UnderCursor(&window, &at)) return;
  // The cast gives null for a window that is not a BoardMenus, and for no window at all; both mean
  // no menu.
  auto* w = dynamic_cast<BoardMenus*>(::Window::FromHandle(puz_.Window(window).handle));
  if (w != nullptr) w->PopMenuAt(at.x, at.y, true);
}

// Takes a fresh press without modifiers. With a piece held the key puts it into the box, otherwise
// it toggles the box. A box key is claimed even when the hook for a held piece is unset.
bool PuzCommands::BoxKey(KeyEvent& k, bool has_piece) {
  const unsigned mods = k.key_flags & (KF_CTRL | KF_SHIFT | KF_ALT);
  if (k.kind != KEY_DOWN || mods != 0 || (k.key_flags & KF_REPEAT)) return false;
  // -2 stands for "not a box key", so it must differ from kAllBoxes and from the box indexes.
  int box = -2;
  const int v = k.vkey;
  // '1' to '6' give box indexes 0 to 5, as do the keypad digits on the next line: key 3 gives
  // index 2 on either.
  if (v >= '1' && v < '1' + kBoxCount) box = v - '1';
  if (v >= wm::kKeyPad0 + 1 && v < wm::kKeyPad0 + 1 + kBoxCount) box = v - wm::kKeyPad0 - 1;
  if (v == 'Q' || v == wm::kKeyEnter || v == wm::kKeyClear) box = PuzHooks::kAllBoxes;
  if (box == -2) return false;
  if (has_piece) {
    if (puz_.hooks.put_picked_in_box) puz_.hooks.put_picked_in_box(box);
  } else if (puz_.hooks.toggle_box) {
    puz_.hooks.toggle_box(box);
  } else {
    NotAvailable(cmd::kOpenBox);
  }
  return true;
}

// The order of the blocks decides who gets a key: Escape, for instance, ends a resting selection
// before the front box could see it. True means the key is used up; false passes it to the base
// class.
bool PuzCommands::Key(KeyEvent& k) {
  // Other flags are masked out because they would spoil the comparison of codes; KF_NOMENU is read
  // from the event itself further down.
  const unsigned flags = k.key_flags & (KF_CTRL | KF_SHIFT | KF_ALT | KF_REPEAT);
  const unsigned mods = flags & (KF_CTRL | KF_SHIFT | KF_ALT);
  const int key = k.kind == KEY_CHAR ? k.ch : k.vkey;
  const int code = KeyCode(k.kind, flags, key);
  const bool down = k.kind == KEY_DOWN;

  // A shown loupe takes its own keys (size, magnification, closing) before the table.
  if (puz_.hooks.loupe_keys && puz_.hooks.loupe_keys(k)) return true;
  // A loupe_key of 0 means no key is set. The key works with its chosen modifiers or with none,
  // and is claimed even if the loupe can be neither shown nor hidden.
  if (down && puz_.hooks.loupe_key != 0 && k.vkey == puz_.hooks.loupe_key &&
      (mods == puz_.hooks.loupe_mods || mods == 0)) {
    if (puz_.hooks.loupe_shown && puz_.hooks.loupe_shown()) {
      if (puz_.hooks.hide_loupe) puz_.hooks.hide_loupe();
    } else if (puz_.hooks.show_loupe && !(puz_.hooks.options & kOptNoLoupe) && puz_.Count() > 0) {
      const gfx::Pt c = App::Get()->Wm().CursorPos();
      puz_.hooks.show_loupe(Point{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)});
    }
    return true;
  }
  // Any press hides a shown preview and then goes on to do its normal work: Ctrl+S hides the
  // preview and saves.
  if (down && puz_.hooks.preview_window_shown && puz_.hooks.preview_window_shown() &&
      puz_.hooks.hide_preview_window) {
    puz_.hooks.hide_preview_window();
    // The preview's own keys have toggled it off: they do not show it again.
    if (mods == 0 && (k.vkey == wm::kKeySpace || k.vkey == wm::kKeyPad0)) return true;
  }

  // A rubber-band selection takes its own keys first.
  if (puz_.Selection() != nullptr && down && !puz_.Selection()->Dragging()) {
    if (k.vkey == wm::kKeyEscape && mods == 0) {
      puz_.EndSelection();
      return true;
    }
    if (k.vkey == wm::kKeyApps || (k.vkey == wm::kKeyF10 && (mods == 0 || mods == KF_ALT))) {
      PopMenuUnderCursor();
      return true;
    }
    if (k.vkey == 'R' && (mods == KF_CTRL || mods == KF_ALT)) {
      // Called directly instead of through HandleCommandKey, so F8 does not pick up an action tied
      // to this selection.
      Command(cmd::kArrangeSelection, 0);
      return true;
    }
  }

  for (const KeyCommand& kc : kKeyCommands) {
    if (kc.code != code) continue;
    // Set only for the length of this call, so that an arrange command from the menu does not
    // inherit Alt from an earlier key.
    alt_arrange_ = (mods & KF_ALT) != 0;
    HandleCommandKey(kc.command, kc.arg);
    alt_arrange_ = false;
    return true;
  }

  const bool has_piece = puz_.Picked() != nullptr;
  switch (code) {
    case Down('T', kCtrl):
      if (App* app = App::Get(); app != nullptr && app->MainWindow() != nullptr) {
        app->SendCommand(app->MainWindow(), cmd::kMainWindowTitle);
      }
      return true;
    case Down('E', kCtrl):
      // The key is claimed but does nothing when the puzzle forbids help; F5 below behaves the
      // same.
      if (game_.items.no_help) return true;
      HandleCommandKey(cmd::kEdgesOnly, puz_.HasFlag(GS_EDGESONLY) ? 0 : 1);
      return true;
    case Up(wm::kKeyF1 + 4):  // F5 acts when released
      if (game_.items.no_help) return true;
      HandleCommandKey(cmd::kJoinHelp, 0);
      return true;
    // The press is claimed although only the release acts, so nothing else reacts to it.
    case Down(wm::kKeyF1 + 4):
      return true;
    case Down(wm::kKeyF1 + 7):  // F8
    case Down(wm::kKeyF1 + 7, kCtrl):
      // 0 means no command has been accepted yet. Calling Command directly leaves the remembered
      // pair as it is, so F8 can be pressed again and again.
      if (last_command_ != 0) Command(last_command_, last_arg_);
      return true;
    case Down(wm::kKeyF10):
    case Down(wm::kKeyF10, kAlt):
    case Down(wm::kKeyApps):
      PopMenuUnderCursor();
      return true;
    // Only resets the mark for the release to check; false lets the press itself travel on.
    case Down(wm::kKeyAlt):
      PuzCommands::alt_used_with_mouse = false;
      return false;
    case Up(wm::kKeyAlt):
      // Alt pressed and released alone; Alt used with another key or the mouse says so.
      if ((k.key_flags & KF_NOMENU) || PuzCommands::alt_used_with_mouse) return false;
      PopMenuUnderCursor();
      return true;
    case Down(wm::kKeyLeft, kCtrl):
    case Down(wm::kKeyRight, kCtrl):
      Zoom(k.vkey == wm::kKeyLeft ? 0.9 : 1.1);
      return true;
  }

  // mods leaves out KF_REPEAT, so unlike the codes above, the keys below also act repeatedly while
  // held down.
  const bool plain_down = down && mods == 0;
  if (plain_down && (k.vkey == wm::kKeyUp || k.vkey == 'Z')) {
    int window;
    Point at;
    if (!has_piece && puz_.UnderCursor(&window, &at)) {
      // HitTest may find no piece, so LiftHidden can be handed a null pointer here.
      game_.moves.LiftHidden(puz_.HitTest(window, at.x, at.y));
    }
    return true;
  }
  if (plain_down && (k.vkey == wm::kKeyLeft || k.vkey == wm::kKeyRight)) {
    if (has_piece) {
      // The keys stand for the middle and right buttons pressed at the cursor.
      int window;
      Point at;
      if (!puz_.UnderCursor(&window, &at)) return true;
      ::Window* w = ::Window::FromHandle(puz_.Window(window).handle);
      if (w == nullptr) return true;
      App* app = App::Get();
      const gfx::Pt c = app->Wm().CursorPos();
      // The made-up press carries both the window point and the screen point, and goes to the
      // window under the cursor, which then treats the held piece as it would for a real button.
      MouseEvent press;
      press.action = k.vkey == wm::kKeyLeft ? MA_MDOWN : MA_RDOWN;
      press.x = at.x;
      press.y = at.y;
      press.sx = c.x;
      press.sy = c.y;
      press.time = app->Ticks();
      press.window = w;
      app->Send(press, w);
    } else if (puz_.hooks.choose_box) {
      // Without a held piece the arrows step through the boxes, -1 back and 1 forward; Page Up and
      // Page Down do so even while a piece is held.
      puz_.hooks.choose_box(k.vkey == wm::kKeyLeft ? -1 : 1);
    }
    return true;
  }
  if (plain_down && (k.vkey == wm::kKeyPageUp || k.vkey == wm::kKeyPageDown)) {
    if (puz_.hooks.choose_box) puz_.hooks.choose_box(k.vkey == wm::kKeyPageUp ? -1 : 1);
    return true;
  }
  if (plain_down &&
      (k.vkey == wm::kKeyTab || k.vkey == wm::kKeyEscape || k.vkey == wm::kKeyPadAdd)) {
    // Here the hook's own answer decides: if it declines, or is unset, the key stays unclaimed.
    return puz_.hooks.front_box_key && puz_.hooks.front_box_key(k);
  }
  return BoxKey(k, has_piece);
}

// Gives key commands the same memory as those arriving by EV_COMMAND, so F8 repeats either kind.
void PuzCommands::HandleCommandKey(int id, intptr_t arg) {
  if (Command(id, arg)) {
    last_command_ = id;
    last_arg_ = arg;
  }
}

// Returns an empty text for a command without a shortcut. The texts are written by hand and must
// agree with kKeyCommands and the cases in Key.
VString PuzCommands::ShortcutText(int command) {
  const VString ctrl = tr::String(txt::kHintCtrl);
  switch (command) {
    case cmd::kJoinHelp:
      return VString("F5");
    case cmd::kArrange:
      return VString::Concat(ctrl, "R");
    case cmd::kPreviewWindow:
      return tr::String(kHintSpace);
    case cmd::kEdgesOnly:
      return VString::Concat(ctrl, "E");
    case cmd::kSave:
      return VString::Concat(ctrl, "S");
    case cmd::kSaveAs:
      return VString::Concat(ctrl, "A");
    case cmd::kShelf:
      return VString::Concat(ctrl, "O");
    case cmd::kOptions:
      return VString("F2");
    case cmd::kGameOptions:
      return VString("F3");
    case cmd::kRankingWindow:
      return VString("F4");
    case cmd::kMakePuzzle:
      return VString::Concat(ctrl, "C");
    case cmd::kPieceSize:
      return VString::Concat(ctrl, "I");
    case cmd::kPrint:
      return VString::Concat(ctrl, "P");
    case cmd::kBackground:
      return VString::Concat(ctrl, "B");
    case cmd::kMinimise:
      return VString::Concat(ctrl, "M");
    case cmd::kSpecialOptions:
      return VString::Concat(ctrl, "F12");
    case cmd::kShowHelp:
      return VString("F1");
    default:
      return VString();
  }
}

// Greyed items mirror the puzzle, help and preview conditions that Command and Key check again
// when a choice is made.
void PuzCommands::FillPopMenu(XPopMenu& menu, int kind) {
  // The items' pictures and shortcut texts come from the game object (EV_CTLINFO).
  auto item = [&](int id) { return &menu.AddItem(id); };
  if (kind == Puz::kMenuClock) {
    item(cmd::kHideClock);
    menu.AddItem(0);
    menu.AddItem(cmd::kShowHelp);
    return;
  }
  const bool has_puzzle = puz_.Count() > 0;
  const bool no_help = game_.items.no_help;
  const bool no_preview = game_.items.no_preview;
  item(cmd::kJoinHelp)->enabled = has_puzzle && !no_help;
  item(cmd::kArrange)->enabled = has_puzzle;
  item(cmd::kPreviewWindow)->enabled = has_puzzle;
  // Items that switch something on or off carry a mark while it is on; choosing one switches
  // it the other way (MenuArgument).
  auto mark = [](XPopMenu::Item* it, int label, bool on) {
    if (!on) return;
    // A text of its own keeps the item from asking for its shortcut: it is given here.
    it->text = VString::Concat("\x95 ", tr::PlainLabel(label));
    it->hint = ShortcutText(label);
  };
  XPopMenu::Item* edges = item(cmd::kEdgesOnly);
  edges->enabled = has_puzzle && !no_help;
  mark(edges, cmd::kEdgesOnly, puz_.HasFlag(GS_EDGESONLY));
  XPopMenu::Item* panel = item(cmd::kPreviewPanel);
  panel->enabled = !no_preview && has_puzzle;
  mark(panel, cmd::kPreviewPanel, puz_.Board().preview_shown);
  XPopMenu::Item* guide = item(cmd::kGuidePicture);
  guide->enabled = !no_preview && has_puzzle;
  mark(guide, cmd::kGuidePicture, game_.stats.guide_shown);
  // Hidden tabs cannot be pressed: the board's menu brings them back.
  XPopMenu::Item* tabs =
      item(puz_.CollapsedBoxesHidden() ? cmd::kShowCollapsedBoxes : cmd::kHideCollapsedBoxes);
  tabs->enabled = has_puzzle;
  // While the tabs are hidden the item carries the show command but keeps the label of the hide
  // command with a mark, so it reads like the other switched-on items.
  mark(tabs, cmd::kHideCollapsedBoxes, puz_.CollapsedBoxesHidden());
  menu.AddItem(0);
  item(cmd::kSave)->enabled = has_puzzle;
  item(cmd::kSaveAs)->enabled = has_puzzle;
  // The shelf item is left out altogether, not greyed, when the program holds a single puzzle.
  if (!puz_.hooks.one_puzzle) item(cmd::kShelf);
  menu.AddItem(0);
  item(cmd::kScoreWindow)->enabled = has_puzzle;
  const bool competition = (game_.game_options & kGameCompetition);
  item(cmd::kRankingWindow)->enabled = has_puzzle && competition;
  item(cmd::kCertificate)->enabled = has_puzzle;
  if (puz_.hooks.gift_puzzle && puz_.hooks.gift_puzzle()) {
    item(cmd::kGiftCertificate)->enabled = has_puzzle;
  }
  if (puz_.hooks.has_gift_rankings && puz_.hooks.has_gift_rankings()) item(cmd::kGiftRankings);
  // Making a gift needs the program's gift windows.
  if (puz_.hooks.commands.count(cmd::kGift)) item(cmd::kGift);
  item(cmd::kOptions);
  // No language menu means no item; otherwise its ownership moves into this menu.
  if (std::unique_ptr<XPopMenu> languages = LanguageMenu(menu.Owner()))
    menu.AddItem(cmd::kLanguageMenu, true, std::move(languages));
  menu.AddItem(0);
  item(cmd::kShowHelp);
  item(cmd::kHowToPlay);
  item(cmd::kHomePage);
  item(cmd::kAbout);
}
