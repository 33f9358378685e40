#pragma once

// A file holding one fuzz input, in a folder of its own that goes with it: the targets whose
// readers take a path leave nothing behind in the temporary folder, not even what a reader
// wrote beside the file (a rewritten file's temporary).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

class FuzzFile {
 public:
  FuzzFile(const char* name, const uint8_t* data, size_t size) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "qv_fuzz_XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return;
    folder_ = pattern;
    path_ = folder_ + "/" + name;
    if (FILE* f = std::fopen(path_.c_str(), "wb")) {
      if (size > 0) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
  }
  ~FuzzFile() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;

  bool Ok() const { return !folder_.empty(); }
  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_, path_;
};
