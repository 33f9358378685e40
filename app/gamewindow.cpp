#include "app/gamewindow.h"

#include <cstring>
#include <string>

#include "app/cmdline.h"
#include "app/startup.h"
#include "engine/playaids.h"
#include "engine/sounds.h"
#include "engine/wbkgchooser.h"
#include "engine/wbox.h"
#include "engine/wedpuz.h"
#include "engine/wload.h"
#include "engine/wmakepuzzke.h"
#include "engine/wpassw.h"
#include "engine/wpuz.h"
#include "engine/wresize.h"
#include "engine/wsaveas.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "options/programoptions.h"
#include "options/wsound.h"
#include "platform/dialogs/filedialog.h"
#include "platform/sound/soundplayer.h"
#include "puzzle/makepuzzle.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/savedgame.h"

namespace {

constexpr int kCmdSave = 102;
constexpr int kCmdSaveAs = 103;
constexpr int kCmdShelf = 1132;
constexpr int kCmdShelfLast = 1133;
constexpr int kCmdMakePuzzle = 1300;
constexpr int kCmdPieceSize = 1303;
constexpr int kCmdSounds = 2550;
constexpr int kCmdBackground = 6018;
constexpr int kSavedText = 12102;

// A dialog the player cancelled (status 1) is no failure to report.
void ShowUnlessCancelled(Status st) {
  if (st.Failed() && st.Code() != 1) {
    st.Show();
  } else {
    st.Take();
  }
}

}  // namespace

GameMainWindow::GameMainWindow(const char* file) : file_(file) {}

GameMainWindow::~GameMainWindow() = default;

bool GameMainWindow::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "GameMainWindow")) return true;
  return !exact && MainWindow::IsA(name, false);
}

void GameMainWindow::Opened() {
  background_.LoadBackground(game_.HasGame() ? "puzz" : "nopuz", false);
  board_ = ShowBoard(this, game_);
  if (board_ == nullptr) return;
  aids_ = std::make_unique<PlayAids>(game_, board_);
  board_->Painter().SetBackground(
      aids_->WrapBackground([this](gfx::Dc& dc, int, const Rect& client, const Rect& clip) {
        background_.PaintWindow(dc, client, clip);
      }));
  aids_->board_colour = [this] { return background_.EffectiveColour(); };
  ScreenSignals& signals = board_->Signals();
  signals.play_sound = [](const char* name) { Sounds().PlaySound(name); };
  signals.no_threads = (g_gameOptions & kOptionNoThreads) != 0;
  signals.grow_box = [this](int box, const Rect& cells) { aids_->GrowBox(box, cells); };
  signals.refresh_overlay = [this](int window) { aids_->RefreshOverlay(window); };
  signals.open_box = [this](int box) { aids_->boxes.OpenBox(box); };
  signals.collapse_box = [this](int box) { aids_->boxes.CollapseBox(box); };
  signals.auto_save = [this](bool now) { ShowUnlessCancelled(game_.AutoSaveGame(!now, true)); };
  aids_->boxes.other_command = [this](int box, int command) {
    if (command != kCmdBackground) {
      game_.puz.NotAvailable(command);
      return;
    }
    if (!RunBackgroundChooser(this, aids_->boxes.BackgroundOf(box))) return;
    if (Window* w = aids_->boxes.BoxWindow(box)) App::Get()->Wm().Invalidate(w->Handle());
  };
  App::Get()->SetIdleRoutine([this] { Idle(); });
  game_.puz.hooks.options = g_gameOptions;
  // Until the options windows store one, the loupe comes and goes with L.
  game_.puz.hooks.loupe_key = 'L';
  const ProgramOptions& options = TheOptions();
  if (options.has_loupe) {
    aids_->loupe.SetSize(options.loupe_size);
    aids_->loupe.SetZoom(options.loupe_zoom);
  }
  const int click_release = options.click_release;
  WSPuz::click_release_mode = click_release >= 0 && click_release <= 2 ? click_release : 0;
  aids_->Install();
  WireCommands();
  if (file_.IsBlank()) return;
  if (IsPictureName(file_)) {
    MakeFromPicture(file_);
  } else {
    OpenFile(file_);
  }
}

void GameMainWindow::WireCommands() {
  PuzHooks& h = game_.puz.hooks;
  h.check_save = [this] { return MayReplaceGame(); };
  h.commands[kCmdSave] = [this](intptr_t) { Saved(SaveGameWithDialog(this, game_, 0)); };
  h.commands[kCmdSaveAs] = [this](intptr_t) { Saved(RunSaveDialog(this, game_)); };
  h.commands[kCmdSounds] = [this](intptr_t) {
    if (RunSoundWindow(this, Sounds(), &g_gameOptions)) game_.puz.hooks.options = g_gameOptions;
  };
  // The board's background: "puzz" while a game is on it, "nopuz" otherwise.
  h.commands[kCmdBackground] = [this](intptr_t) {
    if (!RunBackgroundChooser(this, background_)) return;
    if (game_.HasGame()) background_.ApplyPuzzle(game_.items.background, game_.items.texture);
    if (board_ != nullptr) App::Get()->Wm().Invalidate(board_->Handle());
  };
  h.frame_colour = [this] {
    gfx::Colour colour = game_.frame_colour;
    if (!RunFrameColourChooser(this, &colour) || colour == game_.frame_colour) return;
    game_.frame_colour = colour;
    game_.puz.gs_flags |= GS_CHANGED;
    if (board_ != nullptr) App::Get()->Wm().Invalidate(board_->Handle());
  };
  h.commands[kCmdPieceSize] = [this](intptr_t) {
    if (!RunResizeDialog(this, game_)) return;
    if (aids_ != nullptr) aids_->preview.ApplyPanels();
    if (board_ != nullptr) App::Get()->Wm().Invalidate(board_->Handle());
  };
  // The window that offers the ways of making a puzzle: a picture file, the desktop picture.
  h.commands[kCmdMakePuzzle] = [this](intptr_t) {
    VString picture;
    if (RunMakePuzzleWindow(this, &picture)) MakeFromPicture(picture.c_str());
  };
  // A file dropped on the board: a picture becomes a puzzle, anything else is opened.
  h.drop_file = [this](const char* path) {
    if (game_.puz.picked != nullptr) return;
    if (IsPictureFile(path)) {
      MakeFromPicture(path);
    } else {
      OpenFile(path);
    }
  };
  // Until the shelf window exists, both shelf commands choose a file of the shelf folder.
  h.commands[kCmdShelf] = [this](intptr_t) { ChooseAndOpen(); };
  h.commands[kCmdShelfLast] = [this](intptr_t) { ChooseAndOpen(); };
}

namespace {

// The message of the puzzle's sender shown when the puzzle opens (closing false) or when it is
// solved: the header's message text is a kind digit and the message(s), two of them split by
// the byte 1. Empty when the puzzle has none for that moment.
VString SenderMessage(const VString& text, bool closing) {
  if (text.Length() < 2) return VString();
  const char kind = text[0];
  const std::string all(text.c_str() + 1);
  const size_t split = all.find('\x01');
  if (kind == '0') return closing ? VString() : VString(all.c_str());
  if (kind == '1') return closing ? VString(all.c_str()) : VString();
  if (kind == '2' && split != std::string::npos) {
    return VString((closing ? all.substr(split + 1) : all.substr(0, split)).c_str());
  }
  return VString();
}

}  // namespace

void GameMainWindow::Idle() {
  if (board_ == nullptr || aids_ == nullptr) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  aids_->Idle();
  Puz& puz = game_.puz;
  const bool quiet = puz.picked == nullptr && ws.ModalWindow() == wm::kNoWindow;
  const int32_t now = static_cast<int32_t>(game_.stats.Now());
  // A finished border offers, after a while, to play with all the pieces.
  if (puz.HasFlag(GS_EDGESONLY) && puz.border_tick >= 0 && quiet && !aids_->loupe.Shown() &&
      now - puz.border_tick > 15000) {
    puz.border_tick = -1;
    if (MessageBox(this, tr::String(577).c_str(), "Quorvandil", kMbYesNo | kMbIconQuestion) ==
        kIdYes) {
      CommandEvent c(1117, 0);
      puz.HandleEvent(c);
    }
  }
  // Half a second after the last join, the sender's closing message, once per game.
  if (puz.solve_tick >= 0 && quiet && now - puz.solve_tick >= 500 &&
      !puz.HasFlag(GS_CLOSINGSHOWN)) {
    puz.gs_flags |= GS_CLOSINGSHOWN;
    const VString text = SenderMessage(game_.header.message, true);
    if (!text.IsEmpty()) MessageBox(this, text.c_str(), game_.Title().c_str(), kMbOk);
  }
}

void GameMainWindow::Saved(Status st) {
  // The player sees that it happened.
  if (st.Ok() && aids_ != nullptr)
    aids_->ShowStatus(tr::Format(kSavedText, game_.game_name.c_str()));
  ShowUnlessCancelled(std::move(st));
}

void GameMainWindow::SaveOptions() {
  ProgramOptions& options = TheOptions();
  // NoThreads is a setting of its own, not one of the player's options.
  options.word = static_cast<uint32_t>(g_gameOptions & ~kOptionNoThreads);
  if (aids_ != nullptr) {
    options.has_loupe = true;
    options.loupe_size = aids_->loupe.Size();
    options.loupe_zoom = aids_->loupe.Zoom();
  }
  options.Save(Settings());
}

bool GameMainWindow::MayReplaceGame() {
  return game_.CheckSave([this] { return AskSaveChanged(this); },
                         [this] { return SaveGameWithDialog(this, game_, 0); });
}

void GameMainWindow::MakeFromPicture(const char* picture) {
  MakePuzzle(this, picture, nullptr, MakingHooks());
}

void GameMainWindow::OfferClipboardPicture() {
  wm::WindowSystem& ws = App::Get()->Wm();
  // Not in the middle of something: a dialog, a held piece, another making.
  if (ws.ClipboardPicture() == nullptr || ws.ModalWindow() != wm::kNoWindow ||
      game_.puz.picked != nullptr) {
    return;
  }
  bool empty_clipboard = false;
  MakePuzzle(this, nullptr, &empty_clipboard, MakingHooks());
  // The picture taken is not offered again at the next change of the clipboard.
  if (empty_clipboard) ws.EmptyClipboard();
}

MakerHooks GameMainWindow::MakingHooks() {
  MakerHooks hooks;
  hooks.shelf_folder = CurrentShelfFolder();
  hooks.close_game = [this] {
    if (!MayReplaceGame()) return false;
    if (aids_ != nullptr) aids_->GameClosing();
    game_.CloseGame();
    background_.LoadBackground("nopuz", false);
    if (board_ != nullptr) App::Get()->Wm().Invalidate(board_->Handle());
    return true;
  };
  hooks.made = [this](const VString& path) { OpenFile(path); };
  return hooks;
}

void GameMainWindow::ChooseAndOpen() {
  dlg::FileRequest request;
  request.filter = "Puzzles and saved games|*.puz;*.QvdlPuzzle;*.sav;*.QvdlSave|All files|*.*|";
  request.folder = CurrentShelfFolder().c_str();
  std::string path;
  if (!dlg::ChooseFile(Handle(), &request, &path)) return;
  OpenFile(path.c_str());
}

bool GameMainWindow::OpenFile(const char* file) {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box client = ws.ClientRect(Handle());
  if (game_.HasGame() && !MayReplaceGame()) return false;
  Status st;
  OpenRequest request;
  const bool saved_game = IsSavedGamePath(file);
  if (!saved_game && !RunLoadDialog(this, file, &request, client.Width(), client.Height())) {
    return false;
  }
  if (aids_ != nullptr) aids_->GameClosing();
  game_.screen_width = ws.ScreenWidth();
  game_.screen_height = ws.ScreenHeight();
  game_.client_width = client.Width();
  game_.client_height = client.Height();
  st = saved_game ? LoadSavedGame(this, game_, file) : game_.OpenPuzzle(request);
  if (st.Failed()) {
    ShowUnlessCancelled(std::move(st));
    if (board_ != nullptr) ws.Invalidate(board_->Handle());
    return false;
  }
  ShowGame();
  if (!saved_game) {
    const VString hello = SenderMessage(game_.header.message, false);
    if (!hello.IsEmpty()) MessageBox(this, hello.c_str(), game_.Title().c_str(), kMbOk);
    ShowUnlessCancelled(SaveNewGameIfAsked(this, game_));
  }
  return true;
}

void GameMainWindow::ShowGame() {
  wm::WindowSystem& ws = App::Get()->Wm();
  background_.LoadBackground("puzz", false);
  background_.ApplyPuzzle(game_.items.background, game_.items.texture);
  if (aids_ != nullptr) aids_->GameOpened();
  if (board_ != nullptr) ws.Invalidate(board_->Handle());
  if (!game_.Title().IsEmpty()) ws.SetTitle(Handle(), game_.Title().c_str());
  if (board_ != nullptr) ws.SetFocus(board_->Handle());
  game_.stats.ResumeAll();
}

intptr_t GameMainWindow::HandleEvent(Event& ev) {
  if (ev.code == EV_SIZE && board_ != nullptr) {
    auto& size = static_cast<SizeEvent&>(ev);
    if (size.type != 1) board_->SetRect(MakeRect(0, 0, size.width, size.height));
  }
  // The puzzle maker tells every window that it ended (command 2 with 100): nothing to do here.
  if (ev.code == EV_COMMAND && static_cast<CommandEvent&>(ev).id == 2 &&
      static_cast<CommandEvent&>(ev).arg == 100) {
    return ev.Handle();
  }
  if (ev.code == EV_CLIPBOARD) {
    // The question runs a loop of its own, in which the program may end and this window go:
    // nothing of it is touched afterwards.
    OfferClipboardPicture();
    return ev.Handle();
  }
  // Keys and commands that reach the main window (the board does not have the focus) go to
  // the game object's table as the board's own do.
  if ((ev.code == EV_KEY || ev.code == EV_COMMAND) && board_ != nullptr) {
    game_.puz.HandleEvent(ev);
    if (ev.Handled()) return ev.result;
  }
  if (ev.code == EV_DESTROYING) {
    // The board windows work on the game, which goes with this object: they go first.
    App::Get()->SetIdleRoutine(nullptr);
    SaveOptions();
    aids_.reset();
    if (board_ != nullptr && App::Get()->IsAlive(board_)) board_->Destroy(0);
    board_ = nullptr;
  }
  return MainWindow::HandleEvent(ev);
}

int RunGameWindow(const char* title, const char* file) {
  SoundTable& sounds = Sounds();
  sounds.SetOptions(&g_gameOptions);
  sounds.LoadSounds();
  sounds.StartSoundThread();
  sounds.PlayStartupSound();
  VString open(file);
  int code = RunMainWindow(title, [&open] { return new GameMainWindow(open); });
  sounds.EndSounds();
  snd::ShutdownOutput();
  return code;
}
