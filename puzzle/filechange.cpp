/*
 * Holds a single hook; setting another replaces it, and null stops notices.
 */
#include "puzzle/filechange.h"

namespace {
FileChangeHook g_hook = nullptr;
}

void SetFileChangeHook(FileChangeHook hook) {
  g_hook = hook;
}

void NotifyFileChanged(const char* path, bool removed) {
  if (g_hook != nullptr) g_hook(path, removed);
}
