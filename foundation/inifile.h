#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/vstring.h"

// A profile file of [section] lines and key=value lines, read and written by this class
// itself. Sections and keys are compared without regard to letter case; values are single
// lines. No copy of the file is kept: every Get reads the file and every Set rewrites it
// (through a temporary file renamed over it), so two objects on the same file always see each
// other's writes. An object without a path reads the system-wide profile, which is never
// written: its section "Intl", key "sLanguage" is the user's language from the locale, and
// "windows"/"device", the default printer, is empty.
class IniFile {
 public:
  IniFile() = default;
  IniFile(const char* name, bool as_is) { Open(name, as_is); }

  // A name without a '/' that is not taken as is names "<name without extension>.ini" in the
  // user folder (Qvdl and Qvdl.txt both give <user folder>/Qvdl.ini); a bare name taken as is
  // lies in the user folder unchanged; a name with a '/' is the path itself. An absent or empty
  // name leaves the object without a path.
  void Open(const char* name, bool as_is);
  bool HasPath() const { return !path_.IsEmpty(); }
  const VString& GetPath() const { return path_; }

  // The section of the Get and Set forms that take no section.
  void SetSection(const char* name) { section_ = name; }
  const VString& Section() const { return section_; }

  // The value, empty when the key, the section or the file is missing.
  VString Get(const char* section, const char* key) const;
  VString Get(const char* key) const { return Get(section_, key); }
  // Always true. An absent (null) value deletes the key, an absent key the whole section. A
  // value is cut at its first line break. A change that cannot be written (full disk,
  // read-only folder) is told once, kept, read back by Get, and written with the next change
  // that can be; the next failure after a success is told again.
  bool Set(const char* section, const char* key, const char* value);
  bool Set(const char* key, const char* value) { return Set(section_, key, value); }

  // Numbers: read with the settings' text-to-number conversion (text that is no number is 0),
  // written without decimals.
  double GetNumber(const char* section, const char* key) const;
  double GetNumber(const char* key) const { return GetNumber(section_, key); }
  int32_t GetInt(const char* section, const char* key) const;
  int32_t GetInt(const char* key) const { return GetInt(section_, key); }
  bool SetInt(const char* section, const char* key, double value);
  bool SetInt(const char* key, double value) { return SetInt(section_, key, value); }
  // Bit sets: unsigned decimal.
  uint32_t GetBits(const char* section, const char* key) const;
  uint32_t GetBits(const char* key) const { return GetBits(section_, key); }
  bool SetBits(const char* section, const char* key, uint32_t bits);
  bool SetBits(const char* key, uint32_t bits) { return SetBits(section_, key, bits); }
  // Lists of numbers joined by ",". Reading gives one number per comma-separated item; a blank
  // value gives an empty list.
  std::vector<int64_t> GetList(const char* section, const char* key) const;
  bool SetList(const char* section, const char* key, const std::vector<int64_t>& values);

  // The value read through a buffer of start_size characters that grows by 256 while the
  // value fills it.
  VString GetSized(const char* section, const char* key, int start_size) const;

  // A change kept because its file could not be written.
  struct Change {
    std::string section, key, value;
    bool has_key = false, has_value = false;
  };

 private:
  // The profile call: copies at most size - 1 characters of the value into buf, ends them with
  // a zero and returns how many it copied.
  int ReadValue(const char* section, const char* key, char* buf, int size) const;

  VString path_;
  VString section_;
  std::vector<Change> unwritten_;
  bool failure_told_ = false;
};

// The program's one settings store. Start-up opens it on "Qvdl" and sets its section "Main".
IniFile& Settings();
