// The open a player waits for, on the headless back end: the main window of the game with its
// board (1920 x 1080 screen) opens a puzzle with the load dialog's choices already made (read,
// decode, fit, cut, sheets, preview, scatter, the aids shown) and the board is painted and
// presented once. The sample puzzle over 500 to 10,000 pieces shows how the open grows with
// the piece count; the elephants photograph (5640 x 3172) is the largest picture players use.
// Each open replaces the game before it, as opening another puzzle does.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/gamewindow.h"
#include "bench/support/benchgame.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "graphics/bmpmem.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/wm/windowsystem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

namespace {

const std::string& Folder() {
  static const std::string dir = std::string(TempFolder(true).c_str()) + "/qv_window_open_bench";
  return dir;
}

// The elephants puzzle, written once per run; empty when it cannot be made.
const std::string& ElephantsPuzzle() {
  static const std::string path = WriteElephantsPuzzle(Folder());
  return path;
}

// A copy of the sample puzzle in the run's folder, as a player's puzzle lies on a shelf: opening
// it writes the picture cache into the copy, never into the source tree's sample.
const std::string& SamplePuzzle() {
  static const std::string path = [] {
    (void)MakeFolder(Folder().c_str()).Take();
    const std::string copy = Folder() + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(kBenchSample.c_str(), bytes).Failed() ||
        WriteFileAtomic(copy.c_str(), bytes.data(), static_cast<long>(bytes.size())).Failed()) {
      return std::string();
    }
    return copy;
  }();
  return path;
}

// The program's main window on a headless screen of 1920 x 1080, made once.
GameMainWindow* MainWindow() {
  static GameMainWindow* main = [] {
    (void)MakeFolder(Folder().c_str()).Take();
    setenv("QVDL_HOME", Folder().c_str(), 1);
    (void)Path::ResolveUserFolder(nullptr).Take();
    Settings().Open("Qvdl", false);
    static App app(
        std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(1920, 1080)));
    auto* w = new GameMainWindow("");
    if (!w->Open("Quorvandil")) return static_cast<GameMainWindow*>(nullptr);
    app.Wm().UpdateAll();
    app.Wm().FlushNow();
    return w;
  }();
  return main;
}

void OpenOnBoard(benchmark::State& state, const std::string& puzzle, double zoom,
                 const char* label) {
  GameMainWindow* main = MainWindow();
  if (main == nullptr || puzzle.empty()) return state.SkipWithError("no main window or puzzle");
  wm::WindowSystem& ws = App::Get()->Wm();
  const std::string count = std::to_string(state.range(0));
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = -1;
  r.custom = count.c_str();
  r.options = OpenOptions(kCutClassic, true);
  r.zoom = zoom;
  for (auto _ : state) {
    if (!main->OpenChosen(puzzle.c_str(), r)) return state.SkipWithError("open failed");
    ws.UpdateAll();
    ws.FlushNow();
  }
  state.counters["pieces"] = main->Game().puz.Count();
  state.SetLabel(label);
}

// Arguments: pieces, zoom in percent. 10,000 pieces need the largest picture the board takes
// (at 100 % they would be smaller than the smallest piece size).
void BM_OpenSampleOnBoard(benchmark::State& state) {
  OpenOnBoard(state, SamplePuzzle(), static_cast<double>(state.range(1)) / 100,
              "ladybird.puz, custom size, 1920 x 1080");
}
BENCHMARK(BM_OpenSampleOnBoard)
    ->Args({500, 100})
    ->Args({1000, 100})
    ->Args({2000, 100})
    ->Args({5000, 100})
    ->Args({5000, 140})
    ->Args({10000, 140})
    ->Unit(benchmark::kMillisecond);

void BM_OpenElephantsOnBoard(benchmark::State& state) {
  OpenOnBoard(state, ElephantsPuzzle(), 1.0, "elephants 5640 x 3172, custom size, 1920 x 1080");
}
BENCHMARK(BM_OpenElephantsOnBoard)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The puzzle and the user folder go with the run.
  (void)DeleteFile((Folder() + "/elephants.puz").c_str()).Take();
  (void)DeleteFile((Folder() + "/ladybird.puz").c_str()).Take();
  (void)DeleteFile((Folder() + "/Qvdl.ini").c_str()).Take();
  (void)RemoveFolder(Folder().c_str()).Take();
  return 0;
}
