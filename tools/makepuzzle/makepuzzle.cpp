// Makes a puzzle file of a JPEG picture at its full size, with one level of 10 x 18 pieces and
// custom sizes allowed, as the puzzle editor would for a player's photograph.
//
//   makepuzzle PICTURE.jpg OUT.puz TITLE

#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzlewriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: makepuzzle PICTURE.jpg OUT.puz TITLE\n");
    return 2;
  }
  std::vector<uint8_t> jpeg;
  std::unique_ptr<BmpMem> picture;
  Status st = ReadWholeFile(argv[1], jpeg);
  if (st.Ok()) {
    st = DecodeJpegFromMemory(&picture, jpeg, kJpegFullColour, 0, nullptr, nullptr, nullptr);
  }
  if (st.Failed()) {
    std::fprintf(stderr, "makepuzzle: %s: %s\n", argv[1], st.Text().c_str());
    st.Take();
    return 1;
  }
  PuzzleDescription d;
  d.path = argv[2];
  d.items.title = argv[3];
  d.items.first[0] = 10;
  d.items.second[0] = 18;
  st = WritePuzzle(d, *picture, nullptr, nullptr, 1.0);
  if (st.Failed()) {
    std::fprintf(stderr, "makepuzzle: %s: %s\n", argv[2], st.Text().c_str());
    st.Take();
    return 1;
  }
  return 0;
}
