/*
 * Takes a sorted snapshot of a folder's matching names on construction and walks it with a cursor.
 * The cursor starts before the first name, so Next must succeed before Name or FullPath give an
 * entry; later changes to the folder are not seen.
 */
#include <algorithm>
#include <string_view>

#include "foundation/file.h"
#include "platform/sys/files.h"

DirList::DirList(const char* folder, const char* pattern, Kind kind) : folder_(folder) {
  std::vector<plat::FolderEntry> entries;
  if (!plat::ListFolder(folder, &entries)) return;
  for (const auto& e : entries) {
    bool wanted = kind == kFolders ? e.is_folder : !e.is_folder;
    if (wanted && Matches(e.name.c_str(), pattern)) names_.emplace_back(e.name.c_str());
  }
  std::stable_sort(names_.begin(), names_.end(),
                   [](const VString& a, const VString& b) { return CompareNoCase(a, b) < 0; });
}

bool DirList::Next() {
  if (index_ + 1 >= static_cast<int>(names_.size())) {
    // Parks the cursor past the end, so Name gives the empty text and further calls keep answering
    // false.
    index_ = static_cast<int>(names_.size());
    return false;
  }
  index_++;
  return true;
}

const VString& DirList::Name() const {
  static const VString kNone;
  return index_ >= 0 && index_ < static_cast<int>(names_.size()) ? names_[index_] : kNone;
}

VString DirList::FullPath() const {
  VString path = folder_;
  path.Join(Name(), '/');
  return path;
}

bool DirList::Matches(const char* name, const char* pattern) {
  if (!pattern || !*pattern || std::string_view(pattern) == "*.*") return true;
  // Greedy matching with one point of return for the last star: linear in practice.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && ToUpper1252(*pattern) == ToUpper1252(*name))) {
      pattern++, name++;
    } else if (star) {
      pattern = star + 1;
      // A mismatch after a star lets that star take one more character and tries again: "*ab" on
      // "aab" fails at the second a, resumes there and matches.
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return *pattern == 0;
}
