/*
 * Finds the short id of a puzzle file and keeps the owner belonging to that id in the settings.
 * Reading and storing an owner both build the entry name through IdKey, so its form must not
 * change, or owners stored earlier are no longer found.
 */
#include "scores/puzzleowner.h"

#include <cstdio>
#include <vector>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "puzzle/puzzlefile.h"

namespace {

constexpr char kOwnersSection[] = "Owners";

std::string IdKey(uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", id);
  return buf;
}

}  // namespace

bool PuzzleShortId(const std::string& path, uint32_t* id) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path.c_str(), bytes);
  if (st.Failed()) {
    st.Take();
    return false;
  }
  PuzzleHeader header;
  st = ParsePuzzleHeader(bytes.data(), bytes.size(), path.c_str(), header);
  if (st.Failed()) {
    st.Take();
    return false;
  }
  // Zero means that no checksum is stored, so it is computed from the file's bytes.
  if (header.checksum != 0) {
    *id = header.checksum;
    return true;
  }
  st = ComputePuzzleChecksum(bytes.data(), bytes.size(), header, *id);
  if (st.Failed()) {
    st.Take();
    return false;
  }
  return true;
}

std::string PuzzleOwner(uint32_t short_id) {
  return Settings().Get(kOwnersSection, IdKey(short_id).c_str()).c_str();
}

void SetPuzzleOwner(uint32_t short_id, const std::string& player) {
  Settings().Set(kOwnersSection, IdKey(short_id).c_str(),
                 player.empty() ? nullptr : player.c_str());
}
