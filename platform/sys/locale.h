#pragma once

// The user's locale as far as the program's number formats need it.
namespace plat {

// The thousands and decimal separators of the user's numeric locale (LC_ALL, LC_NUMERIC or
// LANG), read without changing the locale of the process, whose number conversions stay those
// of the C locale for the files the program writes.
void NumberSeparators(char* thousands, char* decimal);

// The separators made of a locale's symbols (UTF-8): the first character of each, in
// Windows-1252. A space of any width becomes the no-break space, a symbol the code page cannot
// hold the nearest it can, and a missing thousands symbol (as in the C locale) becomes ","
// unless the decimal separator is ",", then ".".
void SeparatorsOf(const char* thousands_utf8, const char* decimal_utf8, char* thousands,
                  char* decimal);

}  // namespace plat
