#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Scatters the n bits of a source buffer over a destination buffer of the same length, each
// bit inverted, in an order drawn from the seed; with unscramble the source is rebuilt from the
// destination. Buffers of different lengths are left alone (false). The seed must be
// non-negative with seed x the largest multiplier inside 32 signed bits (SafeSeed gives one).
bool EncrBits(int32_t seed, uint8_t* source, size_t source_length, uint8_t* dest,
              size_t dest_length, bool unscramble);

// A seed sum made fit for EncrBits: a negative sum is taken from the fixed base, then halved
// while the product with the largest multiplier would overflow.
int32_t SafeSeed(int64_t sum);

// The owner text: a name scrambled, written in base 32 (least significant bits first), with
// "@" in front, all in lower case. An empty name stays empty, a text beginning with "@" is
// taken as scrambled already.
std::string ScrambleOwner(const std::string& name);
// The name back from its owner text; a text without "@" is returned as it is.
std::string UnscrambleOwner(const std::string& text);
