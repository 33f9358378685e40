#pragma once

#include <cstdio>

// `quorvandil --info [--json] FILE`: reads a puzzle file's header, or a saved game's fields (the
// extensions "sav" and "QvdlSave"), and prints it, for a person or (json) as one JSON object for
// scripts. A saved game's password is shown only as present or not. A file that cannot be read
// prints its status text (in JSON {"error": code, "text": ...}). Returns the process exit code: 0,
// or 1 on an error.
int RunPuzzleInfo(const char* path, bool json, FILE* out);
