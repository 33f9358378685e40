// Makes the sample puzzles the program ships. data/samples/ladybird.puz comes from LadyBird.jpg of
// the shared pictures: the photograph at half size, five levels, a thumbnail, and the
// photograph's credit line. The two sample shelves (data/samples/<shelf>/*.puz, copied onto
// shelves of those names at the first start) come from the photographs of Debian's
// mate-backgrounds (GPL-2+), each at most 1280 pixels wide, with its credit.
//
//   makesample SOURCE_DIR [BACKGROUNDS]          write them
//   makesample --check SOURCE_DIR                exit 1 when the ladybird is not what would be
//                                                written
// BACKGROUNDS is the "backgrounds/mate" folder of the unpacked package, for example after
//   apt-get download mate-backgrounds && dpkg -x mate-backgrounds_*.deb /tmp/mb
// /tmp/mb/usr/share/backgrounds/mate. The package is needed only for this run.

#include <algorithm>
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

struct ShelfSample {
  const char* photo;  // under BACKGROUNDS
  const char* file;   // under data/samples
  const char* title;
  const char* credit;
};

const ShelfSample kShelfSamples[] = {
    {"nature/GreenMeadow.jpg", "Nature/meadow.puz", "Green meadow",
     "2005, Timothy Schellhase; 2008, Lapo Calamandrei (GPL-2+)"},
    {"nature/Dune.jpg", "Nature/dune.puz", "Dune", "2007, Marco Cogoni; 2008, Hylke Bons (GPL-2+)"},
    {"nature/Storm.jpg", "Nature/storm.puz", "Storm", "2008, Sergey Nazarov (GPL-2+)"},
    {"nature/RainDrops.jpg", "Nature/raindrops.puz", "Rain drops",
     "2008, blackcombwhistler07 (GPL-2+)"},
    {"nature/Garden.jpg", "Flowers/garden.puz", "Garden", "2008, Charles Barbin (GPL-2+)"},
    {"nature/YellowFlower.jpg", "Flowers/yellowflower.puz", "Yellow flower",
     "2008, Charles Barbin (GPL-2+)"},
    {"nature/FreshFlower.jpg", "Flowers/freshflower.puz", "Fresh flower",
     "2005, Jens Ansorg (GPL-2+)"},
    {"nature/TwoWings.jpg", "Flowers/twowings.puz", "Two wings",
     "2008, Charles Barbin; 2008, Hylke Bons (GPL-2+)"},
};

bool MakeShelfSample(const std::string& source, const std::string& backgrounds,
                     const ShelfSample& sample) {
  const std::string photo = backgrounds + "/" + sample.photo;
  std::vector<uint8_t> jpeg;
  Status st = ReadWholeFile(photo.c_str(), jpeg);
  if (st.Failed()) return Fail(photo.c_str(), std::move(st));
  std::unique_ptr<BmpMem> picture;
  st = DecodeJpegFromMemory(&picture, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr);
  if (st.Failed()) return Fail(photo.c_str(), std::move(st));
  // Play size: at most 1280 pixels wide, the proportions kept.
  const int w = picture->Width(), h = picture->Height();
  const int pw = std::min(w, 1280), ph = h * pw / w;
  auto play = gfx::Surface::Create(pw, ph, 32);
  gfx::Stretch::Smooth(*picture->Surface(), picture->Surface()->Bounds(), pw, ph, {0, 0, pw, ph},
                       play.get());
  BmpMem shown(std::move(play));
  const int tw = 160, th = ph * 160 / pw;
  auto small = gfx::Surface::Create(tw, th, 32);
  gfx::Stretch::Smooth(*shown.Surface(), shown.Surface()->Bounds(), tw, th, {0, 0, tw, th},
                       small.get());
  BmpMem thumbnail(std::move(small));

  const std::string path = source + "/data/samples/" + sample.file;
  PuzzleDescription d;
  d.path = path.c_str();
  d.items.title = sample.title;
  d.items.credit = sample.credit;
  const int16_t rows[] = {4, 6, 8, 12, 16}, columns[] = {6, 9, 12, 18, 24};
  for (int i = 0; i < 5; i++) {
    d.items.first[i] = rows[i];
    d.items.second[i] = columns[i];
  }
  const std::string folder = path.substr(0, path.rfind('/'));
  st = MakeFolders(folder.c_str());
  if (st.Failed()) return Fail(folder.c_str(), std::move(st));
  st = WritePuzzle(d, shown, nullptr, &thumbnail, 1.0);
  if (st.Failed()) return Fail(path.c_str(), std::move(st));
  std::printf("%s written, %ld bytes\n", sample.file, File(path.c_str()).Size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if ((argc != 2 && argc != 3) || (check && argc != 3)) {
    std::fprintf(stderr,
                 "usage: makesample [--check] SOURCE_DIR\n"
                 "       makesample SOURCE_DIR BACKGROUNDS\n");
    return 2;
  }
  std::string source = argv[check ? 2 : 1];
  if (!check && argc == 3) {
    for (const ShelfSample& sample : kShelfSamples) {
      if (!MakeShelfSample(source, argv[2], sample)) return 1;
    }
  }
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
