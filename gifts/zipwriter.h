#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/status.h"
#include "foundation/vstring.h"

namespace gifts {

// Writes a zip archive: each member deflated at the highest level and dated with its source
// file's last change, its data read and written in blocks. The first failure is kept; later
// calls do nothing and return it again, so a build can add every member and look once.
class ZipWriter {
 public:
  ZipWriter() = default;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  ~ZipWriter();  // an archive still open is closed

  // Creates the archive (an existing file of that name is replaced).
  [[nodiscard]] Status Create(const char* archive);
  // Adds the whole file at source under name.
  [[nodiscard]] Status Add(const char* source, const char* name);
  // Writes the archive's directory and closes it.
  [[nodiscard]] Status Close();

  // The largest block tried, and the smallest before the writer gives up for lack of memory.
  static constexpr size_t kBlock = 32 * 1024;
  static constexpr size_t kMinBlock = 1024;
  // Tests stand in for the allocator to see the halving; null gives the real one.
  using Allocator = uint8_t* (*)(size_t size);
  static void SetAllocator(Allocator allocator);

 private:
  void* zip_ = nullptr;
  VString archive_;
  int failed_code_ = 0;
  VString failed_detail_;
  Status Fail(int code, const VString& detail);
};

// Makes an archive at archive holding the one file source, under its own name.
[[nodiscard]] Status ZipOneFile(const char* source, const char* archive);

}  // namespace gifts
