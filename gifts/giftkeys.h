#pragma once

#include <cstdint>

namespace gifts {

// The self-extractor is stored in the data folder under the position mask of ranking files
// with this key of its own, so that a plain copy of it is never mistaken for a program to run.
// The build's masking step and the packaging read the same bytes.
inline constexpr char kStubKey[] = "Qv_sfx\x12gift\x7Fstub\x03wq";
inline constexpr int kStubKeyLength = 19;
static_assert(sizeof(kStubKey) - 1 == kStubKeyLength);

// File names in the data folder: the masked self-extractor and the gift player.
inline constexpr const char* kStubFile = "qvgsfx.x";
inline constexpr const char* kPlayerFile = "_qvg";
// The gift puzzle and the default texture, as the player finds them beside itself.
inline constexpr const char* kGiftPuzzleName = "##qvgift.puz";
inline constexpr const char* kGiftTextureName = "tex_def.jpg";
// The settings of the test run: the player writes "OK" there when it can play.
inline constexpr const char* kTestSection = "qvg";
inline constexpr const char* kTestKey = "test";
inline constexpr const char* kTestSwitch = "/test:";
// Folders the self-extractor unpacks into begin with this under the temporary folder.
inline constexpr const char* kUnpackPrefix = "sfx";

}  // namespace gifts
