// The desktop's thumbnailer as a file manager runs it: `--thumbnail FILE OUTPUT SIZE` for every
// bundled sample, a large photograph's puzzle, and each broken test fixture (which must fail
// fast). The process start is not part of these figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/thumbnail.h"
#include "bench/support/benchgame.h"

namespace {

namespace fs = std::filesystem;

// The path is worked out once and shared, so each run writes to the same place and main has one
// file to delete.
std::string Output() {
  static const std::string path = (fs::temp_directory_path() / "qv_thumb_bench.png").string();
  return path;
}

// An exit code other than expected ends the benchmark with an error, so a broken file that yields
// a thumbnail shows up as a failure and not as a time.
void Thumbnail(benchmark::State& state, const std::string& file, const char* size, int expected) {
  FILE* err = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    const int rc = RunThumbnail(file.c_str(), Output().c_str(), size, err);
    if (rc != expected) {
      state.SkipWithError("unexpected exit code");
      break;
    }
  }
  std::fclose(err);
}

// Registration happens at run time because the names come from the folders' contents:
// Nature/meadow.puz gives BM_Thumbnail/Nature/meadow.puz/128 and the same with /256. The relative
// path keeps equal file names in different folders apart.
void RegisterAll() {
  const fs::path samples = fs::path(QV_SOURCE_DIR) / "data/samples";
  for (const auto& e : fs::recursive_directory_iterator(samples)) {
    if (e.path().extension() != ".puz") continue;
    const std::string file = e.path().string();
    const std::string name = fs::relative(e.path(), samples).string();
    for (const char* size : {"128", "256"}) {
      // The lambda runs after this loop has ended, so it holds its own copy of file; size can stay
      // a pointer because it points to a string literal.
      benchmark::RegisterBenchmark(
          ("BM_Thumbnail/" + name + "/" + size).c_str(),
          [file, size](benchmark::State& s) { Thumbnail(s, file, size, 0); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  const std::string elephants =
      WriteElephantsPuzzle((fs::temp_directory_path() / "qv_thumb_bench").string());
  if (!elephants.empty()) {
    for (const char* size : {"256", "1024"}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_Thumbnail/elephants/") + size).c_str(),
          [elephants, size](benchmark::State& s) { Thumbnail(s, elephants, size, 0); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  const fs::path fixtures = fs::path(QV_SOURCE_DIR) / "tests/fixtures/puzzle";
  for (const auto& e : fs::directory_iterator(fixtures)) {
    const std::string name = e.path().filename().string();
    // rfind at position 0 matches only at the start, so names beginning with trunc- or bad- are
    // kept.
    if (name.rfind("trunc-", 0) != 0 && name.rfind("bad-", 0) != 0) continue;
    const std::string file = e.path().string();
    benchmark::RegisterBenchmark(("BM_ThumbnailBroken/" + name).c_str(), [file](
                                                                             benchmark::State& s) {
      Thumbnail(s, file, "256", 1);
    })->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before RunSpecifiedBenchmarks, which runs only what is registered by then.
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::remove(Output().c_str());
  benchmark::Shutdown();
  return 0;
}
