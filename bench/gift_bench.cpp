// Making a gift as its giver waits for it once the gift puzzle is written: the gift file built
// (the archive at the highest compression, the self-extractor in front) and the gift started
// once in its test mode, for the photograph of two wings. The gift file's size is a counter.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "framework/texts.h"
#include "gifts/giftbuilder.h"
#include "gifts/gifttest.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

namespace {

void BM_GiftMadeAndTested(benchmark::State& state) {
  const std::string picture = std::string(QV_SOURCE_DIR) + "/../shared/pictures/TwoWings.jpg";
  if (!FileExists(picture.c_str())) {
    state.SkipWithError("the shared pictures are missing");
    return;
  }
  if (StartTranslator("eng", "eng", "QV40").Failed()) {
    state.SkipWithError("no dictionary beside the benchmark");
    return;
  }
  long size = 0;
  for (auto _ : state) {
    gifts::GiftFolder folder;
    if (folder.Create().Failed()) {
      state.SkipWithError("no private folder");
      return;
    }
    std::vector<uint8_t> jpeg;
    std::unique_ptr<BmpMem> bmp;
    Status st = ReadWholeFile(picture.c_str(), jpeg);
    if (st.Ok())
      st = DecodeJpegFromMemory(&bmp, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr);
    PuzzleDescription d;
    const VString puzzle = folder.File("##qvgift.puz");
    d.path = puzzle;
    d.items.title = "Two wings";
    d.items.first[0] = 6;
    d.items.second[0] = 8;
    if (st.Ok()) st = WritePuzzle(d, *bmp, nullptr, nullptr, 1.0);
    VString gift;
    if (st.Ok())
      st = gifts::BuildGiftFile(gifts::InstalledSources(puzzle, nullptr), folder.Path(),
                                "Two wings", &gift);
    if (st.Failed()) {
      state.SkipWithError(st.Text().c_str());
      st.Take();
      return;
    }
    VString value;
    gifts::RunGiftTest(nullptr, gift, folder.Path(), &value);
    if (!gifts::GiftTestPassed(value)) {
      state.SkipWithError("the gift failed its test");
      return;
    }
    size = File(gift).Size();
  }
  state.counters["gift_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_GiftMadeAndTested)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
