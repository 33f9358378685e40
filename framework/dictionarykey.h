#pragma once

#include <cstddef>
#include <cstdint>

// The fixed key under which language dictionaries are scrambled, from their first byte on. The
// translator reads with it and the dictionary compiler writes with it: changing it makes every
// dictionary already compiled unreadable.
inline constexpr uint8_t kDictionaryKey[16] = {0xC7, 0x2E, 0x91, 0x4B, 0xF0, 0x63, 0x1D, 0xA8,
                                               0x5E, 0x37, 0xB2, 0x0C, 0xE5, 0x79, 0x84, 0x26};
inline constexpr int kDictionaryKeyLength = static_cast<int>(sizeof kDictionaryKey);

// The layout version of the dictionaries this program writes and expects.
inline constexpr int kDictionaryVersion = 200;

// A dictionary of the current layout that carries a flag picture keeps a checksum of its whole
// content in the picture's BMP file header, in the four bytes every BMP reserves (at this file
// position, little-endian): picture readers ignore them, and a damaged dictionary, in its head
// or anywhere else, is refused when it loads. The checksum is the CRC-32 (reflected, polynomial
// 0xEDB88320) of the unscrambled content with those four bytes taken as zero.
inline constexpr size_t kDictionaryChecksumAt = 6 + 6;

inline uint32_t DictionaryChecksum(const uint8_t* content, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; i++) {
    const bool in_field = i >= kDictionaryChecksumAt && i < kDictionaryChecksumAt + 4;
    crc ^= in_field ? 0u : content[i];
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
