// The cut alone (grid, rotations and side shapes, no sheets) for about 100, 1,000 and 5,000
// pieces in every style, at the two play sizes players meet most: a picture fitted to
// 1600 x 1000 and one fitted to 1920 x 1080. The grid is the one closest to square cells.

#include <benchmark/benchmark.h>

#include <cmath>

#include "cutting/cut.h"

namespace {

struct PlaySize {
  int w, h;
};
constexpr PlaySize kSizes[] = {{1600, 1000}, {1920, 1080}};

void BM_Cut(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  const int wanted = static_cast<int>(state.range(1));
  const PlaySize size = kSizes[state.range(2)];
  CutParams p;
  p.width = size.w;
  p.height = size.h;
  p.columns =
      static_cast<int>(std::lround(std::sqrt(wanted * static_cast<double>(size.w) / size.h)));
  p.rows = static_cast<int>(std::lround(static_cast<double>(wanted) / p.columns));
  p.style = style;
  p.seed = 20240601;
  CutResult cut;
  for (auto _ : state) {
    Status st = CutPieces(p, &cut);
    if (st.Failed()) {
      state.SkipWithError(st.Detail());
      st.Take();
      break;
    }
    benchmark::DoNotOptimize(cut.edges.data());
  }
  const double pieces = static_cast<double>(p.columns) * p.rows;
  state.counters["pieces"] = pieces;
  state.counters["shapes"] = static_cast<double>(cut.edges.size() / 2);
  state.counters["per_piece"] =
      benchmark::Counter(pieces * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(size.w) + "x" + std::to_string(size.h) + " " +
                 std::to_string(p.columns) + "x" + std::to_string(p.rows));
}

void CutArgs(benchmark::internal::Benchmark* b) {
  for (int size = 0; size < 2; size++) {
    for (int style = 0; style < kCutStyleCount; style++) {
      for (int pieces : {100, 1000, 5000}) b->Args({style, pieces, size});
    }
  }
  b->ArgNames({"style", "pieces", "size"});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Cut)->Apply(CutArgs);

}  // namespace

BENCHMARK_MAIN();
