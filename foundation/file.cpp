/*
 * Implements the file objects on top of platform handles and turns system errors into Status
 * values. Open, Close and TempFile's constructor keep handle_ and the shared count of open files
 * in step. Write and Read open a closed file for a single transfer and pass the bytes through the
 * virtual RawWrite and RawRead, where KeyedFile scrambles and unscrambles them. The key byte
 * depends on the handle's current position, so keyed access also works after a Seek.
 */
#include "foundation/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/sys/environment.h"
#include "platform/sys/errors.h"
#include "platform/sys/files.h"

namespace {

// Files are opened on other threads too (the shelf's thumbnails).
std::atomic<int> g_open_files{0};

// The detail of an open failure: dictionary string 12 ("cannot open" in the player's language),
// a space and the path; the path alone while no dictionary is loaded.
VString OpenFailureDetail(const char* path) {
  VString detail = VString::FromDict(12);
  if (!detail.IsEmpty()) detail.Append(" ");
  detail.Append(path);
  return detail;
}

unsigned PlatformMode(unsigned flags) {
  unsigned mode = 0;
  // Writing is the default and only kOpenReadOnly withholds it. kOpenCreate also empties the file,
  // while kOpenCreateIfMissing leaves old content alone.
  if (!(flags & kOpenReadOnly)) mode |= plat::kFileWrite;
  if (flags & kOpenCreate) mode |= plat::kFileCreate | plat::kFileTruncate;
  if (flags & kOpenCreateIfMissing) mode |= plat::kFileCreate;
  if (flags & kOpenExclusive) mode |= plat::kFileExclusive;
  if (flags & kOpenDenyWrite) mode |= plat::kFileDenyWrite;
  return mode;
}

}  // namespace

Status SystemError(int error, const char* path, const char* detail) {
  int code = plat::StatusCodeOf(error, path);
  if (code == kErrSystem) return Status::Format(code, "%s\r\n(Win err:%i)", detail, error);
  return Status(code, detail);
}

File::File(const char* path) : path_(path) {}

File::~File() {
  // In a destructor this call reaches File::Close and not an override, which is why TempFile
  // closes itself in its own destructor.
  if (IsOpen()) Close().Take();
}

void File::SetPath(const char* path) {
  path_ = path;
}

int File::OpenCount() {
  return g_open_files;
}

Status File::Open(unsigned flags) {
  if (IsOpen()) Close().Take();
  handle_ = plat::OpenFile(path_, PlatformMode(flags));
  if (handle_ < 0) {
    int error = plat::LastError();
    int code = plat::StatusCodeOf(error, path_);
    // An open failure that has no code of its own is reported as code 12.
    if (code == kErrSystem) code = kErrTooManyFiles;
    return Status(code, OpenFailureDetail(path_));
  }
  g_open_files++;
  return Status();
}

Status File::Close() {
  if (!IsOpen()) return Status();
  bool ok = plat::CloseFile(handle_);
  // The handle is given up even when the platform reports a failure, so it is neither closed nor
  // counted down twice.
  handle_ = -1;
  g_open_files--;
  if (!ok) {
    return Status::Format(kErrSystem, "Error close(%s)(Doserr=%i)", path_.c_str(),
                          plat::LastError());
  }
  return Status();
}

Status File::Write(const void* data, long n) {
  bool opened = false;
  if (!IsOpen()) {
    // Opens without emptying: old content is overwritten from the start and cut to the new length
    // only after a complete write, so 10 bytes over a 50-byte file leave 10.
    Status st = Open(kOpenCreateIfMissing);
    if (st.Failed()) return st;
    opened = true;
  }
  Status result;
  long written = RawWrite(data, n);
  if (written < 0) {
    result = SystemError(plat::LastError(), path_, path_);
  } else if (written < n) {
    result = Status(kErrShortWrite, path_);
  } else if (opened && !plat::SetFileSize(handle_, written)) {
    // The data is the whole file: a longer old file must not keep its tail.
    result = SystemError(plat::LastError(), path_, path_);
  }
  if (opened) {
    Status closed = Close();
    // The first failure is the one returned; the result of closing matters only when the write
    // went well.
    if (result.Ok()) return closed;
    closed.Take();
  }
  return result;
}

namespace {
WriteFaultHook g_write_fault = nullptr;
}

void SetWriteFaultHook(WriteFaultHook hook) {
  g_write_fault = hook;
}

bool WriteFaultAt(const char* path) {
  if (g_write_fault == nullptr || !g_write_fault(path)) return false;
  plat::SetLastError(ENOSPC);
  return true;
}

long File::RawWrite(const void* data, long n) {
  // KeyedFile::RawWrite ends here as well, so a fault hook also reaches keyed files.
  if (WriteFaultAt(path_)) return -1;
  return plat::WriteFile(handle_, data, n);
}

long File::Read(void* data, long n) {
  if (IsOpen()) return RawRead(data, n);
  if (Open(kOpenReadOnly).Failed()) return -1;  // the discarded status shows the failure
  long got = RawRead(data, n);
  Close().Take();
  return got;
}

long File::RawRead(void* data, long n) {
  return plat::ReadFile(handle_, data, n);
}

Status File::Seek(long position) {
  if (plat::SeekFile(handle_, position, 0) < 0) {
    return SystemError(plat::LastError(), path_, path_);
  }
  return Status();
}

Status File::SeekRelative(long delta) {
  if (plat::SeekFile(handle_, delta, 1) < 0) return SystemError(plat::LastError(), path_, path_);
  return Status();
}

long File::Position() const {
  return IsOpen() ? static_cast<long>(plat::FilePosition(handle_)) : -1;
}

long File::Size() const {
  return static_cast<long>(IsOpen() ? plat::FileSize(handle_) : plat::PathSize(path_));
}

Status File::SetSize(long size) {
  if (!plat::SetFileSize(handle_, size)) return SystemError(plat::LastError(), path_, path_);
  return Status();
}

bool File::Exists() const {
  return plat::IsFile(path_);
}

Status File::Delete() {
  Close().Take();
  return DeleteFile(path_);
}

Status File::Rename(const char* new_name) {
  VString target;
  if (std::strchr(new_name, '/')) {
    target = new_name;
  } else {
    // A bare name goes behind the old folder part: "dir/a.puz" renamed to "b.puz" becomes
    // "dir/b.puz". Without a slash in the old path the new name stands alone.
    int slash = -1;
    for (int i = 0; i < path_.Length(); i++) {
      if (path_.At(i) == '/') slash = i;
    }
    if (slash >= 0) target = path_.Sub(0, slash + 1);
    target.Append(new_name);
  }
  if (!plat::RenamePath(path_, target)) {
    VString detail = VString::Concat(path_, "->");
    detail.Append(new_name);
    return SystemError(plat::LastError(), target, detail);
  }
  path_ = target;
  return Status();
}

Status File::CopyTo(const char* target) {
  // Reads through a separate plain File, so a KeyedFile is copied in its scrambled form and the
  // position of an already open handle does not move.
  File source(path_);
  Status st = source.Open(kOpenReadOnly);
  if (st.Failed()) return st;
  File copy(target);
  st = copy.Open(kOpenCreate);
  if (st.Failed()) return st;
  std::vector<uint8_t> buf(1 << 16);
  for (;;) {
    long got = source.RawRead(buf.data(), static_cast<long>(buf.size()));
    if (got < 0) return SystemError(plat::LastError(), path_, path_);
    if (got == 0) break;
    st = copy.Write(buf.data(), got);
    if (st.Failed()) return st;
  }
  st = copy.Close();
  if (st.Failed()) return st;
  // The times are set after the copy is closed, since writing would change the modification time
  // again.
  if (!plat::CopyTimes(path_, target)) return SystemError(plat::LastError(), target, target);
  return Status();
}

void KeyedFile::SetKey(const BYTES& key, long start) {
  key_ = key;
  start_ = start;
}

long KeyedFile::RawWrite(const void* data, long n) {
  if (!HasKey() || n <= 0) return File::RawWrite(data, n);
  // The position is taken before the transfer, because the transfer moves it and the key bytes
  // depend on where the data starts.
  long pos = Position();
  if (pos < 0) return -1;
  // The caller's bytes stay as they were: the scrambled form goes out from a copy.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(data),
                            static_cast<const uint8_t*>(data) + n);
  ScrambleBytes(copy.data(), n, pos, key_.Data(), key_.Length(), start_);
  return File::RawWrite(copy.data(), n);
}

long KeyedFile::RawRead(void* data, long n) {
  // Without a key the position is not needed; the 0 only gets past the check below.
  long pos = HasKey() ? Position() : 0;
  if (pos < 0) return -1;
  long got = File::RawRead(data, n);
  if (got > 0 && HasKey()) {
    ScrambleBytes(static_cast<uint8_t*>(data), got, pos, key_.Data(), key_.Length(), start_);
  }
  return got;
}

void ScrambleBytes(uint8_t* data, long n, long pos, const uint8_t* key, int key_length,
                   long start) {
  if (key_length <= 0 || n <= 0) return;
  // The key byte changes every 16 bytes below position 1024 and every 1024 bytes above: each
  // run of one key byte is done in one plain loop (multi-megabyte pictures pass through here).
  long i = pos < start ? std::min(n, start - pos) : 0;
  // p is the absolute file position, and 1024 is a multiple of 16, so no run crosses the change of
  // block size. With pos 1000, n 100, start 0 and a key of 5 bytes, the runs are 8 bytes with
  // key[2], 16 with key[3] and, from 1024, 76 with key[1].
  while (i < n) {
    const long p = pos + i;
    const long block = p < 1024 ? 16 : 1024;
    const long run = std::min(n - i, block - p % block);
    const uint8_t x = static_cast<uint8_t>(0x80 ^ key[(p / block) % key_length]);
    uint8_t* d = data + i;
    for (long j = 0; j < run; j++) d[j] ^= x;
    i += run;
  }
}

TempFile::TempFile() {
  std::string path;
  VString folder = TempFolder(true);
  handle_ = plat::CreateUniqueFile(folder, "tmp", "", 0600, &path);
  if (handle_ >= 0) {
    path_ = path.c_str();
    // Open is bypassed here, so the new handle must be counted by hand; Close counts it down
    // again.
    g_open_files++;
  }
}

TempFile::~TempFile() {
  Close().Take();
}

Status TempFile::Close() {
  // Noted before closing, since the handle is gone afterwards. A second Close, such as the
  // destructor's, then leaves alone whatever file has come to lie at the path.
  bool had_file = IsOpen();
  Status st = File::Close();
  if (had_file) plat::RemoveFile(path_);
  return st;
}
