#pragma once

// A data folder for gift tests: the build's real self-extractor, a gift player of the test's
// choosing (a small shell script, or the real one), silent sounds, a dictionary and a puzzle.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gifts/giftbuilder.h"
#include "support/testenv.h"

namespace giftfixture {

namespace fs = std::filesystem;

inline std::string ReadBytes(const std::string& path) {
  return testenv::ReadText(path);
}

// The member names of the zip archive that ends the bytes, in the directory's order, and the
// offset at which the archive begins (where the directory's recorded offsets count from).
struct ZipLayout {
  bool ok = false;
  std::vector<std::string> names;
  uint64_t archive_start = 0;
};

inline uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint16_t U16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

inline ZipLayout ReadZipLayout(const std::string& b) {
  ZipLayout z;
  if (b.size() < 22) return z;
  size_t eocd = b.size() - 22;
  while (eocd > 0 && U32(b, eocd) != 0x06054b50) eocd--;
  if (U32(b, eocd) != 0x06054b50) return z;
  const uint16_t count = U16(b, eocd + 10);
  const uint32_t cd_size = U32(b, eocd + 12);
  const uint32_t cd_offset = U32(b, eocd + 16);
  if (eocd < uint64_t(cd_size) + cd_offset) return z;
  z.archive_start = eocd - cd_size - cd_offset;
  size_t at = z.archive_start + cd_offset;
  for (int i = 0; i < count; i++) {
    if (at + 46 > b.size() || U32(b, at) != 0x02014b50) return z;
    const uint16_t n = U16(b, at + 28), extra = U16(b, at + 30), comment = U16(b, at + 32);
    z.names.push_back(b.substr(at + 46, n));
    at += 46 + n + extra + comment;
  }
  z.ok = true;
  return z;
}

inline void WriteExecutable(const std::string& path, const std::string& text) {
  testenv::WriteText(path, text);
  chmod(path.c_str(), 0755);
}

// The build's data folder: the real gift player and self-extractor beside the test programs.
inline std::string BuildDataFolder() {
  return QV_BIN_DIR;
}

struct DataFolder {
  std::string dir;
  gifts::GiftSources sources;

  // player_script: the body of the stand-in gift player (after "#!/bin/sh").
  DataFolder(const char* name, const std::string& player_script) {
    static int made = 0;
    dir = testenv::NewDir((std::string(name) + "-" + std::to_string(++made)).c_str());
    WriteExecutable(dir + "/_qvg", "#!/bin/sh\n" + player_script);
    fs::copy_file(BuildDataFolder() + "/qvgsfx.x", dir + "/qvgsfx.x");
    fs::create_directory(dir + "/sounds");
    for (const char* s : {"0", "pick", "drop", "link", "turn", "clash", "zoom", "success"})
      testenv::WriteSilentWave(dir + "/sounds/" + s + ".wav", 20);
    testenv::WriteText(dir + "/QV40eng.dix", "dictionary");
    fs::copy_file(std::string(QV_FIXTURES) + "/puzzle/written-gift.puz", dir + "/gift.puz");
    testenv::WriteText(dir + "/texture.jpg", "texture");
    sources.data_folder = dir.c_str();
    sources.dictionary = (dir + "/QV40eng.dix").c_str();
    sources.puzzle = (dir + "/gift.puz").c_str();
  }
};

}  // namespace giftfixture
