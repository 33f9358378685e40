/*
 * Hides a name by moving its bits to places drawn from a seed and inverting them, then spells the
 * result in letters and digits that fit in plain text. Scrambling and its reverse walk the same
 * sequence of places, so both directions need the same seed and byte count. The owner functions
 * derive the seed from the name's length alone and pass it through SafeSeed first.
 */
#include "scores/encrbits.h"

#include <cstring>
#include <vector>

#include "scores/scorekeys.h"

namespace {

constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

bool GetBit(const uint8_t* buf, size_t i) {
  return (buf[i >> 3] >> (i & 7)) & 1;
}

void PutBit(uint8_t* buf, size_t i, bool on) {
  const uint8_t mask = static_cast<uint8_t>(1u << (i & 7));
  if (on) {
    buf[i >> 3] |= mask;
  } else {
    buf[i >> 3] &= static_cast<uint8_t>(~mask);
  }
}

}  // namespace

bool EncrBits(int32_t seed, uint8_t* source, size_t source_length, uint8_t* dest,
              size_t dest_length, bool unscramble) {
  if (source_length != dest_length || source_length == 0) return false;
  if (seed < 0) seed = 0;
  const size_t bits = source_length * 8;
  // Marks places already taken. A clash steps on to the next free place, wrapping at the end, so
  // the mapping stays one to one and can be undone.
  std::vector<uint8_t> used(bits, 0);
  size_t t = 0;
  for (size_t j = 0; j < source_length; j++) {
    for (int b = 0; b < 8; b++, t++) {
      const int64_t m = scorekeys::kMultipliers[t % 9];
      const int64_t v = (t & 1) ? int64_t{seed} * m : int64_t{seed} / m;
      size_t i = static_cast<size_t>(v % static_cast<int64_t>(bits));
      while (used[i]) i = i + 1 == bits ? 0 : i + 1;
      const size_t sbit = j * 8 + static_cast<size_t>(b);
      if (unscramble) {
        PutBit(source, sbit, !GetBit(dest, i));
      } else {
        PutBit(dest, i, !GetBit(source, sbit));
      }
      used[i] = 1;
    }
  }
  return true;
}

int32_t SafeSeed(int64_t sum) {
  // A sum of -5 becomes the base plus 5.
  if (sum < 0) sum = int64_t{scorekeys::kNegativeSeedBase} - sum;
  while (sum > 0 && sum * scorekeys::kMaxMultiplier > INT32_MAX) sum /= 2;
  return static_cast<int32_t>(sum);
}

std::string ScrambleOwner(const std::string& name) {
  if (name.empty() || name[0] == '@') return name;
  const size_t n = name.size();
  std::vector<uint8_t> src(name.begin(), name.end()), dst(n, 0);
  EncrBits(SafeSeed(static_cast<int64_t>(n) + scorekeys::kOwnerOffset), src.data(), n, dst.data(),
           n, false);
  std::string out = "@";
  const size_t bits = n * 8;
  for (size_t at = 0; at < bits; at += 5) {
    int v = 0;
    // The last group may hold fewer than 5 bits: 3 bytes are 24 bits, which make five letters, the
    // last carrying 4.
    for (int k = 0; k < 5 && at + k < bits; k++) v |= GetBit(dst.data(), at + k) << k;
    out += static_cast<char>(kBase32[v] | 0x20);  // lower case; digits are unchanged by 0x20
  }
  return out;
}

std::string UnscrambleOwner(const std::string& text) {
  if (text.empty() || text[0] != '@') return text;
  std::vector<uint8_t> bytes;
  uint32_t acc = 0;
  int have = 0;
  for (size_t k = 1; k < text.size(); k++) {
    char c = text[k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    const char* at = std::strchr(kBase32, c);
    // strchr also finds the terminator, so a zero byte needs its own test.
    if (at == nullptr || c == '\0') return std::string();
    acc |= static_cast<uint32_t>(at - kBase32) << have;
    have += 5;
    if (have >= 8) {
      bytes.push_back(static_cast<uint8_t>(acc & 0xFF));
      acc >>= 8;
      have -= 8;
    }
  }
  // Leftover bits are padding: five letters give 25 bits, so 3 bytes and one bit dropped. This
  // restores the length that the seed was made from.
  const size_t n = bytes.size();
  if (n == 0) return std::string();
  std::vector<uint8_t> plain(n, 0);
  EncrBits(SafeSeed(static_cast<int64_t>(n) + scorekeys::kOwnerOffset), plain.data(), n,
           bytes.data(), n, true);
  return std::string(plain.begin(), plain.end());
}
