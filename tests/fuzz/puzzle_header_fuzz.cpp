// Any bytes as a puzzle file: the header reader, the checksum over its picture section and the
// opener's items must report a status and never read outside the bytes.
#include <cstddef>
#include <cstdint>

#include "foundation/errorbox.h"
#include "puzzle/headertext.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  for (bool dash : {false, true}) {
    PuzzleHeader header;
    Status st = ParsePuzzleHeader(data, size, "fuzz", header, dash);
    if (st.Failed()) {
      st.Take();
      continue;
    }
    uint32_t checksum = 0;
    ComputePuzzleChecksum(data, size, header, checksum).Take();
    for (uint32_t flags : {0u, 0x4000u}) {
      PuzzleItems items;
      items.FromHeader(header);
      ParsePuzzleItems(header.header_text, flags, items);
    }
  }
  return 0;
}
