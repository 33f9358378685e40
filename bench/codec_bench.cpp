// Decoding the largest picture players use at full, half and quarter scale, its smooth reduction
// to 1600 x 900, and the writer's encoding. bench/compare_tools.sh times the same work with
// other tools for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

// The JPEG library's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/stretch.h"
#include "puzzle/jpegcodec.h"

namespace {

const std::vector<uint8_t>& Elephants() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b;
    std::string path = std::string(QV_SOURCE_DIR) + "/../shared/pictures/Elephants_5640x3172.jpg";
    if (ReadWholeFile(path.c_str(), b).Take() != kOk) std::fprintf(stderr, "no %s\n", path.c_str());
    return b;
  }();
  return bytes;
}

std::unique_ptr<BmpMem> Decoded() {
  std::unique_ptr<BmpMem> picture;
  (void)DecodeJpegFromMemory(&picture, Elephants(), kJpegFullColour, 0, nullptr, nullptr, nullptr)
      .Take();
  return picture;
}

// Argument: the scale denominator (1, 2 or 4), reached through a box just under that size.
void BM_DecodeJpeg(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  JpegBox box{5640 / d - 1, 3172 / d - 1};
  for (auto _ : state) {
    std::unique_ptr<BmpMem> picture;
    Status st = DecodeJpegFromMemory(&picture, Elephants(), kJpegFullColour, 0, nullptr, nullptr,
                                     d > 1 ? &box : nullptr);
    if (st.Take() != kOk) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(picture);
  }
  state.SetLabel("1/" + std::to_string(d));
}
BENCHMARK(BM_DecodeJpeg)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library alone, decoding into a buffer of RGB rows as its own command-line decoder does: the
// floor under BM_DecodeJpeg, which adds the stream layer and the conversion into a bitmap.
void BM_LibraryDecode(benchmark::State& state) {
  const unsigned d = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, Elephants().data(), static_cast<unsigned long>(Elephants().size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = d;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    size_t stride = size_t{cinfo.output_width} * 3;
    std::vector<uint8_t> rgb(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = rgb.data() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(rgb);
  }
  state.SetLabel("1/" + std::to_string(d));
}
BENCHMARK(BM_LibraryDecode)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the fast integer transform the opener uses on deep screens.
void BM_DecodeJpegFastDct(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<BmpMem> picture;
    Status st = DecodeJpegFromMemory(&picture, Elephants(), kJpegFullColour, kJpegFastDct, nullptr,
                                     nullptr, nullptr);
    if (st.Take() != kOk) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_DecodeJpegFastDct)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmoothReduce(benchmark::State& state) {
  auto picture = Decoded();
  auto out = gfx::Surface::Create(1600, 900, 32);
  for (auto _ : state) {
    gfx::Stretch::Smooth(*picture->Surface(), picture->Surface()->Bounds(), 1600, 900,
                         {0, 0, 1600, 900}, out.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SmoothReduce)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reduction to 235 colours, as the writer does for the palette header.
void BM_JpegPalette(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<gfx::Pixel> palette;
    if (JpegPalette(Elephants(), &palette, nullptr).Take() != kOk) state.SkipWithError("failed");
    benchmark::DoNotOptimize(palette);
  }
}
BENCHMARK(BM_JpegPalette)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer's encoding of the whole picture: quality 85, optimised tables.
void BM_EncodeJpeg(benchmark::State& state) {
  auto picture = Decoded();
  for (auto _ : state) {
    std::vector<uint8_t> jpeg;
    Status st = EncodeJpegToMemory(*picture, nullptr, jpeg, 85, kJpegOptimise, nullptr);
    if (st.Take() != kOk) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(jpeg);
  }
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
