// Any text as it may land on the clipboard: certificates in both forms, ranking texts and gift
// certificates are recognised and read without reading outside the text; a certificate that
// verifies is written again and still verifies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/errorbox.h"
#include "scores/certificate.h"
#include "scores/rankingtext.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  const std::string text(reinterpret_cast<const char*>(data), size);
  Certificate c;
  if (ReadCertificate(text, &c) && !c.invalid && !c.framed) {
    Certificate again;
    if (!ReadCertificate(CertificateText(c), &again) || again.invalid) std::abort();
  }
  Ranking r;
  if (IsRankingText(text) && ParseRankingHeader(text, &r)) {
    ParseRankingEntries(text, &r);
    std::string key;
    RankingTextKeyGiven(text, &key);
    RankingTextKey(r);
  }
  GiftScore g;
  ReadGiftCertificate(text, &g);
  return 0;
}
