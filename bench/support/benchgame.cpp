/*
 * Prepares what the benchmarks run on: a game session opened from a puzzle file, and a puzzle file
 * made from a large JPEG. Both functions report a failure through their return value instead of
 * stopping the program, so a caller must test the result first. The path the second returns can be
 * given to the first as its puzzle.
 */
#include "bench/support/benchgame.h"

#include <cstdio>
#include <vector>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

const std::string kBenchSample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";

std::unique_ptr<GameSession> NewBenchGame(int pieces, const std::string& puzzle) {
  auto game = std::make_unique<GameSession>();
  game->screen_width = game->client_width = 1920;
  game->screen_height = game->client_height = 1080;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = -1;
  const std::string count = std::to_string(pieces);
  r.custom = count.c_str();
  r.options = OpenOptions(kCutClassic, true);
  Status st = game->OpenPuzzle(r);
  if (st.Failed()) {
    std::fprintf(stderr, "open: %d %s\n", st.Take(), st.Detail());
    return nullptr;
  }
  return game;
}

std::string WriteElephantsPuzzle(const std::string& folder) {
  const std::string source =
      std::string(QV_SOURCE_DIR) + "/../shared/pictures/Elephants_5640x3172.jpg";
  std::vector<uint8_t> jpeg;
  std::unique_ptr<BmpMem> picture;
  // The || decodes only after a successful read, and picture is dereferenced below only once both
  // gave kOk.
  if (ReadWholeFile(source.c_str(), jpeg).Take() != kOk ||
      DecodeJpegFromMemory(&picture, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr).Take() !=
          kOk) {
    std::fprintf(stderr, "no %s\n", source.c_str());
    return std::string();
  }
  (void)MakeFolder(folder.c_str()).Take();
  const std::string out = folder + "/elephants.puz";
  PuzzleDescription d;
  d.path = out.c_str();
  d.items.title = "Elephants";
  // One size is set here: 10 rows by 18 columns, 180 pieces.
  d.items.first[0] = 10;
  d.items.second[0] = 18;
  if (WritePuzzle(d, *picture, nullptr, nullptr, 1.0).Take() != kOk) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return std::string();
  }
  return out;
}
