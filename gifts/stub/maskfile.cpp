// Build step: writes a copy of a file under the self-extractor's position mask, the form in
// which the packaging finds the stub in the data folder.
#include <cstdio>
#include <vector>

#include "foundation/file.h"
#include "gifts/giftkeys.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: maskfile PLAIN MASKED\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
    bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(in);
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0,
                reinterpret_cast<const uint8_t*>(gifts::kStubKey), gifts::kStubKeyLength);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out)) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
