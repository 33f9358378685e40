#pragma once

#include <cstdint>

// The fixed key under which puzzle files carrying flag 0x10 are scrambled after their flags
// byte. It is part of the file format, the same for writing and reading: changing it makes every
// puzzle already written unreadable.
inline constexpr uint8_t kPuzzleKey[16] = {0x5A, 0xC3, 0x17, 0x9E, 0x62, 0x0B, 0xD4, 0x38,
                                           0xA1, 0x7F, 0x26, 0xE9, 0x4C, 0x90, 0x15, 0xBB};
inline constexpr int kPuzzleKeyLength = static_cast<int>(sizeof kPuzzleKey);
