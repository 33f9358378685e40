// Printing, as the player waits for it: the preview of one page of piece sheets, every page of
// the sheets printed at 300 dpi into a PDF file, and the memory a print takes on top of the
// game's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/support/benchgame.h"
#include "graphics/printdevice.h"
#include "graphics/printjob.h"
#include "options/printrender.h"

namespace {

// The resident memory now and the peak since the last reset, in kB, from the kernel's record.
long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return 0;
}
void ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

PrintSettings Sheets(double zoom) {
  PrintSettings s;
  s.mode = kPrintSheets;
  s.zoom = zoom;
  return s;
}

// A preview as the print window draws it: a new layout (any change of an option makes one),
// then the page fitted into a 1000 x 740 preview.
void BM_PreviewSheetsPage(benchmark::State& state) {
  auto game = NewBenchGame(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("no game");
  const prn::PageFormat page = prn::PageFormat::A4(300);
  for (auto _ : state) {
    PrintRenderer r(*game, Sheets(100), page);
    const double f = std::min(1000.0 / page.width, 740.0 / page.height);
    auto sheet = gfx::Surface::Create(static_cast<int>(page.width * f),
                                      static_cast<int>(page.height * f), 32);
    sheet->Fill(gfx::kWhitePixel);
    r.DrawPage(0, *sheet, f, 0, nullptr, nullptr);
    benchmark::DoNotOptimize(sheet->Row32(0));
  }
  state.counters["pieces"] = game->puz.Count();
}
BENCHMARK(BM_PreviewSheetsPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same without the outlines: what tracing them costs.
void BM_PreviewSheetsPageNoOutlines(benchmark::State& state) {
  auto game = NewBenchGame(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("no game");
  const prn::PageFormat page = prn::PageFormat::A4(300);
  PrintSettings s = Sheets(100);
  s.outlines = false;
  for (auto _ : state) {
    PrintRenderer r(*game, s, page);
    const double f = std::min(1000.0 / page.width, 740.0 / page.height);
    auto sheet = gfx::Surface::Create(static_cast<int>(page.width * f),
                                      static_cast<int>(page.height * f), 32);
    sheet->Fill(gfx::kWhitePixel);
    r.DrawPage(0, *sheet, f, 0, nullptr, nullptr);
    benchmark::DoNotOptimize(sheet->Row32(0));
  }
}
BENCHMARK(BM_PreviewSheetsPageNoOutlines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every page of the sheets at 300 dpi into a PDF file (zoom 100: one page; 300: several).
void BM_PrintSheetsPdf(benchmark::State& state) {
  auto game = NewBenchGame(static_cast<int>(state.range(0)));
  if (!game) return state.SkipWithError("no game");
  const prn::PageFormat page = prn::PageFormat::A4(300);
  char dir[] = "/tmp/qvbench-XXXXXX";
  if (!mkdtemp(dir)) return state.SkipWithError("no folder");
  const std::string path = std::string(dir) + "/sheets.pdf";
  long peak_kb = 0;
  int pages = 0;
  for (auto _ : state) {
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    PrintRenderer r(*game, Sheets(static_cast<double>(state.range(1))), page);
    PrintJob job(PdfPrintDevice::ToFile(path, page));
    job.SetQuiet(true);
    std::string failure;
    if (job.StartDoc("bench").Failed() || job.StartPage().Failed() ||
        !PrintAllPages(r, job, nullptr, nullptr, &failure) || job.EndDoc().Failed()) {
      state.SkipWithError("print failed");
      break;
    }
    pages = r.Pages();
    peak_kb = std::max(peak_kb, StatusKb("VmHWM:") - before);
  }
  state.counters["pages"] = pages;
  state.counters["peak_MB"] = peak_kb / 1024.0;
  std::remove(path.c_str());
  rmdir(dir);
}
BENCHMARK(BM_PrintSheetsPdf)
    ->Args({1000, 100})
    ->Args({1000, 300})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
