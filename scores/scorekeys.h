#pragma once

#include <cstdint>

// The constants of the score formats. Every copy of the program must read every other copy's
// ranking files and verify its ranking texts and certificates, so these are part of the formats:
// they never change and are not settings.
namespace scorekeys {

// The position mask of ranking files and gift ranking files.
inline constexpr char kRankingKey[] = "Qv7rNk#";
inline constexpr int kRankingKeyLength = 7;

// Multipliers of the bit scatterer; kMaxMultiplier is the largest of them.
inline constexpr int32_t kMultipliers[9] = {3, 7, 11, 13, 17, 19, 23, 29, 31};
inline constexpr int32_t kMaxMultiplier = 31;

// Added to an owner name's length to give the seed of its scrambling.
inline constexpr int32_t kOwnerOffset = 17;

// A negative seed sum becomes this constant minus the sum.
inline constexpr int32_t kNegativeSeedBase = 370085;

// The key of a ranking text: the title folded into kTitleFold bytes, each entry line into
// kEntryFold bytes, padded with kFiller to kRankingKeyBytes. The length lets every one of the
// 15 entries reach the key.
inline constexpr int kTitleFold = 8;
inline constexpr int kEntryFold = 4;
inline constexpr int kMaxEntries = 15;
inline constexpr int kRankingKeyBytes = kTitleFold + kMaxEntries * kEntryFold;
inline constexpr uint8_t kFiller = '#';

// Key lengths of certificates (bytes).
inline constexpr int kCertKeyBytes = 6;
inline constexpr int kFramedKeyBytes = 24;
inline constexpr int kGiftKeyBytes = 4;

}  // namespace scorekeys
