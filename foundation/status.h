#pragma once

#include <cstdint>

#include "foundation/vstring.h"

// Error codes of the file layer and of the readers above it.
enum StatusCode : int {
  kOk = 0,
  kErrFileNotFound = 3,
  kErrPathNotFound = 11,
  kErrTooManyFiles = 12,  // also an open failure whose system error has no code of its own
  kErrAccessDenied = 13,
  kErrDiskFull = 14,
  kErrSharing = 19,
  kErrNotRecognised = 20,  // not a puzzle file, unrecognised file type
  kErrSystem = 21,         // any other system error; the detail names it
  kErrShortWrite = 22,
  kErrWriteProtected = 25,
  kErrBadFile = 26,  // a file whose lengths or offsets run past its end (truncated, damaged)
  kErrDictVersion = 32,
  kErrNewerVersion = 1000,  // needs a newer program; the detail is the version text
  kErrScreenTooSmall = 1002,
};

// The result of every operation that can fail: an error code (0 is success) with an optional
// detail text (a path or a message). A status that carries an error and was never taken shows
// itself in the error box when it is destroyed, so no failure goes unseen. Copying a status
// moves it: the source counts as taken.
class [[nodiscard]] Status {
 public:
  Status() = default;
  explicit Status(int code);
  Status(int code, const char* detail);
  Status(const Status& other);
  Status(Status&& other) noexcept;
  Status& operator=(const Status& other);
  Status& operator=(Status&& other) noexcept;
  ~Status();

  // An error whose detail is formatted printf-style.
  static Status Format(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  int Code() const { return static_cast<int>(bits_ & 0xFFFF); }
  bool Ok() const { return Code() == 0; }
  bool Failed() const { return Code() != 0; }
  bool Taken() const { return (bits_ & kTaken) != 0; }
  bool HasDetail() const { return (bits_ & kHasDetail) != 0; }
  const char* Detail() const { return detail_.c_str(); }

  // Marks the error as handled; returns the code so that callers can branch on it.
  int Take() const;
  // The error text without showing it: the dictionary's error text for the code with the detail
  // put in its "%s" (or after it), the detail alone when the dictionary has no text, and
  // "Error #<code>", a short English name of the code where there is one, and the detail before
  // any dictionary is loaded.
  VString Text() const;
  // Shows the error text in the error box now and takes the error.
  void Show() const;

 private:
  static constexpr uint32_t kTaken = 1u << 16;
  static constexpr uint32_t kHasDetail = 1u << 18;

  void ShowIfUntaken();

  mutable uint32_t bits_ = 0;
  VString detail_;
};
