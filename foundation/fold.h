#pragma once

#include "foundation/vstring.h"

// Folds a Windows-1252 text to a plain lower-case key, as searches and comparisons of names
// use it: ASCII letters and digits are kept in lower case, the accented Western letters become
// their plain letters, a character found in keep is kept as it is, and any other character
// becomes replacement, or is dropped when replacement is 0. keep may be nullptr.
VString Fold(const char* text, const char* keep, char replacement);
