#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The flag picture of a language as a BMP file (24 x 16, 24 bits per pixel), drawn from our own
// table of stripes and crosses; a language without an entry gets a neutral grey flag.
constexpr int kFlagWidth = 24;
constexpr int kFlagHeight = 16;
std::vector<uint8_t> DrawFlag(const std::string& language);
