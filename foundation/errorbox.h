#pragma once

// Internal inconsistencies ("VString owflw", "Token Stack Ovflw", ...) are shown to the player in
// an error box titled "Error" and the operation stops. The foundation cannot open windows, so the
// box goes through a handler that the framework installs once it runs; until then the text goes
// to standard error. Tests install a recorder so that they can assert that a box appeared.

using ErrorBoxHandler = void (*)(const char* text);

// Shows text in the error box (through the current handler).
void ErrorBox(const char* text);

// printf-style form of ErrorBox; the text is cut at 2047 characters like every formatted text.
void ErrorBoxF(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Installs a handler and returns the previous one; nullptr restores the standard-error handler.
ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler);

// Running out of memory ends the program: "Memory allocation failed", exit code -1.
[[noreturn]] void FatalMemory();

// The dictionary lookup the translator provides once it exists. It answers nullptr while no
// translator is installed, and an empty text when the dictionary has no such text.
using DictionaryLookup = const char* (*)(int kind, int id, int variant, int context);
void SetDictionaryLookup(DictionaryLookup lookup);
const char* LookupDictionary(int kind, int id, int variant = 0, int context = 0);

// Dictionary text kinds.
enum DictKind { kDictString = 1, kDictLabel = 2, kDictError = 3, kDictTip = 4, kDictName = 5 };
