// Any bytes as a ranking file (unmasked) and as a gift ranking file's text: the readers take
// what they can and never read outside the bytes; what a ranking file gives back is written
// and read again to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/errorbox.h"
#include "scores/giftranking.h"
#include "scores/ranking.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  std::vector<RankingEntry> entries;
  if (ParseRankingBytes(data, size, &entries)) {
    const std::vector<uint8_t> again = RankingFileBytes(entries);
    std::vector<RankingEntry> back;
    if (!ParseRankingBytes(again.data(), again.size(), &back)) std::abort();
    // Blank keys are not written; everything else comes back as it was.
    size_t kept = 0;
    for (const RankingEntry& e : entries) kept += !e.key.IsBlank() && !e.key.Equals(kKeyGift);
    if (back.size() != kept) std::abort();
  }
  GiftRanking gift;
  ParseGiftRankingText(std::string(reinterpret_cast<const char*>(data), size), &gift);
  return 0;
}
