// Board painting on real games of the sample puzzle on a 1920 x 1080 board: repainting a
// 300 x 300 damaged area over boards of 1,000 and 5,000 scattered pieces, a full repaint, and
// one drag step of a picked group (the image moved, the damaged area recomposed and presented)
// through the window system's sprite layer on the headless back end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/benchgame.h"
#include "engine/board/gamesession.h"
#include "engine/render/boardpaint.h"
#include "engine/render/screensignals.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/wm/windowsystem.h"

namespace {

// Games are opened once per size: opening is the engine benchmark's business.
GameSession* Game(int pieces) {
  static std::unique_ptr<GameSession> games[2];
  const int i = pieces > 1000 ? 1 : 0;
  if (!games[i]) games[i] = NewBenchGame(pieces);
  return games[i].get();
}

void BM_RepaintArea(benchmark::State& state) {
  GameSession* game = Game(static_cast<int>(state.range(0)));
  if (game == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  auto surface = gfx::Surface::Create(1920, 1080, 32);
  BoardPaint paint(game->puz, game->sheets.get());
  const int side = static_cast<int>(state.range(1));
  int i = 0, drawn = 0;
  for (auto _ : state) {
    // Walk the area over the board so that crowded and empty parts both count.
    const int x = (i * 331) % std::max(1, 1920 - side), y = (i * 197) % std::max(1, 1080 - side);
    i++;
    gfx::Dc dc(surface.get());
    paint.PaintBoard(kMainBoard, dc, MakeRect(x, y, side, side));
    drawn += paint.drawn;
    benchmark::DoNotOptimize(surface->Data());
  }
  state.counters["pieces"] = game->puz.Count();
  state.counters["drawn/paint"] = static_cast<double>(drawn) / std::max(1, i);
}
BENCHMARK(BM_RepaintArea)
    ->Args({1000, 300})
    ->Args({5000, 300})
    ->Args({5000, 1920})
    ->Unit(benchmark::kMicrosecond);

// A drag step on a board window of the window system: the picked group's image moves by a few
// pixels, the compositor recomposes the old and new place and presents them.
void BM_DragStep(benchmark::State& state) {
  GameSession* game = Game(static_cast<int>(state.range(0)));
  if (game == nullptr) {
    state.SkipWithError("open failed");
    return;
  }
  const int group_size = static_cast<int>(state.range(1));
  Puz& puz = game->puz;
  // The group is a block of whole rows and columns at the top left, joined inside.
  const int cols = game->columns;
  const int bw = std::min(cols, group_size >= 400 ? 40 : group_size >= 100 ? 10 : group_size);
  const int bh = (group_size + bw - 1) / bw;
  auto in_block = [&](int n) { return n >= 0 && n % cols < bw && n / cols < bh; };
  for (SPuz& p : puz.Pieces()) {
    p.joined = 0;
    if (!in_block(p.number)) continue;
    for (int s = 0; s < 4; s++) {
      if (in_block(p.neighbour[s])) p.joined |= static_cast<uint8_t>(1 << s);
    }
  }
  auto backend = std::make_unique<wm::HeadlessBackend>(1920, 1080);
  App app(std::make_unique<wm::WindowSystem>(std::move(backend)));
  wm::WindowSystem& ws = app.Wm();
  wm::CreateParams params;
  params.rect = gfx::Box::Xywh(0, 0, 1920, 1080);
  params.style = wm::kStyleVisible | wm::kStyleNoBackground;
  BoardPaint paint(puz, game->sheets.get());
  params.proc = [&](wm::Msg& m) {
    if (m.kind != wm::MsgKind::kPaint) return false;
    paint.PaintBoard(kMainBoard, *m.dc, MakeRect(m.box.l, m.box.t, m.box.Width(), m.box.Height()));
    return true;
  };
  const wm::WinId win = ws.Create(params);
  puz.Board().handle = win;
  puz.Board().client = MakeRect(0, 0, 1920, 1080);
  ScreenSignals signals(*game, ws);
  game->moves.SetSignals(&signals);
  puz.MovePiece(puz.Piece(0), 200, 150, 0);
  game->moves.AlignGroup(puz.Piece(0), nullptr, false);
  ws.UpdateAll();
  ws.Flush();
  SPuz& p = puz.Piece(0);
  if (!game->moves.Pick(p)) {
    state.SkipWithError("pick failed");
    return;
  }
  ws.UpdateAll();
  ws.Flush();
  const int x0 = p.board_cell.x + 5, y0 = p.board_cell.y + 5;
  game->moves.Grab(kMainBoard, x0, y0);
  int step = 0;
  for (auto _ : state) {
    step++;
    const int d = (step % 40) < 20 ? step % 20 : 20 - step % 20;
    game->moves.DragTo(kMainBoard, x0 + 3 * d, y0 + 2 * d);
    ws.UpdateAll();
    ws.Flush();
  }
  state.counters["group"] = puz.DragGroup() ? puz.DragGroup()->Count() : 1;
  game->moves.DropPicked(kMainBoard, x0, y0);
  game->moves.SetSignals(nullptr);
  puz.Board().handle = wm::kNoWindow;
  ws.Destroy(win);
}
BENCHMARK(BM_DragStep)
    ->Args({1000, 1})
    ->Args({1000, 300})
    ->Args({5000, 1})
    ->Args({5000, 100})
    ->Args({5000, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
