// Makes the sample puzzle the program ships, data/samples/ladybird.puz, from LadyBird.jpg of the
// shared pictures: the photograph at half size, five levels, a thumbnail, and the photograph's
// credit line.
//
//   makesample SOURCE_DIR           write it
//   makesample --check SOURCE_DIR   exit 1 when the checked-in file is not what would be written

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/stretch.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

namespace {

constexpr const char* kSample = "data/samples/ladybird.puz";

bool Fail(const char* what, Status st) {
  std::fprintf(stderr, "makesample: %s: %s\n", what, st.Text().c_str());
  st.Take();
  return false;
}

bool Make(const std::string& source, std::vector<uint8_t>& file) {
  std::string photo = source + "/../shared/pictures/LadyBird.jpg";
  std::vector<uint8_t> jpeg;
  Status st = ReadWholeFile(photo.c_str(), jpeg);
  if (st.Failed()) return Fail(photo.c_str(), std::move(st));
  // Half size: the library's 1/2 scale gives 1280 x 800, which fits the screens players have.
  std::unique_ptr<BmpMem> picture;
  JpegBox half{1279, 799};
  st = DecodeJpegFromMemory(&picture, jpeg, kJpegFullColour, 0, nullptr, nullptr, &half);
  if (st.Failed()) return Fail(photo.c_str(), std::move(st));

  auto small = gfx::Surface::Create(160, 100, 32);
  gfx::Stretch::Smooth(*picture->Surface(), picture->Surface()->Bounds(), 160, 100,
                       {0, 0, 160, 100}, small.get());
  BmpMem thumbnail(std::move(small));

  PuzzleDescription d;
  d.path = kSample;
  d.items.title = "Ladybird";
  d.items.credit = "2008, Charles Barbin (GPL-2+)";
  const int16_t rows[] = {4, 6, 8, 12, 16}, columns[] = {6, 9, 12, 18, 24};
  for (int i = 0; i < 5; i++) {
    d.items.first[i] = rows[i];
    d.items.second[i] = columns[i];
  }
  st = BuildPuzzleFile(d, *picture, nullptr, &thumbnail, 1.0, file);
  if (st.Failed()) return Fail("writing", std::move(st));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: makesample [--check] SOURCE_DIR\n");
    return 2;
  }
  std::string source = argv[argc - 1];
  // A clone without the shared photographs beside it cannot remake the sample; the check then
  // reports itself skipped (exit 77) instead of failing.
  if (check && !FileExists((source + "/../shared/pictures/LadyBird.jpg").c_str())) {
    std::printf("makesample: the shared pictures are not present; check skipped\n");
    return 77;
  }
  std::vector<uint8_t> file;
  if (!Make(source, file)) return 2;
  std::string path = source + "/" + kSample;
  if (check) {
    std::vector<uint8_t> old;
    Status st = ReadWholeFile(path.c_str(), old);
    st.Take();
    if (old != file) {
      std::fprintf(stderr, "makesample: %s is not what the writer makes\n", kSample);
      return 1;
    }
    std::printf("%s is up to date\n", kSample);
    return 0;
  }
  Status st = WriteFileAtomic(path.c_str(), file.data(), static_cast<long>(file.size()));
  if (st.Failed()) {
    Fail(path.c_str(), std::move(st));
    return 1;
  }
  std::printf("%s written, %zu bytes\n", kSample, file.size());
  return 0;
}
