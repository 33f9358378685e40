#pragma once

#include "foundation/status.h"
#include "foundation/vstring.h"

class Window;

namespace gifts {

class GiftFolder;

// Where the save dialog for a gift starts: the folder of the last gift saved (History,
// LastGift) while it exists, else the documents folder, else the home folder.
VString GiftSaveStartFolder();
// The save dialog's filter: the gift program first, or the zip archive first when zip.
const char* GiftSaveFilter(bool zip);
// Whether a chosen name asks for the gift inside a zip archive (it ends in "zip").
bool WantsZip(const char* path);

// Puts the finished gift at target: zipped into it when its name ends in "zip", else copied,
// executable; written beside target first and renamed over it only when complete.
[[nodiscard]] Status PlaceGift(const char* gift, const char* target);

// Saving: asks where (the save dialog), places the gift there, opens that folder in the file
// manager and keeps the path under History/LastGift. A cancelled dialog gives code 1.
[[nodiscard]] Status SaveGift(Window* owner, const char* gift, bool zip);

// E-mail: the desktop's mail program composes a mail (subject 31006) with the gift attached,
// zipped beside it first when zip. The attachment stays in the gift's folder (kept until a
// later start cleans it) since the mail program reads it after it has been started. When no
// mail program can be found or started, the player is told (31007 with 31009 or 31008) and
// the status comes back taken.
[[nodiscard]] Status MailGift(Window* owner, const char* gift, bool zip, GiftFolder& folder);

}  // namespace gifts
