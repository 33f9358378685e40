#pragma once

#include <memory>

#include "foundation/vstring.h"

class EventHandler;
class XPopMenu;

// The language chooser: a submenu with one item per language that has a dictionary, each with
// its flag and the language's name, the current one marked. Choosing item i sends command
// cmd::kLanguageFirst + i to the menu's owner; SelectLanguageCommand then switches to it.

// The submenu; null when there is no translator or fewer than two languages to choose from.
std::unique_ptr<XPopMenu> LanguageMenu(EventHandler* owner);
// The name of a language as its speakers write it; the code itself for a language the program
// has no name for.
VString LanguageName(const char* code);
// Whether id is one of the chooser's commands for the translator's languages.
bool IsLanguageCommand(int id);
// Switches to the language of a chooser command (saving it as the setting "lang"); false when id
// is none of them or the language is already current.
bool SelectLanguageCommand(int id);
