#pragma once

#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"

namespace gifts {

// One file of a gift's archive: where it comes from and the name it has inside.
struct GiftMember {
  VString source;
  VString name;
};

// Where the parts of a gift come from.
struct GiftSources {
  VString data_folder;         // holds the gift player, the masked self-extractor and sounds/
  VString dictionary;          // the language dictionary in use
  VString puzzle;              // the gift puzzle
  VString texture;             // the texture picture, or empty for none
  std::vector<VString> fonts;  // font files the player needs where none is installed
};

// The sources of a gift as this program has them: its data folder, the dictionary it speaks,
// the stand-in fonts of the platform.
GiftSources InstalledSources(const char* puzzle, const char* texture);

// The archive's members in their order: the player, the dictionary, the seven sounds, the
// texture when there is one, the gift puzzle; then the solved sound and the fonts.
std::vector<GiftMember> GiftMembers(const GiftSources& sources);

// The gift file's name made from the gift's title: each of \ / : * ? " < > | . becomes "_",
// and ".run" (the ending of self-extracting Linux programs) follows.
VString GiftFileName(const char* title);

// The archive written into a gift's folder while the gift is built.
inline constexpr const char* kArchiveName = "qvdltemp.zip";

// Builds the gift file in folder: the archive first (a member that cannot be added ends the
// build once the archive is closed), then the unmasked self-extractor followed by the whole
// archive, executable, dated now. The archive is gone afterwards in every case; on failure no
// gift file is left either. *gift gets the gift file's path.
[[nodiscard]] Status BuildGiftFile(const GiftSources& sources, const char* folder,
                                   const char* title, VString* gift);

// A private folder in the temporary folder for one gift: built, tested, zipped and mailed
// from there, out of reach of other users. It goes with its plain files when the object goes,
// unless kept (an attachment the mail program has yet to read stays until the next start's
// cleaning).
class GiftFolder {
 public:
  GiftFolder() = default;
  GiftFolder(const GiftFolder&) = delete;
  GiftFolder& operator=(const GiftFolder&) = delete;
  ~GiftFolder();

  [[nodiscard]] Status Create();
  const VString& Path() const { return path_; }
  VString File(const char* name) const;
  void Keep() { keep_ = true; }

  // The start of every such folder's name.
  static constexpr const char* kPrefix = "qvgift";

 private:
  VString path_;
  bool keep_ = false;
};

// Removes the plain files directly inside folder, then the folder; links are removed, not
// followed, and a folder holding anything else stays.
void RemovePrivateFolder(const char* folder);

}  // namespace gifts
