#pragma once

#include <cstdint>

namespace gifts {

// Whether a file of this name may lie in a folder a gift was unpacked into: the archive's
// members (the dictionaries and fonts by their kind), and the player's own settings file.
// Names are compared without regard to case.
bool IsUnpackedGiftName(const char* name);
// Whether a file of this name may lie in the folder a gift was built in.
bool IsGiftBuildName(const char* name);

// Removes what gifts left in parent: each real folder (not a link) owned by this user whose
// name begins with "sfx" (a gift unpacked) or "qvgift" (a gift built and mailed), other than
// own_folder, that holds nothing but plain files of the names above, none of them and not the
// folder itself changed within the last hour before now (a gift may still be playing, a mail
// program still reading): its files, then the folder. Nothing is entered below the folder, and
// a folder with anything else in it is left as it is. Returns how many folders went.
int CleanGiftFolders(const char* parent, const char* own_folder, int64_t now);
// The same in the temporary folder, sparing the folder this program runs from.
int CleanGiftFolders();

}  // namespace gifts
