#pragma once

#include <string>

#include "platform/dialogs/colourdialog.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/fontdialog.h"

// The captions of the platform's common dialogs in the current language. The platform layer
// has no dictionary, so every caller that opens one of these dialogs passes these texts.

dlg::FileTexts FileDialogTexts();
dlg::ColourTexts ColourDialogTexts();
dlg::FontTexts FontDialogTexts();
// The printer choice's captions; its title is the caller's (the command that opened it).
dlg::PrinterTexts PrinterDialogTexts();

// One "description|patterns|" pair of a file dialog's type list, the description being
// dictionary string description_id.
std::string FileTypePair(int description_id, const char* patterns);
