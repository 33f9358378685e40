/*
 * Gives the JPEG code one byte-stream interface over files, memory buffers and temporary files.
 * Each stream enters its address in a shared, mutex-guarded set when constructed and leaves it
 * when destroyed, so a plain handle can be checked before use. File streams turn errors into plain
 * return values and a failed_ flag that stays set until the stream is gone.
 */
#include "puzzle/kxio.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "foundation/errorbox.h"

namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
// Built on first use, so a stream constructed during static initialisation finds the set ready.
std::unordered_set<const KXIO*>& Registry() {
  static std::unordered_set<const KXIO*> registry;
  return registry;
}

}  // namespace

KXIO::KXIO() {
  std::lock_guard<std::mutex> hold(RegistryLock());
  Registry().insert(this);
}

KXIO::~KXIO() {
  std::lock_guard<std::mutex> hold(RegistryLock());
  Registry().erase(this);
}

long KXIO::Write(const void*, long) {
  return 0;
}

long KXIO::Read(void*, long) {
  return 0;
}

void KXIO::Seek(long) {
  ErrorBox("KXIO:Seek !FileTemp");
}

bool KXIO::IsRegistered(const KXIO* stream) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  return Registry().count(stream) != 0;
}

int KXIO::LiveCount() {
  std::lock_guard<std::mutex> hold(RegistryLock());
  return static_cast<int>(Registry().size());
}

void KxioFile::Close() {
  if (file_.Close().Take() != kOk) failed_ = true;
}

// A partial write counts as a failure and returns 0, even though some bytes may already be in the
// file.
long KxioFile::Write(const void* data, long n) {
  long written = file_.RawWrite(data, n);
  if (written != n) {
    failed_ = true;
    return 0;
  }
  return written;
}

long KxioFile::Read(void* data, long n) {
  long got = file_.RawRead(data, n);
  if (got < 0) {
    failed_ = true;
    return 0;
  }
  return got;
}

long KxioFile::Remaining() {
  const long size = file_.Size(), at = file_.Position();
  return size >= 0 && at >= 0 && at <= size ? size - at : -1;
}

void KxioFile::Seek(long position) {
  if (file_.Seek(position).Take() != kOk) failed_ = true;
}

long KxioMemory::Write(const void* data, long n) {
  if (!buffer_ || n < 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  buffer_->insert(buffer_->end(), p, p + n);
  total_ += static_cast<size_t>(n);
  return n;
}

// total_ is the read position here, but Write advances it too: after writing 10 bytes to an empty
// buffer, Read on the same stream returns 0.
long KxioMemory::Read(void* data, long n) {
  std::span<const uint8_t> from =
      buffer_ ? std::span<const uint8_t>(buffer_->data(), buffer_->size()) : bytes_;
  if (n <= 0 || total_ >= from.size()) return 0;
  size_t count = std::min(static_cast<size_t>(n), from.size() - total_);
  std::memcpy(data, from.data() + total_, count);
  total_ += count;
  return static_cast<long>(count);
}

long KxioMemory::Remaining() {
  const size_t size = buffer_ ? buffer_->size() : bytes_.size();
  return size > total_ ? static_cast<long>(size - total_) : 0;
}

KxioTemp::KxioTemp() : KxioTemp(std::make_unique<TempFile>()) {}

// The base is initialised before temp_, so it binds to the heap object while temp still owns it;
// the move leaves that object in place.
KxioTemp::KxioTemp(std::unique_ptr<TempFile> temp) : KxioFile(*temp), temp_(std::move(temp)) {}

KxioTemp::~KxioTemp() {
  (void)temp_->Close().Take();
}

void KxioTemp::Close() {
  if (temp_->Close().Take() != kOk) failed_ = true;
}

void KxioTemp::Release(KXIO* handle) {
  // IsRegistered gives up the lock before the delete below, whose destructor takes the same
  // non-recursive mutex.
  if (!KXIO::IsRegistered(handle)) {
    ErrorBox("FileTemp !KXIO");
    return;
  }
  delete handle;
}
