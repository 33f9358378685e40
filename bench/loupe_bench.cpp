// The loupe and the piece boxes on a 1920 x 1080 headless screen showing a board of the sample
// puzzle: one step of the loupe at five times (the screen read without it, magnified, the
// image replaced, the damage composed and presented), and opening a box that holds 1,000
// pieces (the window made, painted and presented).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/benchgame.h"
#include "engine/board/gamesession.h"
#include "engine/windows/boxes.h"
#include "engine/windows/loupe.h"
#include "engine/windows/wpuz.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/wm/windowsystem.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// A game of about pieces pieces shown on a board covering the headless screen.
struct Screen {
  std::unique_ptr<App> app;
  std::unique_ptr<GameSession> game;
  WPuz* board = nullptr;

  explicit Screen(int pieces) {
    app = std::make_unique<App>(
        std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(kW, kH)));
    game = NewBenchGame(pieces);
    if (!game) return;
    board = new WPuz(nullptr, *game);
    if (!board->Open(MakeRect(0, 0, kW, kH))) {
      board->Destroy(0);
      board = nullptr;
      return;
    }
    Settle();
  }
  ~Screen() {
    if (board != nullptr) board->Destroy(0);
    game.reset();
    app.reset();
  }
  void Settle() {
    wm::WindowSystem& ws = app->Wm();
    wm::Msg m;
    while (ws.PeekMessage(&m)) app->ProcessMessage(m);
    ws.UpdateAll();
    ws.FlushNow();
  }
};

void BM_LoupeStep(benchmark::State& state) {
  Screen screen(1000);
  if (screen.board == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  wm::WindowSystem& ws = screen.app->Wm();
  Loupe loupe(ws);
  loupe.SetSize(static_cast<int>(state.range(0)));
  loupe.SetZoom(5);
  if (!loupe.ShowLoupe(kW / 2, kH / 2)) {
    state.SkipWithError("no loupe");
    return;
  }
  ws.FlushNow();
  int i = 0;
  for (auto _ : state) {
    // One pixel at a time, as the mouse moves, back and forth over the board.
    const int dx = (i / 200) % 2 == 0 ? i % 200 : 200 - i % 200;
    i++;
    loupe.MoveLoupe(kW / 2 - 100 + dx, kH / 2);
    ws.FlushNow();
  }
  state.counters["size"] = loupe.Size();
}
BENCHMARK(BM_LoupeStep)->Arg(280)->Arg(160)->Unit(benchmark::kMicrosecond);

void BM_OpenBox(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)) + 100);
  if (screen.board == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  GameSession& game = *screen.game;
  Puz& puz = game.puz;
  Boxes boxes(game, nullptr);
  boxes.options = Boxes::kNoBoxAnimationBit;
  boxes.main_board = screen.board;
  boxes.CreateWindows();
  // The box holds the wanted number of pieces spread over its client area.
  const Rect client = boxes.OpenClient(0);
  const int wanted = std::min(puz.Count(), static_cast<int>(state.range(0)));
  for (int n = 0; n < wanted; n++) {
    SPuz& p = puz.Piece(n);
    puz.MoveToWindow(p, 0, false);
    puz.MovePiece(p, (n * 37) % std::max(1, client.w - p.board_cell.w),
                  (n * 23) % std::max(1, client.h - p.board_cell.h), 0);
  }
  screen.Settle();
  for (auto _ : state) {
    boxes.OpenBox(0);
    screen.Settle();
    state.PauseTiming();
    boxes.CollapseBox(0);
    screen.Settle();
    state.ResumeTiming();
  }
  state.counters["pieces in box"] = puz.Boxes()[0]->piece_count;
}
BENCHMARK(BM_OpenBox)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
