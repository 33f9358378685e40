#pragma once

#include <cstdint>
#include <string>

#include "scores/ranking.h"

// A score certificate: how one game of a puzzle went, sealed by a key.
struct Certificate {
  bool invalid = true;  // the key does not match the content
  bool framed = false;  // read from the framed form
  VString title;
  int32_t level = kCustomLevelIndex;  // certificates carry none; the reader's puzzle gives it
  int32_t columns = 0, rows = 0;
  int16_t options = 0;
  uint8_t style = 0;
  PuzId id;
  RankingEntry entry;
  std::string key;  // as given (reading) or made (writing)

  bool NoRotation() const { return (options & kRankNoRotation) != 0; }
};

// Whether a text is a certificate (plain or framed) or a gift certificate. A text is never
// both.
bool IsCertificateText(const std::string& text);
bool IsGiftCertificateText(const std::string& text);

// The certificate's text; its key is stored in cert.key.
std::string CertificateText(Certificate& cert);
// The key of a plain certificate's values (12 hexadecimal digits).
std::string CertificateKey(const Certificate& cert);
// The key of the framed form's values (48 hexadecimal digits).
std::string FramedCertificateKey(const Certificate& cert);
// Reads a certificate in either form and checks its key (cert.invalid); false when the text is
// no certificate or lacks what one needs.
bool ReadCertificate(const std::string& text, Certificate* cert);

// The score of a game of a gift puzzle, as its certificate carries it.
struct GiftScore {
  int32_t time = 0;
  int32_t points = 0;
  int32_t helps = 0;
  int32_t solved = 0;
  int32_t moves = 0;
  int32_t pieces = 0;
  int16_t options = 0;
  uint8_t style = 0;
  VString player;
  VString title;
  uint32_t id = 0;
  bool valid = false;
  std::string key;
};

std::string GiftCertificateText(GiftScore& score);
std::string GiftCertificateKey(const GiftScore& score);
bool ReadGiftCertificate(const std::string& text, GiftScore* score);
