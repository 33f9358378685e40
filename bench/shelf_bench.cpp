// The puzzle shelf: scanning a shelf of N puzzle files with a warm directory cache (every header
// from "dircache.tmp") and without one (every header read from its file), the shelf window
// opened until its first 15 thumbnails are painted, and the grid scrolled by one column, for
// shelves of 100, 500 and 2,000 files of several hundred kilobytes each.
//
// The files of a shelf are hard links of one real puzzle file made at set-up (so that 2,000 of
// them do not take a gigabyte of disk); each is opened and read under its own name.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "graphics/bmpmem.h"
#include "platform/backend/headless/headlessbackend.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"
#include "shelf/dircache.h"
#include "shelf/shelffiles.h"
#include "shelf/shelves.h"
#include "shelf/wdir.h"

namespace {

std::string Scratch() {
  static std::string dir = [] {
    std::string d = std::string(TempFolder(true).c_str()) + "/qv_shelf_bench";
    MakeFolders(d.c_str()).Take();
    return d;
  }();
  return dir;
}

// One puzzle file of the size players' files have: the shared ladybird photograph at full size,
// else the largest bundled sample.
std::string MasterPuzzle() {
  static std::string path = [] {
    const std::string p = Scratch() + "/master.puz";
    if (FileExists(p.c_str())) return p;
    std::vector<uint8_t> jpeg;
    const std::string photo = std::string(QV_SOURCE_DIR) + "/../shared/pictures/LadyBird.jpg";
    Status st = ReadWholeFile(photo.c_str(), jpeg);
    std::unique_ptr<BmpMem> picture;
    if (st.Ok())
      st = DecodeJpegFromMemory(&picture, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr);
    if (st.Failed()) {
      st.Take();
      File(std::string(QV_SOURCE_DIR).append("/data/samples/Nature/meadow.puz").c_str())
          .CopyTo(p.c_str())
          .Take();
      return p;
    }
    PuzzleDescription d;
    d.path = p.c_str();
    d.items.title = "Ladybird";
    const int16_t rows[] = {4, 6, 8, 12, 16}, columns[] = {6, 9, 12, 18, 24};
    for (int i = 0; i < 5; i++) d.items.first[i] = rows[i], d.items.second[i] = columns[i];
    WritePuzzle(d, *picture, nullptr, nullptr, 1.0).Take();
    return p;
  }();
  return path;
}

// A shelf folder of n puzzle files.
std::string Shelf(int n) {
  const std::string dir = Scratch() + "/shelf" + std::to_string(n);
  if (FileExists((dir + "/p" + std::to_string(n - 1) + ".puz").c_str())) return dir;
  MakeFolders(dir.c_str()).Take();
  const std::string master = MasterPuzzle();
  for (int i = 0; i < n; i++) {
    const std::string name = dir + "/p" + std::to_string(i) + ".puz";
    if (!FileExists(name.c_str()) && link(master.c_str(), name.c_str()) != 0) {
      File(master.c_str()).CopyTo(name.c_str()).Take();
    }
  }
  return dir;
}

int ScanOnce(const std::string& dir) {
  DirCache cache;
  cache.Open(dir.c_str(), false);
  int files = 0;
  for (DirList list(dir.c_str(), "*", DirList::kFiles); list.Next();) {
    if (!IsPuzzleFileName(list.Name())) continue;
    ShelfFile f;
    f.path = list.FullPath();
    ReadShelfFile(&cache, f).Take();
    files++;
  }
  cache.Close().Take();
  return files;
}

void BM_ScanWarmCache(benchmark::State& state) {
  const std::string dir = Shelf(static_cast<int>(state.range(0)));
  ScanOnce(dir);  // the cache file is written
  for (auto _ : state) benchmark::DoNotOptimize(ScanOnce(dir));
  state.SetLabel(std::to_string(state.range(0)) + " files");
}

void BM_ScanNoCache(benchmark::State& state) {
  const std::string dir = Shelf(static_cast<int>(state.range(0)));
  const std::string cache = dir + "/" + kDirCacheFile;
  for (auto _ : state) {
    state.PauseTiming();
    DeleteFile(cache.c_str()).Take();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ScanOnce(dir));
  }
  state.SetLabel(std::to_string(state.range(0)) + " files");
}

// The window on a 1920 x 1080 screen (3 rows of 5 thumbnails) with a shelf of n files.
struct ShelfScreen {
  explicit ShelfScreen(int n)
      : app(std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(1920, 1080))) {
    Settings().Open((Scratch() + "/Qvdl").c_str(), true);
    Settings().Set("Main", "DirPuzzles", Shelf(n).c_str());
    Settings().Set("Main", "Shelf", "");
    Settings().Set("Main", "Shelves", "1");
  }
  WDir* Open(bool threads = true) {
    auto* w = new WDir(nullptr, false, "", 1920);
    w->threads = threads;
    app.Wm().ShowWindow(w->Handle(), wm::Show::kShow);
    app.Wm().UpdateAll();
    app.Wm().FlushNow();
    return w;
  }
  void Close(WDir* w) {
    w->Destroy(0);
    wm::Msg m;
    while (app.Wm().PeekMessage(&m)) app.ProcessMessage(m);
  }
  App app;
};

// Threads: the thumbnails read side by side (1), or one after the other as the program does
// without threads (0).
void BM_OpenUntil15ThumbnailsPainted(benchmark::State& state) {
  ShelfScreen screen(static_cast<int>(state.range(0)));
  const bool threads = state.range(1) != 0;
  screen.Close(screen.Open());  // the cache file is written
  for (auto _ : state) {
    WDir* w = screen.Open(threads);
    state.PauseTiming();
    screen.Close(w);
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(state.range(0)) + " files" + (threads ? "" : ", no threads"));
}

void BM_ScrollOneColumn(benchmark::State& state) {
  ShelfScreen screen(static_cast<int>(state.range(0)));
  WDir* w = screen.Open();
  // Every thumbnail of the first screens read once, as a player scrolling back and forth has.
  for (int i = 0; i < 3; i++) {
    w->ScrollColumns(1);
    screen.app.Wm().UpdateAll();
  }
  w->ScrollColumns(-3);
  int step = 1;
  for (auto _ : state) {
    w->ScrollColumns(step);
    screen.app.Wm().UpdateAll();
    screen.app.Wm().FlushNow();
    step = -step;
  }
  screen.Close(w);
  state.SetLabel(std::to_string(state.range(0)) + " files");
}

}  // namespace

BENCHMARK(BM_ScanWarmCache)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanNoCache)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUntil15ThumbnailsPainted)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneColumn)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
