#include "app/gamewindow.h"

#include <cstring>

#include "app/startup.h"
#include "engine/sounds.h"
#include "engine/wpuz.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/sound/soundplayer.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/savedgame.h"

GameMainWindow::GameMainWindow(const char* file) : file_(file) {}

bool GameMainWindow::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "GameMainWindow")) return true;
  return !exact && MainWindow::IsA(name, false);
}

void GameMainWindow::Opened() {
  background_.LoadBackground("puzz", false);
  if (!file_.IsBlank()) OpenFile(file_);
}

void GameMainWindow::OpenFile(const char* file) {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box client = ws.ClientRect(Handle());
  game_.screen_width = ws.ScreenWidth();
  game_.screen_height = ws.ScreenHeight();
  game_.client_width = client.Width();
  game_.client_height = client.Height();
  Status st;
  if (IsSavedGamePath(file)) {
    st = game_.LoadGame(file);
  } else {
    // Until the load dialog asks, the puzzle opens at the level and cut style chosen last.
    PuzzleHeader header;
    st = ReadPuzzleHeader(file, header);
    if (st.Ok()) {
      const LoadChoice choice = ReadLoadChoice(header.DefinedLevels());
      OpenRequest request;
      request.path = file;
      request.level = choice.level;
      request.options = OpenOptions(choice.style, choice.no_rotation);
      st = game_.OpenPuzzle(request);
    }
  }
  if (st.Failed()) {
    st.Show();
    return;
  }
  background_.ApplyPuzzle(game_.items.background, game_.items.texture);
  board_ = ShowBoard(this, game_);
  if (board_ == nullptr) return;
  board_->Painter().SetBackground([this](gfx::Dc& dc, int, const Rect& client, const Rect& clip) {
    background_.PaintWindow(dc, client, clip);
  });
  ScreenSignals& signals = board_->Signals();
  signals.play_sound = [](const char* name) { Sounds().PlaySound(name); };
  signals.no_threads = (g_gameOptions & kOptionNoThreads) != 0;
  if (!game_.Title().IsEmpty()) ws.SetTitle(Handle(), game_.Title().c_str());
  game_.stats.ResumeAll();
}

intptr_t GameMainWindow::HandleEvent(Event& ev) {
  if (ev.code == EV_SIZE && board_ != nullptr) {
    auto& size = static_cast<SizeEvent&>(ev);
    if (size.type != 1) board_->SetRect(MakeRect(0, 0, size.width, size.height));
  }
  if (ev.code == EV_DESTROYING) board_ = nullptr;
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
