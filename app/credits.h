#pragma once

#include <string>

class Window;

// The program's about box: the credits markup it composes (the program, its version, its
// authors, and every library and picture it uses with their licences), and the credits window
// that shows it over owner. A second request while one is open brings that one forward.
std::string CreditsText();
void ShowCredits(Window* owner, bool silent);
