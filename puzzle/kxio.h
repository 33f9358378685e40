#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/file.h"
#include "foundation/status.h"

class BmpMem;

// The stream through which the JPEG library reads and writes the program's files and memory
// buffers. Every live stream is entered in a program-wide registry, and the library's source and
// destination managers serve only registered streams: a stale handle is refused instead of being
// followed into freed memory.
class KXIO {
 public:
  KXIO();
  KXIO(const KXIO&) = delete;
  KXIO& operator=(const KXIO&) = delete;
  virtual ~KXIO();

  // Finishes with the underlying target.
  virtual void Close() {}
  // Bytes written, or 0 on failure.
  virtual long Write(const void* data, long n);
  // Bytes read; fewer at the end of the data.
  virtual long Read(void* data, long n);
  // Bytes left to read from here to the end of the data, or -1 when the stream cannot tell.
  virtual long Remaining() { return -1; }
  // The picture that receives decoded rows, or none.
  virtual BmpMem* Target() { return nullptr; }
  // Moves in the underlying target. Streams that cannot move show "KXIO:Seek !FileTemp" and
  // stay where they are.
  virtual void Seek(long position);

  static bool IsRegistered(const KXIO* stream);
  static int LiveCount();
};

// A program file at its current position.
class KxioFile : public KXIO {
 public:
  explicit KxioFile(File& file) : file_(file) {}
  void Close() override;
  long Write(const void* data, long n) override;
  long Read(void* data, long n) override;
  long Remaining() override;
  void Seek(long position) override;
  bool Failed() const { return failed_; }

 protected:
  File& file_;
  bool failed_ = false;
};

// Appends to a growable buffer and counts the total. Reading takes bytes from the buffer from the
// current total on, so the same stream reads back a buffer it is given.
class KxioMemory : public KXIO {
 public:
  explicit KxioMemory(std::vector<uint8_t>& buffer) : buffer_(&buffer) {}
  // A stream that only reads the bytes given.
  explicit KxioMemory(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  long Write(const void* data, long n) override;
  long Read(void* data, long n) override;
  long Remaining() override;
  size_t Total() const { return total_; }

 private:
  std::vector<uint8_t>* buffer_ = nullptr;
  std::span<const uint8_t> bytes_;
  size_t total_ = 0;
};

// Carries the picture the decoder fills; it neither reads nor writes.
class KxioBitmap : public KXIO {
 public:
  explicit KxioBitmap(BmpMem& target) : target_(target) {}
  long Write(const void*, long) override { return 0; }
  long Read(void*, long) override { return 0; }
  BmpMem* Target() override { return &target_; }

 private:
  BmpMem& target_;
};

// A file stream over a new temporary file, deleted when the stream is closed.
class KxioTemp : public KxioFile {
 public:
  KxioTemp();
  ~KxioTemp() override;
  void Close() override;
  bool IsOpen() const { return temp_->IsOpen(); }

  // Releases a temporary-file stream handed out as a plain handle; a handle that is not a live
  // stream shows "FileTemp !KXIO" and is left alone.
  static void Release(KXIO* handle);

 private:
  explicit KxioTemp(std::unique_ptr<TempFile> temp);
  std::unique_ptr<TempFile> temp_;
};
