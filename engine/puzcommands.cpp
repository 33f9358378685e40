// The game object's command and key table.
#include <cstring>
#include <string>

#include "engine/board/puz.h"
#include "engine/board/scatter.h"
#include "engine/gamesession.h"
#include "engine/render/menupictures.h"
#include "engine/windows/multispuzs.h"
#include "engine/windows/wpuz.h"
#include "framework/app.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/languagemenu.h"
#include "framework/msgbox.h"
#include "framework/popmenu.h"
#include "framework/texts.h"
#include "platform/controls/control.h"

namespace {

// A key event as one number: (kind x 16 + key flags) x 256 + virtual key or character.
constexpr int KeyCode(int kind, unsigned flags, int key) {
  // The fields must not overlap: flags have to stay below 16 and the key below 256. Kind 1, flags
  // 2 and 'A' (65) give (16 + 2) x 256 + 65 = 4673.
  return ((kind * 16 + static_cast<int>(flags)) << 8) | key;
}
constexpr int Down(int key, unsigned flags = 0) {
  return KeyCode(KEY_DOWN, flags, key);
}
constexpr int Up(int key, unsigned flags = 0) {
  return KeyCode(KEY_UP, flags, key);
}
constexpr unsigned kCtrl = KF_CTRL, kAlt = KF_ALT;

// Keys that stand for a command.
struct KeyCommand {
  int code;
  int command;
  intptr_t arg;
};
// Key compares whole codes, so modifiers must match exactly and an auto-repeated press, which
// carries KF_REPEAT, finds no entry. That is why each modifier combination of R has its own row.
// ShortcutText shows these keys in the menus and has to be kept in step.
constexpr KeyCommand kKeyCommands[] = {
    {Down('A', kCtrl), Puz::kCmdSaveAs, 0},
    {Down('B', kCtrl), Puz::kCmdBackground, 1},
    {Down('C', kCtrl), Puz::kCmdMakePuzzle, 0},
    {Down('I', kCtrl), Puz::kCmdPieceSize, 0},
    {Down('M', kCtrl), Puz::kCmdMinimise, 0},
    {Down('O', kCtrl), Puz::kCmdShelf, 1},
    {Down('P', kCtrl), Puz::kCmdPrint, 0},
    {Down('R', kCtrl), Puz::kCmdArrange, 0},
    {Down('R', kAlt), Puz::kCmdArrange, 0},
    {Down('R', kCtrl | kAlt), Puz::kCmdArrange, 0},
    {Down('S', kCtrl), Puz::kCmdSave, 0},
    {Down(wm::kKeyF12, kCtrl), Puz::kCmdSpecialOptions, 0},
    {Down(wm::kKeyF1 + 1), Puz::kCmdOptions, 0},        // F2
    {Down(wm::kKeyF1 + 2), Puz::kCmdGameOptions, 0},    // F3
    {Down(wm::kKeyF1 + 3), Puz::kCmdRankingWindow, 0},  // F4
    {Down(wm::kKeySpace), Puz::kCmdPreviewWindow, 0},
    {Down(wm::kKeyPad0), Puz::kCmdPreviewWindow, 0},
};

constexpr int kMsgNotAvailable = 590;
constexpr int kMsgRemoveActionBar = 524;
constexpr int kHelpContents = 1;
constexpr int kHelpSelection = 116;
constexpr int kHelpHowToPlay = 151;
constexpr int kHintCtrl = 591;
constexpr int kHintSpace = 598;
// Handled by the main window.
constexpr int kCommandMainWindowTitle = 1001;

}  // namespace

// Gives the argument that makes a menu choice flip the present state. The senses differ: for
// edges-only and the guide picture 1 switches on, for the preview panel 1 switches off. Without a
// game the guide counts as not shown.
intptr_t Puz::MenuArgument(int id) const {
  switch (id) {
    case kCmdEdgesOnly:
      return !HasFlag(GS_EDGESONLY);
    case kCmdPreviewPanel:
      return board.preview_shown ? 1 : 0;  // non-zero hides the panel
    case kCmdGuidePicture:
      return game_ != nullptr && game_->stats.guide_shown ? 0 : 1;
    default:
      return 0;
  }
}

bool Puz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "Puz")) return true;
  return !exact && EventHandler::IsA(name, false);
}

// A selection that merely lies on the board does not block commands; a held piece or a selection
// being dragged does.
bool Puz::BoardFree() const {
  return picked == nullptr && (selection == nullptr || !selection->Dragging());
}

void Puz::EndSelection() {
  selection.reset();
}

// The hook, when set, replaces the message box and its return value is used as the player's
// answer.
int Puz::Ask(const char* text, unsigned style) {
  if (hooks.message_box) return hooks.message_box(text, style);
  return MessageBox(nullptr, text, MessageBoxTitle(), style);
}

void Puz::NotAvailable(int command) {
  const VString text = tr::Format(kMsgNotAvailable, tr::PlainLabel(command).c_str());
  Ask(text.c_str(), kMbOk | kMbIconInformation);
}

// Runs the handler registered for a command. A missing or empty handler ends in a message to the
// player, so callers for which the handler is optional look in hooks.commands themselves.
void Puz::Hook(int id, intptr_t arg) {
  auto it = hooks.commands.find(id);
  if (it == hooks.commands.end() || !it->second) {
    NotAvailable(id);
    return;
  }
  it->second(arg);
}

// Writes *window and *at only when it returns true; callers must not read them after false. Boxes
// are tried in index order and the first that contains the cursor wins.
bool Puz::UnderCursor(int* window, Point* at) const {
  App* app = App::Get();
  if (app == nullptr) return false;
  const gfx::Pt c = app->Wm().CursorPos();
  auto inside = [&](const BoardWindow& w, int index) {
    if (w.handle == wm::kNoWindow || !w.client.Contains(c.x, c.y)) return false;
    *window = index;
    *at = w.ToClient(c.x, c.y);
    return true;
  };
  // Open boxes lie over the main board.
  for (int i = 0; i < static_cast<int>(boxes.size()); i++) {
    if (inside(boxes[i]->window, i)) return true;
  }
  return inside(board, kMainBoard);
}

intptr_t Puz::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_HELP:
      if (hooks.help) {
        // An existing selection changes the topic, so the player gets help on what is being done.
        hooks.help(selection != nullptr ? kHelpSelection : kHelpContents);
      } else {
        NotAvailable(119);
      }
      return ev.Handle();
    case EV_QUIT:
      if (App* app = App::Get()) app->Wm().PostQuit(static_cast<QuitEvent&>(ev).exit_code);
      return ev.Handle();
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      if (c.id == kCmdClose || c.id == kCmdExit) {
        // Ending may delete the game and this object with the main window: nothing of it is
        // touched afterwards.
        ev.Handle();
        CloseGame(c.id);
        return 0;
      }
      // A command that is not known here goes on to the base handler. Only accepted ones are
      // remembered for F8, and closing never gets this far.
      if (!Command(c.id, c.arg)) break;
      last_command_ = c.id;
      last_arg_ = c.arg;
      return ev.Handle();
    }
    case EV_KEY:
      if (Key(static_cast<KeyEvent&>(ev))) return ev.Handle();
      break;
    case kEvDropHeld:
      // A held piece is dropped where it lies before whatever announced itself.
      if (picked != nullptr && game_ != nullptr) {
        // Uses the piece's own window and cell, so the drop does not depend on where the mouse is
        // now. The capture taken for the drag is released after it.
        game_->moves.DropPicked(picked->window, picked->board_cell.x, picked->board_cell.y);
        if (App* app = App::Get()) app->Wm().ReleaseCapture();
      }
      // The answer is given whether or not a piece was held.
      ev.result = 200;
      ev.flags |= EVF_RESULT;
      return ev.Handle();
    case kEvAnswerSeven:
      ev.result = 7;
      ev.flags |= EVF_RESULT;
      return ev.Handle();
    case kEvSwallowed:
      return ev.Handle();
    case kEvGameClosing:
      // The selection refers to pieces of the closing game, so it goes before the hook runs.
      if (selection != nullptr) EndSelection();
      if (hooks.game_closing) hooks.game_closing();
      return ev.Handle();
    case EV_MENUGREYITEM: {
      // Grey items show their picture greyed; one without a picture the grey item picture.
      auto& g = static_cast<MenuGreyItemEvent&>(ev);
      // This shared pointer keeps the fallback picture alive while the raw pointer below refers to
      // it.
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
      // The cast only fits the picture to InfoCtl's non-const pointer; the picture is still meant
      // for reading.
      info->picture = std::const_pointer_cast<gfx::Surface>(MenuPictures::ForCommand(info->id));
      info->text = tr::Tip(info->id, 0);
      info->tip = ShortcutText(info->id);
      return ev.Handle();
    }
  }
  return EventHandler::HandleEvent(ev);
}

// True means that the command is known here, even when nothing was done because a piece is held or
// there is no puzzle. Callers therefore must not take true as proof of an effect. False lets the
// event go on to the base handler.
bool Puz::Command(int id, intptr_t arg) {
  const bool has_puzzle = Count() > 0;
  const bool free = BoardFree();
  App* app = App::Get();
  // Language commands are recognised by a function and not by fixed cases, so they are sorted out
  // before the switch.
  if (IsLanguageCommand(id)) {
    // Every open window takes the new language's texts; not while a piece is held.
    if (free) SelectLanguageCommand(id);
    return true;
  }
  switch (id) {
    case kCmdMinimise:
    case kCmdMaximise:
      if (app != nullptr && app->MainWindow() != nullptr) {
        app->Wm().ShowWindow(app->MainWindow()->Handle(),
                             id == kCmdMinimise ? wm::Show::kMinimise : wm::Show::kMaximise);
      }
      return true;
    case kCmdSave:
    case kCmdSaveAs:
      if (free && has_puzzle) Hook(id, arg);
      return true;
    case kCmdGameOptions:
    case kCmdPrint:
    case kCmdOptions:
    case kCmdShelf:
      if (free) Hook(id, arg);
      return true;
    case kCmdJoinHelp:
      if (has_puzzle && picked == nullptr && game_ != nullptr) game_->helps.HelpJoin();
      return true;
    case kCmdArrange: {
      // Arranging moves loose pieces, so never under a held piece.
      if (!has_puzzle || !free) return true;
      // With Alt the flags are kReserveNoAssembly and the last argument is 0 + 1 = 1; otherwise
      // they are 0 and kReserveCorner + 1.
      const int flags = alt_arrange_ ? kReserveNoAssembly : 0;
      ArrangeMainBoard(*this, true, flags, (alt_arrange_ ? 0 : kReserveCorner) + 1);
      gs_flags |= GS_CHANGED;
      return true;
    }
    case kCmdPreviewWindow:
      // Hiding works even while a piece is held; showing needs a free board and a puzzle.
      if (hooks.preview_window_shown && hooks.preview_window_shown()) {
        if (hooks.hide_preview_window) hooks.hide_preview_window();
      } else if (free && has_puzzle) {
        Hook(id, arg);
      }
      return true;
    case kCmdEdgesOnly:
      if (has_puzzle) SetEdgesOnly(arg != 0);
      return true;
    case kCmdPreviewPanel:
    case kCmdGuidePicture:
    case kCmdGuideToggle:
      // A game that forbids previews swallows these three commands without a message.
      if (game_ == nullptr || !game_->items.no_preview) Hook(id, arg);
      return true;
    case MultiSPuzs::kCmdArrange:
    case MultiSPuzs::kCmdPin:
    case MultiSPuzs::kCmdUnpin:
      // These act on a selection at rest; during a drag its pieces are on the move and the command
      // is dropped.
      if (selection == nullptr || selection->Dragging()) return true;
      if (id == MultiSPuzs::kCmdArrange) {
        selection->Arrange();
      } else if (game_ != nullptr) {
        selection->Pin(game_->moves, id == MultiSPuzs::kCmdPin);
      }
      return true;
    case kCmdMakePuzzle:
      if (!free) return true;
      // Checked before the save question, so the player is not asked to save for a command that
      // has no handler.
      if (hooks.commands.count(id) == 0) {
        NotAvailable(id);
        return true;
      }
      // False from check_save stops the command, and the change mark stays set so that the game
      // still counts as unsaved.
      if (hooks.check_save && !hooks.check_save()) return true;
      // Saved, or the player chose not to: making the puzzle asks no second time.
      gs_flags &= ~GS_CHANGED;
      Hook(id, arg);
      return true;
    case kCmdPieceSize:
      if (has_puzzle) Hook(id, arg);
      return true;
    case kCmdHideClock:
      hooks.options |= kOptHideClock;
      board.InvalidateAll();
      // The option is already set, so a handler is optional here and its absence brings no
      // message.
      if (hooks.commands.count(id)) hooks.commands[id](arg);
      return true;
    case kCmdRemoveActionBar:
      // Any answer other than Yes, closing the box included, keeps the action bar.
      if (Ask(tr::String(kMsgRemoveActionBar).c_str(), kMbYesNo | kMbIconQuestion) != kIdYes) {
        return true;
      }
      hooks.options |= kOptNoActionBar;
      if (hooks.commands.count(id)) hooks.commands[id](arg);
      return true;
    case kCmdRankingWindow:
      // Outside competition games the command is used up silently, which matches the greyed menu
      // item.
      if (free && game_ != nullptr && (game_->game_options & kGameCompetition)) Hook(id, arg);
      return true;
    case kCmdCertificate:
    case kCmdGiftCertificate:
      if (has_puzzle && free) Hook(id, arg);
      return true;
    case help::kCmdHelp:
      if (hooks.help) {
        hooks.help(selection != nullptr ? kHelpSelection : kHelpContents);
      } else {
        NotAvailable(id);
      }
      return true;
    case kCmdHowToPlay:
      if (hooks.help) {
        hooks.help(kHelpHowToPlay);
      } else {
        NotAvailable(id);
      }
      return true;
    case kCmdAbout:
    case kCmdHideCollapsedBoxes:
    case kCmdShowCollapsedBoxes:
    case kCmdScoreWindow:
    case kCmdScoreWindowAtPlace:
    case kCmdSpecialOptions:
    case kCmdLastPuzzle:
    case kCmdHomePage:
    case kCmdGift:
    case kCmdSounds:
    case kCmdGiftRankings:
    case kCmdBackground:
      Hook(id, arg);
      return true;
  }
  return false;
}

// The order matters. A held piece is dropped and the selection ended first, so check_save sees the
// game as it will be stored. If check_save refuses, the game stays open, though the piece remains
// dropped and the selection gone. The close handler runs while the main window still exists, and
// destroying that window comes last because it may delete this object.
void Puz::CloseGame(int id) {
  (void)id;
  if (picked != nullptr && game_ != nullptr) {
    game_->moves.DropPicked(picked->window, picked->board_cell.x, picked->board_cell.y);
  }
  EndSelection();
  if (hooks.check_save && !hooks.check_save()) return;
  // Looked up directly instead of through Hook, which would show a message when no handler is set.
  auto it = hooks.commands.find(kCmdClose);
  if (it != hooks.commands.end() && it->second) it->second(0);  // boxes hidden, closing effect
  App* app = App::Get();
  if (app != nullptr && app->MainWindow() != nullptr) app->MainWindow()->Destroy(0);
  // The game may be gone now.
}

void Puz::SetEdgesOnly(bool on) {
  // Asking for the state already in force changes nothing: the selection survives and the game is
  // not marked as changed.
  if (on == HasFlag(GS_EDGESONLY)) return;
  EndSelection();
  if (on) {
    // The mode's use costs points for the rest of the game: the saved game keeps it.
    gs_flags |= GS_EDGESONLY | GS_CHANGED;
    if (game_ != nullptr) {
      // Recorded when the mode is switched on and not taken back when it is switched off;
      // Recompute brings the score up to date at once.
      game_->stats.edges_mode_used = 1;
      game_->stats.Recompute();
    }
  } else {
    gs_flags &= ~GS_EDGESONLY;
  }
  // Edge pieces look the same in both modes, so only the others need repainting.
  for (const SPuz& p : pieces) {
    if (!p.IsEdgePiece()) InvalidatePiece(p);
  }
  // With GS_NOUPDATE set the areas stay invalid and are painted later.
  if (!HasFlag(GS_NOUPDATE)) {
    board.Update();
    for (auto& b : boxes) b->window.Update();
  }
}

void Puz::Zoom(double factor) {
  if (game_ == nullptr || Count() == 0 || !BoardFree()) return;
  game_->moves.Signals().Sound("zoom");
  EndSelection();
  const Status st = game_->ResizePieces(game_->resize_factor * factor, false);
  if (st.Failed()) st.Show();
  // Done after a failed resize too, so the boards show whatever state the game is left in.
  board.InvalidateAll();
  for (auto& b : boxes) b->window.InvalidateAll();
}

void Puz::PopMenuUnderCursor() {
  int window = kMainBoard;
  Point at;
  if (!UnderCursor(&window, &at)) return;
  // The handle may belong to no window object or to one of another class; the cast then gives null
  // and no menu opens.
  auto* w = dynamic_cast<WSPuz*>(::Window::FromHandle(Window(window).handle));
  if (w != nullptr) w->PopMenuAt(at.x, at.y, true);
}

// Maps a digit to a box index, with '3' on either key block giving box 2, and some further keys to
// all boxes. A held piece goes into the box; otherwise the box is toggled.
bool Puz::BoxKey(KeyEvent& k, bool has_piece) {
  const unsigned mods = k.key_flags & (KF_CTRL | KF_SHIFT | KF_ALT);
  // Repeats are refused, as holding the key down would open and close the box over and over.
  if (k.kind != KEY_DOWN || mods != 0 || (k.key_flags & KF_REPEAT)) return false;
  // Marks a key that stands for no box; -1 is avoided since it already has a meaning for board
  // windows.
  int box = -2;
  const int v = k.vkey;
  if (v >= '1' && v < '1' + kBoxCount) box = v - '1';
  if (v >= wm::kKeyPad0 + 1 && v < wm::kKeyPad0 + 1 + kBoxCount) box = v - wm::kKeyPad0 - 1;
  if (v == 'Q' || v == wm::kKeyEnter || v == wm::kKeyClear) box = PuzHooks::kAllBoxes;
  if (box == -2) return false;
  if (has_piece) {
    if (hooks.put_picked_in_box) hooks.put_picked_in_box(box);
  } else if (hooks.toggle_box) {
    hooks.toggle_box(box);
  } else {
    NotAvailable(1121);
  }
  return true;
}

// Offers the key to one taker after another: the loupe, the preview window, a selection, the
// command table, the fixed cases, and last the plain keys and box keys. The first that returns
// true ends the search, so moving a step changes who gets a shared key such as Ctrl+R or Escape.
// False leaves the key to others.
bool Puz::Key(KeyEvent& k) {
  const unsigned flags = k.key_flags & (KF_CTRL | KF_SHIFT | KF_ALT | KF_REPEAT);
  const unsigned mods = flags & (KF_CTRL | KF_SHIFT | KF_ALT);
  const int key = k.kind == KEY_CHAR ? k.ch : k.vkey;
  const int code = KeyCode(k.kind, flags, key);
  const bool down = k.kind == KEY_DOWN;

  // A shown loupe takes its own keys (size, magnification, closing) before the table.
  if (hooks.loupe_keys && hooks.loupe_keys(k)) return true;
  // The loupe's key works with its set modifiers or with none. It is used up even when the loupe
  // may not be shown, so it does not fall through to another meaning.
  if (down && hooks.loupe_key != 0 && k.vkey == hooks.loupe_key &&
      (mods == hooks.loupe_mods || mods == 0)) {
    if (hooks.loupe_shown && hooks.loupe_shown()) {
      if (hooks.hide_loupe) hooks.hide_loupe();
    } else if (hooks.show_loupe && !(hooks.options & kOptNoLoupe) && Count() > 0) {
      const gfx::Pt c = App::Get()->Wm().CursorPos();
      hooks.show_loupe(Point{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)});
    }
    return true;
  }
  // Any key press closes a shown preview window and then still does its own work. Plain Space and
  // keypad 0 stop here, because the table would open the preview again.
  if (down && hooks.preview_window_shown && hooks.preview_window_shown() &&
      hooks.hide_preview_window) {
    hooks.hide_preview_window();
    // The preview's own keys have toggled it off: they do not show it again.
    if (mods == 0 && (k.vkey == wm::kKeySpace || k.vkey == wm::kKeyPad0)) return true;
  }

  // A rubber-band selection takes its own keys first.
  if (selection != nullptr && down && !selection->Dragging()) {
    if (k.vkey == wm::kKeyEscape && mods == 0) {
      EndSelection();
      return true;
    }
    if (k.vkey == wm::kKeyApps || (k.vkey == wm::kKeyF10 && (mods == 0 || mods == KF_ALT))) {
      PopMenuUnderCursor();
      return true;
    }
    if (k.vkey == 'R' && (mods == KF_CTRL || mods == KF_ALT)) {
      // Taken before the table, whose Ctrl+R and Alt+R arrange the main board. Calling Command
      // directly leaves the command remembered for F8 unchanged.
      Command(1200, 0);
      return true;
    }
  }

  for (const KeyCommand& kc : kKeyCommands) {
    if (kc.code != code) continue;
    // Holds only during this call. An arrange chosen from the menu or repeated with F8 therefore
    // runs without the Alt variant.
    alt_arrange_ = (mods & KF_ALT) != 0;
    HandleCommandKey(kc.command, kc.arg);
    alt_arrange_ = false;
    return true;
  }

  const bool has_piece = picked != nullptr;
  switch (code) {
    case Down('T', kCtrl):
      if (App* app = App::Get(); app != nullptr && app->MainWindow() != nullptr) {
        app->SendCommand(app->MainWindow(), kCommandMainWindowTitle);
      }
      return true;
    case Down('E', kCtrl):
      // The key is used up without a message when the game forbids help.
      if (game_ != nullptr && game_->items.no_help) return true;
      HandleCommandKey(kCmdEdgesOnly, HasFlag(GS_EDGESONLY) ? 0 : 1);
      return true;
    case Up(wm::kKeyF1 + 4):  // F5 acts when released
      if (game_ != nullptr && game_->items.no_help) return true;
      HandleCommandKey(1102, 0);
      return true;
    // The press is used up here, so that nothing later in the chain reacts to it before the
    // release does.
    case Down(wm::kKeyF1 + 4):
      return true;
    case Down(wm::kKeyF1 + 7):  // F8
    case Down(wm::kKeyF1 + 7, kCtrl):
      // Zero means that nothing has been remembered yet. The call bypasses HandleCommandKey, as
      // the remembered command stays the same.
      if (last_command_ != 0) Command(last_command_, last_arg_);
      return true;
    case Down(wm::kKeyF10):
    case Down(wm::kKeyF10, kAlt):
    case Down(wm::kKeyApps):
      PopMenuUnderCursor();
      return true;
    case Down(wm::kKeyAlt):
      // Cleared at the press so that the release can tell whether the mouse was used in between.
      // False lets Alt keep its other uses.
      WSPuz::alt_used_with_mouse = false;
      return false;
    case Up(wm::kKeyAlt):
      // Alt pressed and released alone; Alt used with another key or the mouse says so.
      if ((k.key_flags & KF_NOMENU) || WSPuz::alt_used_with_mouse) return false;
      PopMenuUnderCursor();
      return true;
    case Down(wm::kKeyLeft, kCtrl):
    case Down(wm::kKeyRight, kCtrl):
      // The case labels admit only these two arrows, so anything but Left is Right.
      Zoom(k.vkey == wm::kKeyLeft ? 0.9 : 1.1);
      return true;
  }

  // KF_REPEAT is not among the modifiers, so the keys below keep acting while held down, unlike
  // those of the table.
  const bool plain_down = down && mods == 0;
  if (plain_down && (k.vkey == wm::kKeyUp || k.vkey == 'Z')) {
    int window;
    Point at;
    // Needs an empty hand and the cursor over a board window; in other cases the key is used up
    // without effect.
    if (!has_piece && game_ != nullptr && UnderCursor(&window, &at)) {
      game_->moves.LiftHidden(HitTest(window, at.x, at.y));
    }
    return true;
  }
  if (plain_down && (k.vkey == wm::kKeyLeft || k.vkey == wm::kKeyRight)) {
    if (has_piece) {
      // The keys stand for the middle and right buttons pressed at the cursor.
      int window;
      Point at;
      if (!UnderCursor(&window, &at)) return true;
      ::Window* w = ::Window::FromHandle(Window(window).handle);
      if (w == nullptr) return true;
      App* app = App::Get();
      const gfx::Pt c = app->Wm().CursorPos();
      // Carries both kinds of coordinates, as a real press does: x and y within the window, sx and
      // sy on the screen. It is sent through the application, so the window handles it like the
      // mouse.
      MouseEvent press;
      press.action = k.vkey == wm::kKeyLeft ? MA_MDOWN : MA_RDOWN;
      press.x = at.x;
      press.y = at.y;
      press.sx = c.x;
      press.sy = c.y;
      press.time = app->Ticks();
      press.window = w;
      app->Send(press, w);
    } else if (hooks.choose_box) {
      // With an empty hand the arrows step through the boxes, Left backwards and Right forwards.
      hooks.choose_box(k.vkey == wm::kKeyLeft ? -1 : 1);
    }
    return true;
  }
  // Unlike the arrows, these choose a box even while a piece is held.
  if (plain_down && (k.vkey == wm::kKeyPageUp || k.vkey == wm::kKeyPageDown)) {
    if (hooks.choose_box) hooks.choose_box(k.vkey == wm::kKeyPageUp ? -1 : 1);
    return true;
  }
  if (plain_down &&
      (k.vkey == wm::kKeyTab || k.vkey == wm::kKeyEscape || k.vkey == wm::kKeyPadAdd)) {
    // The hook's answer decides whether the key is used up; without a hook it is left to others.
    return hooks.front_box_key && hooks.front_box_key(k);
  }
  return BoxKey(k, has_piece);
}

// The way for keys that should be repeatable with F8. A command that Command does not know leaves
// the remembered one in place.
void Puz::HandleCommandKey(int id, intptr_t arg) {
  if (Command(id, arg)) {
    last_command_ = id;
    last_arg_ = arg;
  }
}

// Only the text for display; the keys themselves act through kKeyCommands and the cases in Key, so
// a changed key must be changed here too. An empty text means that the command has no shortcut to
// show.
VString Puz::ShortcutText(int command) {
  const VString ctrl = tr::String(kHintCtrl);
  switch (command) {
    case kCmdJoinHelp:
      return VString("F5");
    case kCmdArrange:
      return VString::Concat(ctrl, "R");
    case kCmdPreviewWindow:
      return tr::String(kHintSpace);
    case kCmdEdgesOnly:
      return VString::Concat(ctrl, "E");
    case kCmdSave:
      return VString::Concat(ctrl, "S");
    case kCmdSaveAs:
      return VString::Concat(ctrl, "A");
    case kCmdShelf:
      return VString::Concat(ctrl, "O");
    case kCmdOptions:
      return VString("F2");
    case kCmdGameOptions:
      return VString("F3");
    case kCmdRankingWindow:
      return VString("F4");
    case kCmdMakePuzzle:
      return VString::Concat(ctrl, "C");
    case kCmdPieceSize:
      return VString::Concat(ctrl, "I");
    case kCmdPrint:
      return VString::Concat(ctrl, "P");
    case kCmdBackground:
      return VString::Concat(ctrl, "B");
    case kCmdMinimise:
      return VString::Concat(ctrl, "M");
    case kCmdSpecialOptions:
      return VString::Concat(ctrl, "F12");
    case help::kCmdHelp:
      return VString("F1");
    default:
      return VString();
  }
}

// Builds the menu for a right click or menu key. The enabled states mostly mirror the conditions
// in Command, so that an item which would do nothing appears grey. Each item's pointer is finished
// with before the next item is added.
void Puz::FillPopMenu(XPopMenu& menu, int kind) {
  // The items' pictures and shortcut texts come from the game object (EV_CTLINFO).
  auto item = [&](int id) { return &menu.AddItem(id); };
  // The clock's menu is complete in itself and takes nothing from the board's menu below.
  if (kind == kMenuClock) {
    item(kCmdHideClock);
    menu.AddItem(0);
    menu.AddItem(help::kCmdHelp);
    return;
  }
  const bool has_puzzle = Count() > 0;
  const bool no_help = game_ != nullptr && game_->items.no_help;
  const bool no_preview = game_ != nullptr && game_->items.no_preview;
  item(kCmdJoinHelp)->enabled = has_puzzle && !no_help;
  item(kCmdArrange)->enabled = has_puzzle;
  item(kCmdPreviewWindow)->enabled = has_puzzle;
  // Items that switch something on or off carry a mark while it is on; choosing one switches
  // it the other way (MenuArgument).
  auto mark = [](XPopMenu::Item* it, int label, bool on) {
    // An item that is off keeps its empty text and gets label and shortcut through EV_CTLINFO.
    if (!on) return;
    // A text of its own keeps the item from asking for its shortcut: it is given here.
    it->text = VString::Concat("\x95 ", tr::PlainLabel(label));
    it->hint = ShortcutText(label);
  };
  XPopMenu::Item* edges = item(kCmdEdgesOnly);
  edges->enabled = has_puzzle && !no_help;
  mark(edges, kCmdEdgesOnly, HasFlag(GS_EDGESONLY));
  XPopMenu::Item* panel = item(kCmdPreviewPanel);
  panel->enabled = !no_preview && has_puzzle;
  mark(panel, kCmdPreviewPanel, board.preview_shown);
  XPopMenu::Item* guide = item(kCmdGuidePicture);
  guide->enabled = !no_preview && has_puzzle;
  mark(guide, kCmdGuidePicture, game_ != nullptr && game_->stats.guide_shown);
  // Hidden tabs cannot be pressed: the board's menu brings them back.
  XPopMenu::Item* tabs =
      item(collapsed_boxes_hidden ? kCmdShowCollapsedBoxes : kCmdHideCollapsedBoxes);
  tabs->enabled = has_puzzle;
  // The mark uses the hiding command's label even though the item now carries the showing command.
  // It so reads as hiding being switched on, and choosing it switches hiding off.
  mark(tabs, kCmdHideCollapsedBoxes, collapsed_boxes_hidden);
  menu.AddItem(0);
  item(kCmdSave)->enabled = has_puzzle;
  item(kCmdSaveAs)->enabled = has_puzzle;
  // With a single puzzle there is nothing to pick from a shelf, so the item is left out instead of
  // greyed.
  if (!hooks.one_puzzle) item(kCmdShelf);
  menu.AddItem(0);
  item(kCmdScoreWindow)->enabled = has_puzzle;
  // The same test as in Command, which ignores the ranking window outside competitions.
  const bool competition = game_ != nullptr && (game_->game_options & kGameCompetition);
  item(kCmdRankingWindow)->enabled = has_puzzle && competition;
  item(kCmdCertificate)->enabled = has_puzzle;
  // Gift items appear only when their hooks are set and say yes; in other games they are absent,
  // not grey.
  if (game_ != nullptr && hooks.gift_puzzle && hooks.gift_puzzle()) {
    item(kCmdGiftCertificate)->enabled = has_puzzle;
  }
  if (hooks.has_gift_rankings && hooks.has_gift_rankings()) item(kCmdGiftRankings);
  item(kCmdOptions);
  // Null means that there is no language menu to offer; otherwise the popup menu takes over its
  // ownership.
  if (std::unique_ptr<XPopMenu> languages = LanguageMenu(menu.Owner()))
    menu.AddItem(kCmdLanguageMenu, true, std::move(languages));
  menu.AddItem(0);
  item(help::kCmdHelp);
  item(kCmdHowToPlay);
  item(kCmdHomePage);
  item(kCmdAbout);
}
