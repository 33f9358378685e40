#pragma once

#include "foundation/status.h"
#include "foundation/vstring.h"

// The program's home page: the address in the setting "HomePage" (section "Main"), by default
// the README in the program folder.
VString HomePageAddress();
// Opens the home page with the desktop's opener.
[[nodiscard]] Status OpenHomePage();
