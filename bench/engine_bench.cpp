// The play engine on real games of the sample puzzle on a 1920 x 1080 board: opening a puzzle
// end to end (read, decode, fit, cut, sheets, preview, scatter), the drop of a large group with
// its join test, and saving and restoring a game (the restore cuts the puzzle again). A drag
// step of a group is measured with its window and moving image in board_bench (BM_DragStep).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/benchgame.h"
#include "engine/board/gamesession.h"
#include "foundation/file.h"

namespace {

// Joins every side except those of the last piece, and lays the group out exactly.
void JoinAllButLast(GameSession& game) {
  Puz& puz = game.puz;
  const int last = puz.Count() - 1;
  for (SPuz& p : puz.Pieces()) {
    if (p.number == last) continue;
    for (int s = 0; s < 4; s++) {
      if (p.neighbour[s] >= 0 && p.neighbour[s] != last) p.joined |= static_cast<uint8_t>(1 << s);
    }
  }
  puz.MovePiece(puz.Piece(0), 10, 10, 0);
  game.moves.AlignGroup(puz.Piece(0), nullptr, false);
  puz.MovePiece(puz.Piece(last), 1800, 1000, 0);
}

void BM_OpenPuzzle(benchmark::State& state) {
  for (auto _ : state) {
    auto game = NewBenchGame(static_cast<int>(state.range(0)));
    if (!game) {
      state.SkipWithError("open failed");
      return;
    }
    state.counters["pieces"] = game->puz.Count();
  }
  state.SetLabel("ladybird.puz, custom size, 1920 x 1080");
}
BENCHMARK(BM_OpenPuzzle)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DropGroupWithJoinTest(benchmark::State& state) {
  auto game = NewBenchGame(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("open failed");
  JoinAllButLast(*game);
  SPuz& p = game->puz.Piece(0);
  int step = 0;
  for (auto _ : state) {
    if (!game->moves.Pick(p)) return state.SkipWithError("pick failed");
    game->moves.Grab(kMainBoard, 20, 20);
    game->moves.DragTo(kMainBoard, 22 + (step & 1), 20);
    game->moves.DropPicked(kMainBoard, 22 + (step & 1), 20);
    step++;
  }
  state.counters["group"] = game->puz.Count() - 1;
}
BENCHMARK(BM_DropGroupWithJoinTest)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SaveGame(benchmark::State& state) {
  auto game = NewBenchGame(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("open failed");
  const std::string path = std::string(TempFolder(true)) + "/qv_engine_bench.QvdlSave";
  for (auto _ : state) {
    Status st = game->SaveGame(path.c_str());
    if (st.Failed()) return state.SkipWithError("save failed");
  }
  (void)DeleteFile(path.c_str()).Take();
  state.counters["pieces"] = game->puz.Count();
}
BENCHMARK(BM_SaveGame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RestoreGame(benchmark::State& state) {
  auto game = NewBenchGame(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("open failed");
  // The saved game lies beside a copy of the puzzle, where a restore looks for it.
  const std::string dir = std::string(TempFolder(true)) + "/qv_engine_bench";
  (void)MakeFolder(dir.c_str()).Take();
  const std::string puzzle = dir + "/ladybird.puz";
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(kBenchSample.c_str(), bytes).Failed() ||
      WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Failed()) {
    return state.SkipWithError("copy failed");
  }
  const std::string path = dir + "/game.QvdlSave";
  if (game->SaveGame(path.c_str()).Failed()) return state.SkipWithError("save failed");
  GameSession back;
  back.screen_width = back.client_width = 1920;
  back.screen_height = back.client_height = 1080;
  for (auto _ : state) {
    Status st = back.LoadGame(path.c_str());
    if (st.Failed()) return state.SkipWithError("restore failed");
  }
  (void)DeleteFile(path.c_str()).Take();
  (void)DeleteFile(puzzle.c_str()).Take();
  (void)RemoveFolder(dir.c_str()).Take();
  state.counters["pieces"] = back.puz.Count();
}
BENCHMARK(BM_RestoreGame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
