#pragma once

#include <cstdio>

#include "foundation/status.h"
#include "foundation/vstring.h"

// The gift player: the game cut down to one puzzle, for a recipient who does not have the
// game. It runs from the folder its gift was unpacked into and finds everything beside itself:
// the gift puzzle, the dictionary, the sounds, the texture and the fonts.

// The process entry of the gift player.
int GiftPlayerMain(int argc, char** argv);

// The settings file named by the test switch ("/test:PATH" or "/test:" then PATH); empty when
// the command line has none.
VString GiftTestSettings(int argc, const char* const* argv);

// The test mode: proves that the gift can be played here (its dictionary loads, its puzzle
// reads, a font opens) without opening a window, and writes the answer under "qvg"/"test" in
// settings: "OK", or what went wrong. Returns the exit code.
int RunGiftSelfTest(const char* folder, const char* settings);
