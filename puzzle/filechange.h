#pragma once

// Writers of puzzle files and saved games tell the layer that keeps the shelf's directory cache
// about every file they wrote or removed, so that its entry follows at once. The hook is set by
// the program at start (the shelf installs it); without one nothing is told.
using FileChangeHook = void (*)(const char* path, bool removed);

void SetFileChangeHook(FileChangeHook hook);
void NotifyFileChanged(const char* path, bool removed = false);
