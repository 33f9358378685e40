/*
 * Carries an error code and an optional detail text from a failing operation to whoever handles
 * it. The low 16 bits of bits_ hold the code, higher bits hold flags, and kTaken tells whether the
 * error still has to be reported. Copies, moves and assignments hand that duty to the target;
 * destruction and overwriting pass through ShowIfUntaken. Text takes the message from the
 * dictionary, or from the built-in names when the lookup gives nothing.
 */
#include "foundation/status.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/errorbox.h"

namespace {

// Until a dictionary is loaded there are no error texts; these short English names keep the
// early errors (the command line's file, the settings, --info) readable.
const char* BuiltInName(int code) {
  switch (code) {
    case kErrFileNotFound:
      return "file not found";
    case kErrPathNotFound:
      return "folder not found";
    case kErrTooManyFiles:
      return "cannot open the file";
    case kErrAccessDenied:
      return "access denied";
    case kErrDiskFull:
      return "disk full";
    case kErrSharing:
      return "the file is in use";
    case kErrNotRecognised:
      return "not a file of this program";
    case kErrShortWrite:
      return "the file could not be written whole";
    case kErrWriteProtected:
      return "write-protected";
    case kErrBadFile:
      return "damaged or incomplete file";
    case kErrDictVersion:
      return "dictionary of another version";
    case kErrNewerVersion:
      return "needs a newer version of the program";
    default:
      return nullptr;
  }
}

}  // namespace

Status::Status(int code) : bits_(static_cast<uint32_t>(code) & 0xFFFF) {}

Status::Status(int code, const char* detail)
    : bits_(static_cast<uint32_t>(code) & 0xFFFF), detail_(detail) {
  if (detail && *detail) bits_ |= kHasDetail;
}

Status::Status(const Status& other) : bits_(other.bits_), detail_(other.detail_) {
  // The flags were copied before this mark, so a copy of an already taken status is itself taken.
  other.bits_ |= kTaken;
}

Status::Status(Status&& other) noexcept : bits_(other.bits_), detail_(std::move(other.detail_)) {
  other.bits_ |= kTaken;
}

Status& Status::operator=(const Status& other) {
  if (this != &other) {
    // The old error must be shown before bits_ and detail_ are overwritten, or it would vanish
    // unseen.
    ShowIfUntaken();
    bits_ = other.bits_;
    detail_ = other.detail_;
    other.bits_ |= kTaken;
  }
  return *this;
}

Status& Status::operator=(Status&& other) noexcept {
  if (this != &other) {
    ShowIfUntaken();
    bits_ = other.bits_;
    detail_ = std::move(other.detail_);
    other.bits_ |= kTaken;
  }
  return *this;
}

Status::~Status() {
  ShowIfUntaken();
}

Status Status::Format(int code, const char* fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return Status(code, buf);
}

int Status::Take() const {
  bits_ |= kTaken;
  return Code();
}

VString Status::Text() const {
  // When the lookup gives null, code 3 with detail "a.txt" reads "Error #3 (file not found)
  // a.txt".
  const char* dict = LookupDictionary(kDictError, Code());
  VString text;
  if (!dict) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Error #%i", Code());
    text = buf;
    if (const char* name = BuiltInName(Code())) {
      text.Append(" (");
      text.Append(name);
      text.Append(")");
    }
    if (HasDetail()) {
      text.Append(" ");
      text.Append(detail_);
    }
  } else if (!*dict) {
    text = detail_;
  } else if (std::strstr(dict, "%s")) {
    text = dict;
    // Plain replacement, not printf: other percent signs stay as they are, and without a detail
    // the "%s" just disappears.
    text.ReplaceAll("%s", detail_);
  } else {
    text = dict;
    if (HasDetail()) {
      text.Append(" ");
      text.Append(detail_);
    }
  }
  return text;
}

void Status::Show() const {
  // Without this mark the destructor would show the same error again.
  bits_ |= kTaken;
  ErrorBox(Text());
}

void Status::ShowIfUntaken() {
  if (Code() != 0 && !Taken()) Show();
}
