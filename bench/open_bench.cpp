// Opening the largest puzzles players make end to end (read, decode, fit, cut, sheets, preview,
// scatter) on a 1920 x 1080 board, and saving and restoring such a game: a puzzle made at
// set-up from the 5640 x 3172 elephants photograph with the program's own puzzle writer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/benchgame.h"
#include "engine/board/gamesession.h"
#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

namespace {

const std::string& Folder() {
  static const std::string dir = std::string(TempFolder(true).c_str()) + "/qv_open_bench";
  return dir;
}

// The elephants puzzle, written once per run; empty when it cannot be made.
const std::string& ElephantsPuzzle() {
  static const std::string path = WriteElephantsPuzzle(Folder());
  return path;
}

std::unique_ptr<GameSession> NewGame() {
  auto game = std::make_unique<GameSession>();
  game->screen_width = game->client_width = 1920;
  game->screen_height = game->client_height = 1080;
  return game;
}

std::unique_ptr<GameSession> OpenElephants(int pieces) {
  return NewBenchGame(pieces, ElephantsPuzzle());
}

void BM_OpenElephants(benchmark::State& state) {
  if (ElephantsPuzzle().empty()) return state.SkipWithError("no puzzle");
  for (auto _ : state) {
    auto game = OpenElephants(static_cast<int>(state.range(0)));
    if (!game) return state.SkipWithError("open failed");
    state.counters["pieces"] = game->puz.Count();
  }
  state.SetLabel("elephants 5640 x 3172, custom size, 1920 x 1080");
}
BENCHMARK(BM_OpenElephants)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SaveElephants(benchmark::State& state) {
  if (ElephantsPuzzle().empty()) return state.SkipWithError("no puzzle");
  auto game = OpenElephants(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("open failed");
  const std::string path = Folder() + "/save.QvdlSave";
  for (auto _ : state) {
    if (game->SaveGame(path.c_str()).Failed()) return state.SkipWithError("save failed");
  }
  state.counters["pieces"] = game->puz.Count();
}
BENCHMARK(BM_SaveElephants)->Arg(5000)->Unit(benchmark::kMillisecond);

// The restore reads the saved game, decodes and fits the picture again and cuts it again.
void BM_RestoreElephants(benchmark::State& state) {
  if (ElephantsPuzzle().empty()) return state.SkipWithError("no puzzle");
  auto game = OpenElephants(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("open failed");
  const std::string path = Folder() + "/restore.QvdlSave";
  if (game->SaveGame(path.c_str()).Failed()) return state.SkipWithError("save failed");
  auto back = NewGame();
  for (auto _ : state) {
    if (back->LoadGame(path.c_str()).Failed()) return state.SkipWithError("restore failed");
  }
  state.counters["pieces"] = back->puz.Count();
}
BENCHMARK(BM_RestoreElephants)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The puzzle and the saved games go with the run.
  for (const char* name : {"elephants.puz", "save.QvdlSave", "restore.QvdlSave"}) {
    (void)DeleteFile((Folder() + "/" + name).c_str()).Take();
  }
  (void)RemoveFolder(Folder().c_str()).Take();
  return 0;
}
