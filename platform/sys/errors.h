#pragma once

// Failures of the platform's system calls. A call that fails records the system's error number
// for the calling thread; the program asks for it with LastError() and turns it into one of its
// own status codes with StatusCodeOf().
namespace plat {

// The program's status codes that system errors map to.
enum SysCode : int {
  kSysFileNotFound = 3,
  kSysPathNotFound = 11,
  kSysTooManyFiles = 12,
  kSysAccessDenied = 13,
  kSysDiskFull = 14,
  kSysSharing = 19,
  kSysOther = 21,
  kSysWriteProtected = 25,
};

// The error number of the last failed platform call on this thread (0 when none failed).
int LastError();
void SetLastError(int error);

// The status code of a system error. A missing entry is "file not found" when its folder
// exists and "path not found" when the folder itself is missing; that needs the path the
// failing call was given (nullptr: always "file not found").
int StatusCodeOf(int error, const char* path = nullptr);

}  // namespace plat
