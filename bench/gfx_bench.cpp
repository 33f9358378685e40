// Block transfers of a full-HD area against memcpy of the same bytes, and the other paths the
// board repaints with.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "platform/gfx/dc.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::unique_ptr<gfx::Surface> Noise(int w, int h) {
  auto s = gfx::Surface::Create(w, h, 32);
  std::mt19937 rng(5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->Row32(y)[x] = rng() & 0xFFFFFF;
  return s;
}

void BM_Memcpy(benchmark::State& state) {
  auto a = Noise(kW, kH), b = Noise(kW, kH);
  const size_t bytes = size_t(kW) * kH * 4;
  for (auto _ : state) {
    std::memcpy(b->Data(), a->Data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_Blt(benchmark::State& state) {
  auto a = Noise(kW, kH), b = Noise(kW, kH);
  gfx::Dc src(a.get()), dst(b.get());
  const auto rop = static_cast<uint8_t>(state.range(0));
  dst.SetBrush(gfx::Brush::Checker());
  for (auto _ : state) {
    dst.Blt({0, 0, kW, kH}, src, {0, 0}, rop);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
// Copy, AND, XOR, the pattern copy, an image through the checker, and a code without a fast path.
BENCHMARK(BM_Blt)
    ->Arg(gfx::kRopSrcCopy)
    ->Arg(gfx::kRopSrcAnd)
    ->Arg(gfx::kRopSrcInvert)
    ->Arg(gfx::kRopPatCopy)
    ->Arg(gfx::kRopSrcWherePat)
    ->Arg(0x1D)
    ->Unit(benchmark::kMicrosecond);

// The board's clip is rarely one rectangle: the same copy through a clip of many boxes.
void BM_BltClipped(benchmark::State& state) {
  auto a = Noise(kW, kH), b = Noise(kW, kH);
  gfx::Dc src(a.get()), dst(b.get());
  gfx::Region clip = gfx::Region::Ellipse({0, 0, kW, kH});
  dst.SetClip(&clip);
  for (auto _ : state) {
    dst.Blt({0, 0, kW, kH}, src, {0, 0}, gfx::kRopSrcCopy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BltClipped)->Unit(benchmark::kMicrosecond);

void BM_StretchSmooth(benchmark::State& state) {
  auto a = Noise(kW, kH), b = Noise(1600, 900);
  gfx::Dc src(a.get()), dst(b.get());
  for (auto _ : state) {
    dst.StretchBlt({0, 0, 1600, 900}, src, {0, 0, kW, kH}, gfx::kRopSrcCopy,
                   gfx::StretchMode::kSmooth);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchSmooth)->Unit(benchmark::kMillisecond);

// A board repaint: 2,000 pieces of 60 x 60, each a mask (AND) and an image (OR) from sheets,
// through a clip of one damaged rectangle.
void BM_PieceBlits(benchmark::State& state) {
  auto board = Noise(kW, kH), sheet = Noise(1200, 600);
  gfx::Dc dst(board.get()), src(sheet.get());
  dst.IntersectClip({100, 100, 1800, 1000});
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) {
      const int x = (i * 37) % (kW - 60), y = (i * 53) % (kH - 60);
      const gfx::Pt from{(i % 20) * 60, (i / 20 % 10) * 60};
      dst.Blt(gfx::Box::Xywh(x, y, 60, 60), src, from, gfx::kRopSrcAnd);
      dst.Blt(gfx::Box::Xywh(x, y, 60, 60), src, from, gfx::kRopSrcPaint);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PieceBlits)->Unit(benchmark::kMillisecond);

// The largest picture players use, reduced to a play size.
void BM_StretchSmoothLarge(benchmark::State& state) {
  auto a = Noise(5640, 3172), b = Noise(1600, 900);
  gfx::Dc src(a.get()), dst(b.get());
  for (auto _ : state) {
    dst.StretchBlt({0, 0, 1600, 900}, src, {0, 0, 5640, 3172}, gfx::kRopSrcCopy,
                   gfx::StretchMode::kSmooth);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchSmoothLarge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
