/*
 * Deflates files into an archive through minizip. Create opens the archive, Add copies one source
 * file into it block by block, and Close finishes it. They share the open handle and the first
 * failure, which is not cleared again, so a writer that has failed cannot be reused. A caller may
 * therefore ignore the results of Add and rely on Close.
 */
#include "gifts/zipwriter.h"

#include <minizip/zip.h>
#include <time.h>

#include <new>

#include "foundation/file.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "framework/texts.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"

namespace gifts {
namespace {

// The failure texts of the zip writer, each with the path it concerns.
constexpr int kMsgZipOpen = 14300;   // "Open %s"
constexpr int kMsgZipNew = 14301;    // "New file ->%s"
constexpr int kMsgZipRead = 14302;   // "Reading -> %s"
constexpr int kMsgZipWrite = 14303;  // "Write -> %s"
constexpr int kErrNoMemory = 2;

// Shared by all writers in the program, not set per archive.
ZipWriter::Allocator g_allocator = nullptr;

uint8_t* Allocate(size_t size) {
  if (g_allocator) return g_allocator(size);
  return new (std::nothrow) uint8_t[size];
}

struct Block {
  uint8_t* data = nullptr;
  size_t size = 0;
  // Frees with delete[], so a replacement allocator must return memory from new uint8_t[].
  ~Block() { delete[] data; }
};

// The largest block that memory allows, halving from the full size; none below the minimum.
bool TakeBlock(Block& block) {
  // Tries 32768, 16384, 8192, 4096, 2048 and 1024 bytes; the next half, 512, ends the loop.
  for (size_t size = ZipWriter::kBlock; size >= ZipWriter::kMinBlock; size /= 2) {
    block.data = Allocate(size);
    if (block.data) {
      block.size = size;
      return true;
    }
  }
  return false;
}

zip_fileinfo InfoFor(const char* source) {
  zip_fileinfo info{};
  time_t t = static_cast<time_t>(plat::ModifiedTime(source));
  // A negative file time is replaced by the current time.
  if (t < 0) t = time(nullptr);
  struct tm local {};
  localtime_r(&t, &local);
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  // The C library counts years from 1900, so 125 becomes 2025. Months run from 0 to 11 on both
  // sides and are copied unchanged.
  info.tmz_date.tm_year = local.tm_year + 1900;
  return info;
}

VString Say(int id, const char* path) {
  return Format(tr::String(id).c_str(), path);
}

}  // namespace

void ZipWriter::SetAllocator(Allocator allocator) {
  g_allocator = allocator;
}

ZipWriter::~ZipWriter() {
  // The result of this close is lost; call Close to learn whether the directory was written.
  if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
}

// Returns the first failure even when called with a later one, so the root cause is what gets
// reported.
Status ZipWriter::Fail(int code, const VString& detail) {
  if (failed_code_ == 0) {
    failed_code_ = code;
    failed_detail_ = detail;
  }
  return Status(failed_code_, failed_detail_);
}

Status ZipWriter::Create(const char* archive) {
  archive_ = archive;
  zip_ = zipOpen64(plat::NativePath(archive).c_str(), APPEND_STATUS_CREATE);
  if (!zip_) return Fail(kErrSystem, Say(kMsgZipOpen, archive));
  return Status();
}

Status ZipWriter::Add(const char* source, const char* name) {
  if (failed_code_) return Status(failed_code_, failed_detail_);
  if (!zip_) return Fail(kErrSystem, Say(kMsgZipOpen, archive_));
  File in(source);
  Status opened = in.Open(kOpenReadOnly);
  if (opened.Failed()) {
    // Sets the fields directly instead of through Fail; the check at the top has already ruled out
    // an earlier failure.
    failed_code_ = opened.Code();
    failed_detail_ = opened.Detail();
    opened.Take();
    return Status(failed_code_, failed_detail_);
  }
  const long size = in.Size();
  zip_fileinfo info = InfoFor(source);
  zipFile zf = static_cast<zipFile>(zip_);
  // The last argument asks for zip64 fields, needed once the size no longer fits the ordinary
  // 32-bit field.
  if (zipOpenNewFileInZip64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_COMPRESSION, size >= 0xFFFFFFFFL ? 1 : 0) != ZIP_OK) {
    return Fail(kErrSystem, Say(kMsgZipNew, archive_));
  }
  Block block;
  if (!TakeBlock(block)) {
    // The member is open by now, so the exits from here on close it first.
    zipCloseFileInZip(zf);
    return Fail(kErrNoMemory, VString(source));
  }
  long left = size;
  while (left > 0) {
    // With a full block, a file of 70000 bytes goes in pieces of 32768, 32768 and 4464. An empty
    // file skips the loop and gives an empty member.
    const long want = left < static_cast<long>(block.size) ? left : static_cast<long>(block.size);
    const long got = in.Read(block.data, want);
    // The size was taken before the loop, so a file that shrinks meanwhile ends here as a failure.
    if (got != want) {
      zipCloseFileInZip(zf);
      return Fail(kErrShortWrite, Say(kMsgZipRead, source));
    }
    if (zipWriteInFileInZip(zf, block.data, static_cast<unsigned>(got)) != ZIP_OK) {
      zipCloseFileInZip(zf);
      return Fail(kErrShortWrite, Say(kMsgZipWrite, archive_));
    }
    left -= got;
  }
  if (zipCloseFileInZip(zf) != ZIP_OK) return Fail(kErrShortWrite, Say(kMsgZipWrite, archive_));
  return Status();
}

Status ZipWriter::Close() {
  if (zip_) {
    int rc = zipClose(static_cast<zipFile>(zip_), nullptr);
    // Cleared whatever the result, so the destructor does not close the handle a second time and a
    // later Add is refused.
    zip_ = nullptr;
    if (rc != ZIP_OK) Fail(kErrShortWrite, Say(kMsgZipWrite, archive_)).Take();
  }
  if (failed_code_) return Status(failed_code_, failed_detail_);
  return Status();
}

Status ZipOneFile(const char* source, const char* archive) {
  ZipWriter zip;
  Status st = zip.Create(archive);
  if (st.Failed()) return st;
  Path p;
  p.Parse(source);
  // The status can be dropped because the writer keeps the failure and Close returns it.
  zip.Add(source, p.NameWithExtension()).Take();
  return zip.Close();
}

}  // namespace gifts
