#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"
#include "scores/certificate.h"
#include "scores/ranking.h"

// One line of a gift ranking.
struct GiftEntry {
  int32_t time = 0;
  int32_t points = 0;
  VString player;
  int32_t helps = 0, solved = 0, moves = 0;
};

// The ranking a giver keeps of a gift puzzle: the scores that the people who received it sent
// back as gift certificates.
struct GiftRanking {
  VString title;
  uint32_t id = 0;
  int32_t pieces = 0;
  int16_t options = 0;
  uint8_t style = 0;
  std::vector<GiftEntry> entries;  // best first, at most 15 written
};

// The file of a gift puzzle in folder: "0x" + id + "-" + the title made fit for a file name.
std::string GiftRankingPath(const std::string& folder, uint32_t id, const std::string& title);
// The text (unmasked) and back; reading takes entry lines after the four header lines.
std::string GiftRankingText(const GiftRanking& ranking);
bool ParseGiftRankingText(const std::string& text, GiftRanking* ranking);
// A missing file reads as an empty ranking (true); a damaged one as what could be read.
bool ReadGiftRanking(const std::string& path, GiftRanking* ranking);
[[nodiscard]] Status WriteGiftRanking(const std::string& path, const GiftRanking& ranking);
// Adds a certificate's score: the index where it went, or -1 when the same player, points and
// time are already there (or it fell off the end).
int AddGiftScore(GiftRanking* ranking, const GiftScore& score);
// The entries as "*G*" entries inserted into a ranking.
void AddGiftEntries(const GiftRanking& gift, Ranking* ranking);
// The gift ranking files of a folder: the title part of each name and the id before it.
struct GiftRankingFile {
  std::string path;
  std::string title;
  uint32_t id = 0;
};
std::vector<GiftRankingFile> ListGiftRankings(const std::string& folder);
bool AnyGiftRanking(const std::string& folder);
