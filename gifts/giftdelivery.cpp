/*
 * Hands a finished gift on, either saved to a place the player chooses or attached to a mail.
 * SaveGift passes the dialog's answer to PlaceGift and then records it in the settings, where
 * GiftSaveStartFolder finds it the next time. MailGift works inside the GiftFolder and must mark
 * it kept once the mail program has been started, or the attachment would vanish with the object.
 */
#include "gifts/giftdelivery.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/dialogtexts.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "framework/window.h"
#include "gifts/giftbuilder.h"
#include "gifts/zipwriter.h"
#include "platform/dialogs/filedialog.h"
#include "platform/sys/environment.h"
#include "platform/sys/handoff.h"
#include "platform/sys/privatefiles.h"

namespace gifts {
namespace {

constexpr const char* kHistory = "History";
constexpr const char* kLastGift = "LastGift";
constexpr int kMsgMailSubject = 31006;
constexpr int kMsgMailFailed = 31007;
constexpr int kMsgMailError = 31008;
constexpr int kMsgNoMail = 31009;
constexpr int kMsgSaveTitle = 14304;
constexpr int kMsgProgramFiles = 14305;
constexpr int kMsgZipFiles = 14306;
constexpr int kErrCancelled = 1;

VString FolderOf(const char* path) {
  return Path(path).Build(Path::kDrive | Path::kFolder);
}

VString Trimmed(VString folder) {
  while (folder.Length() > 1 && folder.LastChar() == '/') folder.Truncate(folder.Length() - 1);
  return folder;
}

void Tell(Window* owner, const VString& text) {
  MessageBox(owner, text.c_str(), "Quorvandil", kMbOk | kMbIconExclamation);
}

}  // namespace

VString GiftSaveStartFolder() {
  const VString last = Settings().Get(kHistory, kLastGift);
  if (!last.IsEmpty()) {
    // A remembered folder that has since been removed falls through to the documents folder.
    const VString folder = Trimmed(FolderOf(last));
    if (!folder.IsEmpty() && FolderExists(folder)) return folder;
  }
  const std::string documents = plat::DocumentsFolder();
  if (!documents.empty()) return VString(documents.c_str());
  return VString(plat::HomeFolder().c_str());
}

const char* GiftSaveFilter(bool zip) {
  // Static, so the returned pointer outlives the call; the next call rewrites both strings, and
  // the pointer is good only until then.
  static std::string program_first, zip_first;
  const std::string program = tr::String(kMsgProgramFiles).c_str() + std::string("|*.run|");
  const std::string zipped = tr::String(kMsgZipFiles).c_str() + std::string("|*.zip|");
  program_first = program + zipped;
  zip_first = zipped + program;
  return zip ? zip_first.c_str() : program_first.c_str();
}

bool WantsZip(const char* path) {
  const size_t n = std::strlen(path);
  // No dot is asked for and case is ignored: "kite.ZIP" and "kitezip" both count. The length test
  // keeps the pointer inside short names.
  return n >= 3 && strcasecmp(path + n - 3, "zip") == 0;
}

Status PlaceGift(const char* gift, const char* target) {
  VString part(target);
  part.Append(".part");
  // A part file left by an interrupted run is cleared first; that there usually is none is no
  // error.
  DeleteFile(part).Take();
  Status st;
  if (WantsZip(target)) {
    st = ZipOneFile(gift, part);
  } else {
    File source(gift);
    st = source.CopyTo(part);
    // The mode is set before the rename, so the program never appears under its final name without
    // being executable.
    if (st.Ok()) plat::SetMode(part, 0755);
  }
  if (st.Ok()) st = RenameFile(part, target);
  if (st.Failed()) DeleteFile(part).Take();
  return st;
}

Status SaveGift(Window* owner, const char* gift, bool zip) {
  dlg::FileRequest request;
  request.save = true;
  request.title = tr::String(kMsgSaveTitle).c_str();
  request.filter = GiftSaveFilter(zip);
  request.folder = GiftSaveStartFolder().c_str();
  request.file = Path(gift).NameWithExtension().c_str();
  // For the zip form the suggestion changes its ending: "Kite.run" is offered as "Kite.zip".
  if (zip) {
    request.file = Path(gift).Build(Path::kName).c_str();
    request.file += ".zip";
  }
  request.default_ext = zip ? "zip" : "run";
  std::string chosen;
  if (!dlg::ChooseFile(owner ? owner->Handle() : 0, &request, &chosen, FileDialogTexts()) ||
      chosen.empty()) {
    return Status(kErrCancelled);
  }
  // From here the chosen name decides the form, not the zip argument: picking "Kite.run" gives the
  // plain program even when zip was true.
  Status st = PlaceGift(gift, chosen.c_str());
  if (st.Failed()) return st;
  // Recorded only after the gift is in place, so a failed target never becomes the next starting
  // folder.
  Settings().Set(kHistory, kLastGift, chosen.c_str());
  // The player sees where the gift went.
  [[maybe_unused]] const plat::HandOff opened =
      plat::ShellOpen(Trimmed(FolderOf(chosen.c_str())).c_str());
  // The gift is already saved, so a file manager that did not open does not turn this into a
  // failure.
  return Status();
}

Status MailGift(Window* owner, const char* gift, bool zip, GiftFolder& folder) {
  VString attachment(gift);
  if (zip) {
    VString name = Path(gift).Build(Path::kName);
    name.Append(".zip");
    // Made inside the gift's folder so that it is kept or removed together with the gift.
    attachment = folder.File(name);
    Status st = ZipOneFile(gift, attachment);
    if (st.Failed()) return st;
  }
  plat::MailRequest mail;
  mail.subject = tr::String(kMsgMailSubject).c_str();
  mail.attachment = attachment.c_str();
  int error = 0;
  const plat::HandOff sent = plat::SendMail(mail, &error);
  if (sent == plat::HandOff::kOk) {
    folder.Keep();
    return Status();
  }
  VString text = tr::String(kMsgMailFailed);
  text.Append("\n");
  // A missing mail program has no system error to show, so that message names the gift; the other
  // one gives the attachment's path and the error text.
  if (sent == plat::HandOff::kMissing) {
    text.Append(tr::Format(kMsgNoMail, Path(gift).NameWithExtension().c_str()));
  } else {
    text.Append(tr::Format(kMsgMailError, attachment.c_str(), std::strerror(error)));
  }
  Tell(owner, text);
  Status st(kErrSystem, text);
  // The player has just read this text, so the status is taken to spare a second report.
  st.Take();
  return st;
}

}  // namespace gifts
