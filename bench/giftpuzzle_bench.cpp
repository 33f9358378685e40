// Making a gift puzzle: the gift's picture (the part of the photograph the editor shows, with
// the sender's text drawn into it) and the writing of "##qvgift.puz", as the gift panel does
// when the player sends a gift, for the photograph of the gift's usual size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/file.h"
#include "gifts/giftlink.h"
#include "gifts/giftpuzzle.h"
#include "graphics/rectgeom.h"
#include "puzzle/makepuzzle.h"

namespace {

std::string Picture(const char* name) {
  return std::string(QV_SOURCE_DIR) + "/../shared/pictures/" + name;
}

std::string Scratch() {
  static std::string dir = [] {
    std::string d = std::string(TempFolder(true).c_str()) + "/qv_gift_bench";
    MakeFolders(d.c_str()).Take();
    return d;
  }();
  return dir;
}

// The gift written from the picture as the editor opens it on a 1024 x 768 screen (fitted).
void BM_WriteGiftPuzzle(benchmark::State& state, const char* name) {
  std::unique_ptr<BmpMem> picture;
  if (LoadMakePicture(Picture(name).c_str(), &picture).Failed()) {
    state.SkipWithError("the shared pictures are missing");
    return;
  }
  const ZoomRange range = EditorZoomRange(picture->Width(), picture->Height(), 1024, 768);
  const int percent = FittingZoomPercent(picture->Width(), picture->Height(), 1024, 768, range);
  const MakeGeometry g =
      SourceAndOutput(picture->Width(), picture->Height(), percent / 100.0, nullptr, 1024, 768);
  gifts::GiftPuzzleRequest r;
  r.title = "Two wings";
  r.puzzle_root = Scratch().c_str();
  r.level = {5, 7};
  r.cut_style = 1;
  r.texture = "tex_0.jpg";
  r.messages = {"Dear Ana, here is a puzzle for you.", "Well done!"};
  r.link = gifts::CheckGiftLink("www.example.org/ana").link;
  r.link_box = MakeRect(100, g.out_h - 60, 300, 40);
  r.text.text = "Happy birthday, Ana!";
  r.text.box = MakeRect(20, 20, 300, 40);
  r.source = g.source;
  r.out_w = g.out_w;
  r.out_h = g.out_h;
  for (auto _ : state) {
    VString path;
    Status st = gifts::WriteGiftPuzzle(r, *picture, &path);
    if (st.Failed()) {
      state.SkipWithError(st.Text().c_str());
      st.Take();
      return;
    }
  }
  state.counters["out_px"] = static_cast<double>(g.out_w) * g.out_h;
}

BENCHMARK_CAPTURE(BM_WriteGiftPuzzle, TwoWings, "TwoWings.jpg")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
