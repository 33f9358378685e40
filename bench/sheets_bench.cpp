// The cut together with both sheets (slots, masks, images from the picture, bevels): what a
// player waits for each time a puzzle opens. About 100, 1,000 and 5,000 pieces in every style,
// on LadyBird.jpg fitted to 1600 x 1000 and Elephants_5640x3172.jpg fitted to 1920 x 1080.
// The counters give each sheet's memory per picture pixel. Large blocks always come fresh from
// the system here (see main), so every iteration pays for first touching the sheets' memory,
// as the first opening of a puzzle does.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "graphics/bmpmem.h"
#include "graphics/dc.h"
#include "puzzle/jpegcodec.h"

namespace {

struct Picture {
  const char* file;
  int fit_w, fit_h;
};
constexpr Picture kPictures[] = {{"LadyBird.jpg", 1600, 1000},
                                 {"Elephants_5640x3172.jpg", 1920, 1080}};

// The picture at play size, decoded once per run.
const BmpMem* Fitted(int which) {
  static std::unique_ptr<BmpMem> cache[2];
  if (cache[which]) return cache[which].get();
  const Picture& pic = kPictures[which];
  const std::string path = std::string(QV_SOURCE_DIR) + "/../shared/pictures/" + pic.file;
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
    std::fclose(f);
  }
  std::unique_ptr<BmpMem> raw;
  JpegBox box{pic.fit_w, pic.fit_h};
  Status st = DecodeJpegFromMemory(&raw, bytes, kJpegFullColour, 0, nullptr, nullptr, &box);
  if (st.Failed() || !raw) {
    st.Take();
    return nullptr;
  }
  const double scale = std::min(static_cast<double>(pic.fit_w) / raw->Width(),
                                static_cast<double>(pic.fit_h) / raw->Height());
  const int w = static_cast<int>(raw->Width() * scale + 0.5);
  const int h = static_cast<int>(raw->Height() * scale + 0.5);
  cache[which] = std::make_unique<BmpMem>(nullptr, w, h);
  DC dc(*cache[which]);
  dc.StretchBlit(
      Rect{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)}, *raw,
      Rect{0, 0, static_cast<int16_t>(raw->Width()), static_cast<int16_t>(raw->Height())}, true);
  return cache[which].get();
}

void BM_CutAndSheets(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  const int wanted = static_cast<int>(state.range(1));
  const BmpMem* picture = Fitted(static_cast<int>(state.range(2)));
  if (picture == nullptr) {
    state.SkipWithError("picture not readable");
    return;
  }
  CutParams p;
  p.width = picture->Width();
  p.height = picture->Height();
  p.columns =
      static_cast<int>(std::lround(std::sqrt(wanted * static_cast<double>(p.width) / p.height)));
  p.rows = static_cast<int>(std::lround(static_cast<double>(wanted) / p.columns));
  p.style = style;
  p.seed = 20240601;
  CutResult cut;
  double image_bytes = 0, mask_bytes = 0;
  for (auto _ : state) {
    Status st = CutPieces(p, &cut);
    PieceSheets sheets;
    if (st.Ok()) st = sheets.Build(cut, picture, false, kBevelTinted, true);
    if (st.Failed()) {
      state.SkipWithError(st.Detail());
      st.Take();
      break;
    }
    image_bytes = static_cast<double>(sheets.Image().Stride()) * sheets.Height();
    mask_bytes = static_cast<double>(sheets.Mask().Stride()) * sheets.Height();
    benchmark::DoNotOptimize(sheets.Image().Row32(0));
  }
  const double pieces = static_cast<double>(p.columns) * p.rows;
  const double picture_pixels = static_cast<double>(p.width) * p.height;
  // What packing alone could reach with 4-byte pixels: every piece in a slot of its own outline
  // (pieces that never turn), and in the square that holds it in every rotation (pieces that
  // turn in place). Pieces tile the picture, so their pixels alone are 4 bytes a picture pixel.
  double outline_area = 0, square_area = 0;
  for (const CutPiece& piece : cut.pieces) {
    const double w = piece.outline.w, h = piece.outline.h;
    outline_area += w * h;
    square_area += std::max(w, h) * std::max(w, h);
  }
  state.counters["outline_B/px"] = 4 * outline_area / picture_pixels;
  state.counters["square_B/px"] = 4 * square_area / picture_pixels;
  state.counters["pieces"] = pieces;
  state.counters["image_B/px"] = image_bytes / picture_pixels;
  state.counters["mask_B/px"] = mask_bytes / picture_pixels;
  state.counters["sheets_MB"] = (image_bytes + mask_bytes) / 1e6;
  state.counters["per_piece"] =
      benchmark::Counter(pieces * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(kPictures[state.range(2)].file) + " " + std::to_string(p.width) + "x" +
                 std::to_string(p.height) + " " + std::to_string(p.columns) + "x" +
                 std::to_string(p.rows));
}

void SheetArgs(benchmark::internal::Benchmark* b) {
  for (int picture = 0; picture < 2; picture++) {
    for (int style = 0; style < kCutStyleCount; style++) {
      for (int pieces : {100, 1000, 5000}) b->Args({style, pieces, picture});
    }
  }
  b->ArgNames({"style", "pieces", "picture"});
  b->Unit(benchmark::kMillisecond);
}

// Growth with the piece count: classic pieces on LadyBird.jpg, from 100 to 20,000.
void GrowthArgs(benchmark::internal::Benchmark* b) {
  for (int pieces : {100, 250, 500, 1000, 2000, 5000, 10000, 20000}) {
    b->Args({kCutClassic, pieces, 0});
  }
  b->ArgNames({"style", "pieces", "picture"});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CutAndSheets)->Apply(SheetArgs);
BENCHMARK(BM_CutAndSheets)->Name("BM_Growth")->Apply(GrowthArgs);

}  // namespace

int main(int argc, char** argv) {
  // A fixed threshold: every block of 128 KB or more is mapped afresh and given back when freed,
  // instead of being kept warm for the next iteration.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
