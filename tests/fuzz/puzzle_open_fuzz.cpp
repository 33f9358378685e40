// Any bytes as a puzzle file opened for play: the header, the picture with its checksum, the
// decoded-picture cache (read, and written back when the cache is on) and the thumbnail must
// give a status and never read outside the file or take more than the file can hold.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/board/gamesession.h"
#include "foundation/errorbox.h"
#include "fuzzfile.h"
#include "graphics/bmpmem.h"
#include "puzzle/puzzlethumbnail.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  FuzzFile file("fuzz.puz", data, size);
  if (!file.Ok()) return 0;
  {
    GameSession game;
    game.picture_cache = (size & 1) != 0;
    OpenRequest r;
    r.path = file.Path().c_str();
    r.level = static_cast<int>(size % 3);
    game.OpenPuzzle(r).Take();
  }
  PuzzleHeader header;
  std::unique_ptr<BmpMem> thumbnail;
  ReadPuzzleThumbnail(file.Path().c_str(), 96, header, &thumbnail).Take();
  return 0;
}
