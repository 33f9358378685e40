#include "app/gamewindow.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/cmdline.h"
#include "app/credits.h"
#include "app/homepage.h"
#include "app/installpuzzle.h"
#include "app/startup.h"
#include "engine/dialogs/wbkgchooser.h"
#include "engine/dialogs/wload.h"
#include "engine/dialogs/wpassw.h"
#include "engine/dialogs/wresize.h"
#include "engine/dialogs/wsaveas.h"
#include "engine/making/wedpuz.h"
#include "engine/making/wmakepuzzke.h"
#include "engine/sounds.h"
#include "engine/windows/playaids.h"
#include "engine/windows/wbox.h"
#include "engine/windows/wpuz.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/help.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "framework/tip.h"
#include "framework/wbaseinfo.h"
#include "graphics/rectgeom.h"
#include "graphics/screenformat.h"
#include "options/programoptions.h"
#include "options/systemreport.h"
#include "options/wadvanced.h"
#include "options/wboxoptions.h"
#include "options/wgameoptions.h"
#include "options/woptions.h"
#include "options/wprint.h"
#include "options/wsound.h"
#include "platform/dialogs/filedialog.h"
#include "platform/sound/soundplayer.h"
#include "platform/sys/timestamps.h"
#include "puzzle/makepuzzle.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/savedgame.h"
#include "scores/puzzleowner.h"
#include "scores/scoredesk.h"
#include "shelf/shelves.h"
#include "shelf/wdir.h"

namespace {

constexpr int kCmdSave = 102;
constexpr int kCmdSaveAs = 103;
constexpr int kCmdShelf = 1132;
constexpr int kCmdShelfLast = 1133;
constexpr int kCmdMakePuzzle = 1300;
constexpr int kCmdExit = 111;
// The main window's own: opens the shelf window outside any other command's handling.
constexpr int kCmdRunShelf = 12810;
// The main window's own: carries out what the player chose in the shelf window.
constexpr int kCmdShelfChosen = 12811;
// Its argument when the idle routine posts it: only while the board is still empty.
constexpr intptr_t kShelfIfEmpty = 1;
constexpr int kCmdPieceSize = 1303;
constexpr int kCmdPrint = 1009;
constexpr int kCmdSounds = 2550;
constexpr int kCmdAbout = 114;
constexpr int kCmdHomePage = 1174;
constexpr int kMsgHomePageFailed = 12620;
constexpr int kMsgOfferShelfCopy = 13600;
constexpr int kCmdBackground = 6018;
// New games start without the preview panel on the board.
constexpr uint32_t kOptNewHidePreview = 0x200;
constexpr int kSavedText = 12102;

// A dialog the player cancelled (status 1) is no failure to report.
void ShowUnlessCancelled(Status st) {
  if (st.Failed() && st.Code() != 1) {
    st.Show();
  } else {
    st.Take();
  }
}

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

GameMainWindow::GameMainWindow(const char* file) : file_(file) {}

GameMainWindow::~GameMainWindow() {
  help::SetReadingHook(nullptr);
  scores_.reset();
}

void GameMainWindow::GameClosing() {
  // The game object hands its closing on to the aids around the board.
  Event closing(Puz::kEvGameClosing);
  App::Get()->Send(closing, &game_.puz);
}

bool GameMainWindow::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "GameMainWindow")) return true;
  return !exact && MainWindow::IsA(name, false);
}

void GameMainWindow::Opened() {
  plat::TimeStamp("opened");
  background_.LoadBackground(game_.HasGame() ? "puzz" : "nopuz", false);
  board_ = ShowBoard(this, game_);
  if (board_ == nullptr) return;
  board_ref_ = WindowRefOf<WPuz>(board_);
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
    if (command == kCmdBoxOptions) {
      if (game_.puz.picked == nullptr) RunBoxOptionsWindow(this, game_, aids_->boxes, box);
      return;
    }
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
  scores_ = std::make_unique<ScoreDesk>(game_, this);
  scores_->help = [](int topic) { help::Show(topic); };
  scores_->Install();
  if (file_.IsBlank()) {
    // No file to open: the shelf window comes up on the file played last.
    first_select_ = Settings().Get("Main", "LastPuz");
    if (first_select_.IsEmpty()) first_select_ = "*";
    shelf_posted_ = true;
    App::Get()->PostCommand(this, kCmdRunShelf, 0);
    return;
  }
  if (IsPictureName(file_)) {
    MakeFromPicture(file_);
  } else if (KindByExtension(file_) == FileKind::kPuzzle && IsOutsidePuzzleRoot(file_)) {
    OfferShelfCopy(file_);
  } else {
    OpenFile(file_);
  }
}

void GameMainWindow::OfferShelfCopy(const char* file) {
  // The board is empty while the question is open, but the shelf window must not come up
  // by itself over the question or the load dialog that may follow it.
  shelf_posted_ = true;
  const char* slash = std::strrchr(file, '/');
  const VString text =
      tr::Format(kMsgOfferShelfCopy, slash ? slash + 1 : file, CurrentShelf().c_str());
  const int answer = MessageBox(this, text.c_str(), kProductName, kMbYesNoCancel | kMbIconQuestion);
  App* app = App::Get();
  const WindowRef self(this);
  if (!app->IsAlive(self)) return;
  if (answer == kIdCancel) {
    // Nothing is opened: the shelf window comes up, as after a cancelled load dialog.
    OpenShelf("*");
    return;
  }
  if (answer == kIdYes) {
    VString copy;
    Status st = InstallPuzzle(file, &copy);
    if (st.Ok()) {
      OpenShelf(copy);
      return;
    }
    // The copy failed and left the shelf as it was: the puzzle is played where it lies.
    ShowUnlessCancelled(std::move(st));
    if (!app->IsAlive(self)) return;
  }
  // A cancelled load dialog leaves the board empty: the shelf window comes back then.
  if (!OpenFile(file) && app->IsAlive(self)) shelf_posted_ = false;
}

void GameMainWindow::WireCommands() {
  PuzHooks& h = game_.puz.hooks;
  h.check_save = [this] { return MayReplaceGame(); };
  h.help = [](int topic) { help::Show(topic); };
  WBaseInfo::SetHelpOpener([](Window*, int topic) { help::Show(topic); });
  // The game's clock stands still while the player reads the help.
  help::SetReadingHook([this](bool reading) {
    if (reading) {
      game_.stats.PauseClock();
    } else {
      game_.stats.ResumeClock();
    }
  });
  h.commands[kCmdAbout] = [this](intptr_t) {
    ShowCredits(this, (g_gameOptions & kOptionMute) != 0);
  };
  // The board's button area under a solved puzzle brings the sender's closing message back.
  h.has_message = [this] { return !SenderMessage(game_.header.message, true).IsEmpty(); };
  h.show_message = [this] {
    const VString text = SenderMessage(game_.header.message, true);
    if (!text.IsEmpty()) MessageBox(this, text.c_str(), game_.Title().c_str(), kMbOk);
  };
  h.commands[kCmdHomePage] = [this](intptr_t) {
    Status st = OpenHomePage();
    if (st.Ok()) return;
    const VString text = tr::Format(kMsgHomePageFailed, st.Text().c_str());
    st.Take();
    MessageBox(this, text.c_str(), "Quorvandil", kMbOk | kMbIconExclamation);
  };
  h.commands[kCmdSave] = [this](intptr_t) { Saved(SaveGameWithDialog(this, game_, 0)); };
  h.commands[kCmdSaveAs] = [this](intptr_t) { Saved(RunSaveDialog(this, game_)); };
  h.commands[kCmdPrint] = [this](intptr_t) {
    RunPrintWindow(this, game_);
    // The frame colour may have been chosen in the print window.
    if (board_ != nullptr) App::Get()->Wm().Invalidate(board_->Handle());
  };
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
  // Both shelf commands open the shelf window on the file opened last.
  // The window runs modally and the program may end inside it, so it is not run from within
  // the game object's command handling: the command posts the main window's own.
  h.commands[kCmdShelf] = [this](intptr_t) { App::Get()->PostCommand(this, kCmdRunShelf, 0); };
  h.commands[kCmdShelfLast] = h.commands[kCmdShelf];
  WireOptionCommands();
}

int GameMainWindow::VisibleTopWindows() const {
  wm::WindowSystem& ws = App::Get()->Wm();
  int n = 0;
  for (Window* w : App::Get()->Windows()) {
    const wm::WinId id = w->Handle();
    if (id != wm::kNoWindow && ws.TopLevelOf(id) == id && ws.IsVisible(id)) n++;
  }
  return n;
}

void GameMainWindow::Idle() {
  if (board_ == nullptr || aids_ == nullptr) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  aids_->Idle();
  if (scores_ != nullptr) scores_->Idle();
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
  // An empty board with nothing else open brings the shelf back, once per empty spell.
  if (!game_.HasGame() && !shelf_posted_ && ws.ModalWindow() == wm::kNoWindow &&
      App::Get()->ModalStack().empty() && ws.Active() == Handle() && VisibleTopWindows() <= 1) {
    shelf_posted_ = true;
    App::Get()->PostCommand(this, kCmdRunShelf, kShelfIfEmpty);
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
  // The record holds the player's word as every window and command stored it; the run's own
  // switches (NoThreads) are not in it.
  ProgramOptions& options = TheOptions();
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
  hooks.shelf_name = CurrentShelf();
  // The chosen shelf becomes the current one, so that the shelf window opens on the new puzzle.
  hooks.choose_shelf = [this](VString* name, VString* folder) {
    VString chosen;
    if (!ChooseShelf(this, &chosen)) return false;
    SetShelf(chosen);
    *name = chosen;
    *folder = ShelfFolder(chosen);
    return true;
  };
  hooks.close_game = [this] {
    if (!MayReplaceGame()) return false;
    GameClosing();
    game_.CloseGame();
    background_.LoadBackground("nopuz", false);
    if (board_ != nullptr) App::Get()->Wm().Invalidate(board_->Handle());
    return true;
  };
  // The puzzle made is shown on its shelf, selected; the player who made it owns it.
  hooks.made = [this](const VString& path) {
    uint32_t id = 0;
    if (PuzzleShortId(path.c_str(), &id))
      SetPuzzleOwner(id, Settings().Get("Main", "Player").c_str());
    OpenShelf(path);
  };
  return hooks;
}

void GameMainWindow::OpenShelf(const char* select) {
  shelf_posted_ = false;
  wm::WindowSystem& ws = App::Get()->Wm();
  if (WDir* open = shelf_.Get()) {
    // Already open: it comes to the front; a file to show (a puzzle just made) opens it again
    // on that file.
    if (select == nullptr || !*select || VString(select).Equals("*")) {
      ws.BringToTop(open->Handle());
      ws.Activate(open->Handle());
      return;
    }
    open->Dismiss();
    if (shelf_.Get() != nullptr) return;
  }
  if (game_.HasGame()) {
    if (!MayReplaceGame()) return;
    GameClosing();
    game_.CloseGame();
    background_.LoadBackground("nopuz", false);
    if (board_ != nullptr) ws.Invalidate(board_->Handle());
  }
  auto* w = new WDir(this, false, select, ws.ScreenWidth());
  if (!w->Handle()) {
    w->Destroy(0);
    return;
  }
  w->effects = !(g_gameOptions & kOptNoCloseEffect);
  w->threads = !(g_gameOptions & kOptionNoThreads);
  shelf_ = WindowRefOf<WDir>(w);
  // The window lives beside the board: what the player chose there is done once it has gone,
  // from the main window's own command, outside the shelf's handling.
  const WindowRef self(this);
  w->ShowModeless([this, self](const ShelfResult& r) {
    if (!App::Get()->IsAlive(self)) return;
    shelf_choice_ = r;
    App::Get()->PostCommand(this, kCmdShelfChosen, 0);
  });
}

void GameMainWindow::CloseShelf() {
  if (WDir* open = shelf_.Get()) open->Dismiss();
}

void GameMainWindow::AfterShelf(const ShelfResult& r) {
  App* app = App::Get();
  const WindowRef self(this);
  switch (r.action) {
    case ShelfResult::kOpen:
      // A file the player then cancels (the load dialog, the password) comes back to the shelf.
      if (OpenFile(r.path) || !app->IsAlive(self)) return;
      if (!game_.HasGame() && shelf_.Get() == nullptr) OpenShelf(r.path);
      return;
    case ShelfResult::kMake: {
      VString picture;
      if (RunMakePuzzleWindow(this, &picture)) {
        MakeFromPicture(picture.c_str());
      } else if (app->IsAlive(self) && !game_.HasGame()) {
        // Nothing to make after all: back to the shelf.
        shelf_posted_ = true;
        app->PostCommand(this, kCmdRunShelf, kShelfIfEmpty);
      }
      return;
    }
    case ShelfResult::kMakeFrom:
      MakeFromPicture(r.path);
      return;
    case ShelfResult::kExit:
      // The game object's end: it offers to save a game first.
      shelf_posted_ = true;
      app->PostCommand(this, kCmdExit, 0);
      return;
    case ShelfResult::kCommand:
      app->PostCommand(this, r.command, 0);
      return;
    case ShelfResult::kClosed:
      return;
  }
}

bool GameMainWindow::OpenFile(const char* file) {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box client = ws.ClientRect(Handle());
  if (game_.HasGame() && !MayReplaceGame()) return false;
  OpenRequest request;
  const bool saved_game = IsSavedGamePath(file);
  if (!saved_game) {
    plat::TimeStamp("dialog");
    if (!RunLoadDialog(this, file, &request, client.Width(), client.Height())) return false;
  }
  return OpenChosen(file, request);
}

bool GameMainWindow::OpenChosen(const char* file, const OpenRequest& request) {
  plat::TimeStamp("open");
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box client = ws.ClientRect(Handle());
  const bool saved_game = IsSavedGamePath(file);
  GameClosing();
  game_.screen_width = ws.ScreenWidth();
  game_.screen_height = ws.ScreenHeight();
  game_.client_width = client.Width();
  game_.client_height = client.Height();
  Status st = saved_game ? LoadSavedGame(this, game_, file) : game_.OpenPuzzle(request);
  if (st.Failed()) {
    ShowUnlessCancelled(std::move(st));
    if (board_ != nullptr) ws.Invalidate(board_->Handle());
    return false;
  }
  if (!saved_game) game_.game_options = NewGameOptions(TheOptions().word);
  ShowGame();
  // A new game starts without the preview on the board when the player asked for that.
  if (!saved_game && aids_ != nullptr && (TheOptions().word & kOptNewHidePreview)) {
    aids_->preview.ShowPreviewPanel(kMainBoard, false);
  }
  plat::TimeStamp("shown");
  if (!saved_game) {
    const VString hello = SenderMessage(game_.header.message, false);
    if (!hello.IsEmpty()) MessageBox(this, hello.c_str(), game_.Title().c_str(), kMbOk);
    ShowUnlessCancelled(SaveNewGameIfAsked(this, game_));
  }
  return true;
}

void GameMainWindow::ShowGame() {
  wm::WindowSystem& ws = App::Get()->Wm();
  // The shelf is where a game is chosen: a game that came by another way (a dropped file,
  // the puzzle editor) takes its place.
  CloseShelf();
  background_.LoadBackground("puzz", false);
  background_.ApplyPuzzle(game_.items.background, game_.items.texture);
  if (aids_ != nullptr) {
    aids_->GameOpened();
    aids_->boxes.HideCollapsed((game_.game_options & kGameBoxesHidden) != 0);
  }
  if (board_ != nullptr) ws.Invalidate(board_->Handle());
  if (!game_.Title().IsEmpty()) ws.SetTitle(Handle(), game_.Title().c_str());
  if (board_ != nullptr) ws.SetFocus(board_->Handle());
  game_.stats.ResumeAll();
  if (scores_ != nullptr) scores_->GameShown();
}

intptr_t GameMainWindow::HandleEvent(Event& ev) {
  if (ev.code == EV_SIZE && board_ != nullptr) {
    auto& size = static_cast<SizeEvent&>(ev);
    if (size.type != 1) board_->SetRect(MakeRect(0, 0, size.width, size.height));
  }
  if (ev.code == EV_COMMAND && static_cast<CommandEvent&>(ev).id == kCmdRunShelf) {
    // The idle routine's post is stale once a game came onto the board meanwhile (opening
    // one shows progress, which lets the idle routine run before the pieces are there).
    if (static_cast<CommandEvent&>(ev).arg == kShelfIfEmpty && game_.HasGame()) {
      shelf_posted_ = false;
      return ev.Handle();
    }
    const VString select = first_select_.IsEmpty() ? VString("*") : first_select_;
    first_select_ = VString();
    ev.Handle();
    OpenShelf(select);
    return 0;
  }
  if (ev.code == EV_COMMAND && static_cast<CommandEvent&>(ev).id == kCmdShelfChosen) {
    ev.Handle();
    // The program may end in what follows: this object is not touched afterwards.
    const ShelfResult chosen = shelf_choice_;
    shelf_choice_ = ShelfResult();
    AfterShelf(chosen);
    return 0;
  }
  // The puzzle maker tells every window that it ended (command 2 with 100): nothing to do here.
  if (ev.code == EV_COMMAND && static_cast<CommandEvent&>(ev).id == 2 &&
      static_cast<CommandEvent&>(ev).arg == 100) {
    return ev.Handle();
  }
  // F1 on the main window itself or on the bar at its bottom: the board's help.
  if (ev.code == EV_HELP) return game_.puz.HandleEvent(ev);
  if (ev.code == EV_CLIPBOARD) {
    // The question runs a loop of its own, in which the program may end and this window go:
    // nothing of it is touched afterwards.
    ev.Handle();
    wm::WindowSystem& ws = App::Get()->Wm();
    // A text from another program: a certificate, a ranking or a gift certificate is taken by
    // its reader; anything else may be a picture.
    if (scores_ != nullptr && ws.ModalWindow() == wm::kNoWindow && game_.puz.picked == nullptr &&
        scores_->TakeClipboardText(ws.ClipboardText())) {
      return 0;
    }
    OfferClipboardPicture();
    return 0;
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
    scores_.reset();
    aids_.reset();
    if (WPuz* board = board_ref_.Get()) board->Destroy(0);
    board_ = nullptr;
  }
  return MainWindow::HandleEvent(ev);
}

int RunGameWindow(const char* title, const char* file) {
  plat::TimeStamp("sounds");
  SoundTable& sounds = Sounds();
  sounds.SetOptions(&g_gameOptions);
  sounds.LoadSounds();
  sounds.StartSoundThread();
  sounds.PlayStartupSound();
  plat::TimeStamp("sounds-started");
  VString open(file);
  int code = RunMainWindow(title, [&open] { return new GameMainWindow(open); });
  sounds.EndSounds();
  snd::ShutdownOutput();
  return code;
}

namespace {

constexpr int kCmdGameOptions = 1008;
constexpr int kCmdOptions = 1106;
constexpr int kCmdAdvancedOptions = 1112;
constexpr int kCmdHideClock = 2526;
constexpr int kCmdRemoveActionBar = 2530;

// Program option bits read here, where the running program takes a new word.
constexpr uint32_t kOptTipsAtOnce = 0x10;
constexpr uint32_t kOptNoPictureCache = 0x400;
constexpr uint32_t kOptNoDirectPixels = kOptionNoDirectPixels;
// The defaults of new games.
constexpr uint32_t kOptNewHideBoxes = 0x80;
constexpr uint32_t kOptNewHideScore = 0x100;

}  // namespace

uint32_t GameMainWindow::NewGameOptions(uint32_t program_word) {
  uint32_t game = 0;
  if (program_word & kOptionNewCompetition) game |= kGameCompetition;
  if (program_word & kOptionNewAutoSave) game |= kGameAutoSave;
  if (program_word & kOptNewHideBoxes) game |= kGameBoxesHidden;
  if (program_word & kOptNewHideScore) game |= kGameScoreHidden;
  return game;
}

void GameMainWindow::TakeOptionWord(uint32_t stored_word) {
  ProgramOptions& options = TheOptions();
  options.word = stored_word;
  const unsigned long before = g_gameOptions;
  // NoThreads is a switch of the run, added to the player's word as at start.
  g_gameOptions = stored_word | (Settings().GetNumber("Main", "NoThreads") != 0
                                     ? static_cast<uint32_t>(kOptionNoThreads)
                                     : 0u);
  game_.puz.hooks.options = static_cast<uint32_t>(g_gameOptions);
  cBocadillo::SetTipsAtOnce((stored_word & kOptTipsAtOnce) != 0);
  game_.picture_cache = (stored_word & kOptNoPictureCache) == 0;
  const int click_release = options.click_release;
  WSPuz::click_release_mode = click_release >= 0 && click_release <= 2 ? click_release : 0;
  if (board_ != nullptr) board_->Signals().no_threads = (g_gameOptions & kOptionNoThreads) != 0;
  // The pieces are made again in the bitmaps the memory layer now makes.
  if ((before ^ g_gameOptions) & kOptNoDirectPixels) {
    SetDirectPixels((stored_word & kOptNoDirectPixels) == 0);
    if (game_.HasGame()) ShowUnlessCancelled(game_.RebuildGame());
  }
  if (aids_ != nullptr) {
    aids_->SetOptions(static_cast<uint32_t>(g_gameOptions));
    if (game_.HasGame() && board_ != nullptr) {
      // The bar shows the turning hint or goes, as the word now says.
      aids_->bar = WindowRefOf<QVAcBar>(
          BuildActionBar(board_, game_, static_cast<uint32_t>(g_gameOptions), aids_->bar));
      aids_->boxes.PlaceTabs();
    }
  }
  if (board_ != nullptr) {
    game_.puz.board.InvalidateAll();
    App::Get()->Wm().Invalidate(board_->Handle());
  }
}

bool GameMainWindow::OpenOptionsWindow() {
  auto sounds = [this](Window* over) {
    if (RunSoundWindow(over, Sounds(), &g_gameOptions)) game_.puz.hooks.options = g_gameOptions;
  };
  if (!RunOptionsWindow(this, TheOptions(), sounds)) return false;
  TakeOptionWord(TheOptions().word);
  return true;
}

bool GameMainWindow::OpenAdvancedWindow() {
  if (!RunAdvancedWindow(this, TheOptions(), [this] { return SystemReport(); })) return false;
  TakeOptionWord(TheOptions().word);
  return true;
}

bool GameMainWindow::OpenGameOptionsWindow() {
  const uint32_t before = game_.game_options;
  if (!RunGameOptionsWindow(this, &game_.game_options)) return false;
  const uint32_t changed = before ^ game_.game_options;
  if (game_.HasGame()) game_.puz.gs_flags |= GS_CHANGED;
  if ((changed & kGameBoxesHidden) && aids_ != nullptr) {
    aids_->boxes.HideCollapsed((game_.game_options & kGameBoxesHidden) != 0);
  }
  if (scores_ != nullptr && game_.HasGame()) scores_->GameOptionsChanged(before);
  // A game that now saves itself, or plays in competition, needs its name at once.
  if ((changed & game_.game_options & (kGameCompetition | kGameAutoSave)) && game_.HasGame()) {
    ShowUnlessCancelled(SaveNewGameIfAsked(this, game_));
  }
  return true;
}

std::string GameMainWindow::SystemReport() {
  wm::WindowSystem& ws = App::Get()->Wm();
  SystemReportFacts facts = GatherSystemFacts(ws.ScreenWidth(), ws.ScreenHeight());
  if (game_.HasGame() && game_.sheets) facts.mask_bpp = game_.sheets->Mask().IsMono() ? 1 : 32;
  std::string settings;
  {
    std::ifstream in(Settings().GetPath().c_str(), std::ios::binary);
    settings.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return SystemReportText(facts, ProgramByteSums("/proc/self/exe"), settings);
}

void GameMainWindow::WireOptionCommands() {
  PuzHooks& h = game_.puz.hooks;
  h.commands[kCmdOptions] = [this](intptr_t) { OpenOptionsWindow(); };
  h.commands[kCmdAdvancedOptions] = [this](intptr_t) { OpenAdvancedWindow(); };
  h.commands[kCmdGameOptions] = [this](intptr_t) { OpenGameOptionsWindow(); };
  // The clock and the action bar switched off from the board are stored at once.
  h.commands[kCmdHideClock] = [this](intptr_t) {
    TakeOptionWord(TheOptions().word | kOptHideClock);
    TheOptions().Save(Settings());
  };
  auto remove_bar = h.commands[kCmdRemoveActionBar];
  h.commands[kCmdRemoveActionBar] = [this, remove_bar](intptr_t arg) {
    if (remove_bar) remove_bar(arg);
    TheOptions().word |= kOptNoActionBar;
    TheOptions().Save(Settings());
    g_gameOptions |= kOptNoActionBar;
    game_.puz.hooks.options |= kOptNoActionBar;
    if (aids_ != nullptr) aids_->SetOptions(game_.puz.hooks.options);
  };
  cBocadillo::SetTipsAtOnce((TheOptions().word & kOptTipsAtOnce) != 0);
  game_.picture_cache = (TheOptions().word & kOptNoPictureCache) == 0;
}
