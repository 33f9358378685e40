// Making a puzzle from the player's picture: from the picture file to the editor shown on the
// screen (reading, the view at the editor zoom, the background and the panel painted), and the
// writing of the new puzzle file, for a common photograph and the largest picture players use.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/making/wedpuz.h"
#include "engine/render/background.h"
#include "foundation/file.h"
#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "puzzle/makepuzzle.h"

namespace {

std::string Picture(const char* name) {
  return std::string(QV_SOURCE_DIR) + "/../shared/pictures/" + name;
}

std::string Scratch() {
  static std::string dir = [] {
    std::string d = std::string(TempFolder(true).c_str()) + "/qv_make_bench";
    MakeFolders(d.c_str()).Take();
    return d;
  }();
  return dir;
}

// The editor opened on the picture and painted on a 1024 x 768 screen.
void BM_PictureToEditorShown(benchmark::State& state, const char* name) {
  const std::string path = Picture(name);
  if (!FileExists(path.c_str())) {
    state.SkipWithError("the shared pictures are missing");
    return;
  }
  App app(std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(1024, 768)));
  Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
  for (auto _ : state) {
    MakerHooks hooks;
    hooks.shelf_folder = Scratch().c_str();
    WEdPuz* editor = MakePuzzle(nullptr, path.c_str(), nullptr, hooks);
    if (editor == nullptr) {
      state.SkipWithError("the editor did not open");
      return;
    }
    app.Wm().UpdateAll();
    app.Wm().FlushNow();
    state.PauseTiming();
    editor->Destroy(0);
    wm::Msg m;
    while (app.Wm().PeekMessage(&m)) app.ProcessMessage(m);
    state.ResumeTiming();
  }
}

// The new puzzle written: the screen's worth at 100 %, or the whole picture fitted to the
// screen (the zoom that makes it 1024 wide).
void BM_FinishPuzzle(benchmark::State& state, const char* name, bool whole) {
  const std::string path = Picture(name);
  std::unique_ptr<BmpMem> picture;
  if (LoadMakePicture(path.c_str(), &picture).Failed()) {
    state.SkipWithError("the shared pictures are missing");
    return;
  }
  FinishRequest r;
  r.title = "Bench";
  r.path = (Scratch() + "/bench.QvdlPuzzle").c_str();
  r.levels = {{6, 8}, {12, 16}, {20, 30}};
  r.texture = "tex_0.jpg";
  const double zoom = whole ? 1024.0 / picture->Width() : 1.0;
  const MakeGeometry g = SourceAndOutput(picture->Width(), picture->Height(), zoom, nullptr,
                                         whole ? 1 << 14 : 1024, whole ? 1 << 14 : 768);
  r.source = g.source;
  r.scale = zoom;
  for (auto _ : state) {
    Status st = WriteMadePuzzle(r, *picture);
    if (st.Failed()) {
      state.SkipWithError(st.Text().c_str());
      st.Take();
      return;
    }
  }
  state.counters["source_px"] = static_cast<double>(g.source.w) * g.source.h;
}

BENCHMARK_CAPTURE(BM_PictureToEditorShown, LadyBird, "LadyBird.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PictureToEditorShown, Elephants, "Elephants_5640x3172.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinishPuzzle, LadyBirdScreen, "LadyBird.jpg", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinishPuzzle, LadyBirdWhole, "LadyBird.jpg", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinishPuzzle, ElephantsScreen, "Elephants_5640x3172.jpg", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinishPuzzle, ElephantsWhole, "Elephants_5640x3172.jpg", true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
