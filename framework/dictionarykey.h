#pragma once

#include <cstdint>

// The fixed key under which language dictionaries are scrambled, from their first byte on. The
// translator reads with it and the dictionary compiler writes with it: changing it makes every
// dictionary already compiled unreadable.
inline constexpr uint8_t kDictionaryKey[16] = {0xC7, 0x2E, 0x91, 0x4B, 0xF0, 0x63, 0x1D, 0xA8,
                                               0x5E, 0x37, 0xB2, 0x0C, 0xE5, 0x79, 0x84, 0x26};
inline constexpr int kDictionaryKeyLength = static_cast<int>(sizeof kDictionaryKey);

// The layout version of the dictionaries this program writes and expects.
inline constexpr int kDictionaryVersion = 200;
