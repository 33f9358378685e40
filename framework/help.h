#pragma once

#include <functional>
#include <string>

#include "framework/helpbook.h"

class Window;
class WHelp;

// The program's help: the help window opened at a topic number. Every Help button, F1 and the
// help commands come here. The help file is looked for in the help folder (the program folder
// unless set) for the interface language, with the fallbacks of HelpBook::FileFor.
namespace help {

// Opens the help window at topic (0: the contents), or brings the open one there. The window
// belongs to the innermost modal window while one runs (so it can be used from a dialog), else
// to the main window.
void Show(int topic);
// The open help window, or nullptr.
WHelp* OpenWindow();
// Where the help files are; empty: the program folder.
void SetFolder(const std::string& folder);
// The language whose help is wanted; empty: the translator's current language.
void SetLanguage(const std::string& code);
// Told when the player starts reading the help (its window becomes the active one: true) and
// stops (another window becomes active, or the help closes: false). The game pauses its clock
// meanwhile, as it does while the program is in the background. Null: nobody is told.
void SetReadingHook(std::function<void(bool reading)> hook);
void TellReading(bool reading);
// Reads the help of that language (with its fallbacks) from the help folder; when it cannot be
// read, the book is empty and *problem says why.
HelpBook LoadBook(std::string* problem);

}  // namespace help
