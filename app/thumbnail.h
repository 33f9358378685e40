#pragma once

#include <cstdio>

// `quorvandil --thumbnail INPUT OUTPUT SIZE`, the desktop's thumbnailer: writes the picture of
// the puzzle INPUT (or of the puzzle a saved game INPUT belongs to, looked for beside it) as a
// PNG at OUTPUT, fitted into SIZE x SIZE pixels and never enlarged. Nothing else of the program
// starts: no settings, no dictionaries, no window. A file that cannot be read prints its
// status text to err and leaves no OUTPUT behind. Returns the process exit code: 0, 1 on a file
// error, 2 on a bad SIZE.
int RunThumbnail(const char* input, const char* output, const char* size, FILE* err);

// The largest SIZE taken; the desktop asks for 128, 256, 512 or 1024.
constexpr int kMaxThumbnailSize = 1024;
