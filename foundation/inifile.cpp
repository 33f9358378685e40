#include "foundation/inifile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/file.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "platform/sys/environment.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool SameName(std::string_view a, const char* b) {
  return EqualsNoCase(std::string(a).c_str(), b);
}

// The file as lines without their line ends, and the line end it uses ("\n" for a new file).
struct Profile {
  std::vector<std::string> lines;
  const char* eol = "\n";

  void Parse(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t first_end = text.find('\n');
    if (first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r') {
      eol = "\r\n";
    }
    while (!text.empty()) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.emplace_back(line);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  std::string Join() const {
    std::string out;
    for (const auto& line : lines) out += line + eol;
    return out;
  }

  // The name of the section a line opens, or false.
  static bool SectionName(const std::string& line, std::string_view* name) {
    std::string_view s = Trim(line);
    if (s.empty() || s.front() != '[') return false;
    s.remove_prefix(1);
    *name = Trim(s.substr(0, s.find(']')));
    return true;
  }

  static bool KeyValue(const std::string& line, std::string_view* key, std::string_view* value) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string_view s(line);
    *key = Trim(s.substr(0, eq));
    *value = Trim(s.substr(eq + 1));
    return true;
  }

  // The lines [*begin, *end) of the first section of that name, the header line first.
  bool FindSection(const char* section, size_t* begin, size_t* end) const {
    std::string_view name;
    for (size_t i = 0; i < lines.size(); i++) {
      if (!SectionName(lines[i], &name) || !SameName(name, section)) continue;
      size_t j = i + 1;
      while (j < lines.size() && !SectionName(lines[j], &name)) j++;
      *begin = i, *end = j;
      return true;
    }
    return false;
  }

  // The line of the key inside the section's lines, or npos.
  size_t FindKey(size_t begin, size_t end, const char* key) const {
    std::string_view k, v;
    for (size_t i = begin + 1; i < end; i++) {
      if (KeyValue(lines[i], &k, &v) && SameName(k, key)) return i;
    }
    return std::string::npos;
  }
};

bool LoadProfile(const char* path, Profile* profile) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(path, bytes);
  if (st.Failed()) {
    st.Take();  // a missing settings file reads as all keys empty
    return false;
  }
  profile->Parse(bytes);
  return true;
}

// The system-wide profile of this platform: values from the user's locale.
std::string SystemProfileValue(const char* section, const char* key) {
  if (EqualsNoCase(section, "Intl") && EqualsNoCase(key, "sLanguage")) {
    return plat::UserLanguage();
  }
  return std::string();  // windows/device: no printers are known yet
}

}  // namespace

namespace {

// One change of a profile: a key set or deleted (absent value), or a section deleted (absent
// key). Nothing to do returns without a change.
bool ApplyChange(Profile& profile, const char* section, const char* key, const char* value) {
  size_t begin = 0, end = 0;
  bool has_section = profile.FindSection(section, &begin, &end);
  std::string line;
  if (key && value) {
    line = std::string(key) + "=" + value;
    line = line.substr(0, line.find_first_of("\r\n"));  // values are single lines
  }
  if (!key) {
    if (!has_section) return false;
    profile.lines.erase(profile.lines.begin() + static_cast<long>(begin),
                        profile.lines.begin() + static_cast<long>(end));
  } else if (!has_section) {
    if (!value) return false;
    profile.lines.push_back(std::string("[") + section + "]");
    profile.lines.push_back(line);
  } else {
    size_t at = profile.FindKey(begin, end, key);
    if (at != std::string::npos) {
      if (value) {
        profile.lines[at] = line;
      } else {
        profile.lines.erase(profile.lines.begin() + static_cast<long>(at));
      }
    } else {
      if (!value) return false;
      // After the section's last line that is not blank, so the blank lines that part it from
      // the next section stay where they are.
      size_t last = end;
      while (last > begin + 1 && Trim(profile.lines[last - 1]).empty()) last--;
      profile.lines.insert(profile.lines.begin() + static_cast<long>(last), line);
    }
  }
  return true;
}

}  // namespace

namespace {

void ApplyUnwritten(const std::vector<IniFile::Change>& changes, Profile& profile) {
  for (const IniFile::Change& c : changes)
    ApplyChange(profile, c.section.c_str(), c.has_key ? c.key.c_str() : nullptr,
                c.has_value ? c.value.c_str() : nullptr);
}

}  // namespace

void IniFile::Open(const char* name, bool as_is) {
  path_ = "";
  unwritten_.clear();
  failure_told_ = false;
  if (!name || !*name) return;
  if (std::strchr(name, '/')) {
    path_ = name;
  } else if (as_is) {
    path_ = Path::UserFolder();
    path_.Join(name, '/');
  } else {
    Path path;
    path.SetFolder(Path::UserFolder());
    path.SetName(name, true);
    path.SetExtension("ini");
    path_ = path.Build();
  }
}

int IniFile::ReadValue(const char* section, const char* key, char* buf, int size) const {
  if (size <= 0) return 0;
  buf[0] = 0;
  if (!section || !key) return 0;
  std::string value;
  if (!HasPath()) {
    value = SystemProfileValue(section, key);
  } else {
    Profile profile;
    if (!LoadProfile(path_, &profile) && unwritten_.empty()) return 0;
    ApplyUnwritten(unwritten_, profile);
    size_t begin = 0, end = 0;
    if (!profile.FindSection(section, &begin, &end)) return 0;
    size_t line = profile.FindKey(begin, end, key);
    if (line == std::string::npos) return 0;
    std::string_view k, v;
    Profile::KeyValue(profile.lines[line], &k, &v);
    value = v;
  }
  int n = static_cast<int>(std::min(value.size(), static_cast<size_t>(size - 1)));
  std::memcpy(buf, value.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

VString IniFile::GetSized(const char* section, const char* key, int start_size) const {
  constexpr int kLargest = VString::kMaxLength + 1;  // a VString's largest buffer
  int size = std::clamp(start_size, 2, kLargest);
  VString value;
  for (;;) {
    value.Reserve(size - 1);
    int n = ReadValue(section, key, value.Buffer(), size);
    // A value that filled the buffer may have been cut: read it again with more room.
    if (n + 1 < size || size == kLargest) break;
    size = std::min(size + 256, kLargest);
  }
  value.SyncLength();
  return value;
}

VString IniFile::Get(const char* section, const char* key) const {
  return GetSized(section, key, 256);
}

bool IniFile::Set(const char* section, const char* key, const char* value) {
  if (!HasPath() || !section) return true;  // the system-wide profile is never written
  Profile profile;
  LoadProfile(path_, &profile);
  ApplyUnwritten(unwritten_, profile);
  if (!ApplyChange(profile, section, key, value) && unwritten_.empty()) return true;
  std::string text = profile.Join();
  Status st = WriteFileAtomic(path_, text.data(), static_cast<long>(text.size()));
  if (st.Ok()) {
    unwritten_.clear();
    failure_told_ = false;
    return true;
  }
  // The change is kept and written with the next one; the player hears of it once.
  unwritten_.push_back(
      {section, key ? key : "", value ? value : "", key != nullptr, value != nullptr});
  if (!failure_told_) {
    failure_told_ = true;
    st.Show();
  } else {
    st.Take();
  }
  return true;
}

double IniFile::GetNumber(const char* section, const char* key) const {
  return TextToNumber(Get(section, key));
}

int32_t IniFile::GetInt(const char* section, const char* key) const {
  return TextToInt(Get(section, key));
}

bool IniFile::SetInt(const char* section, const char* key, double value) {
  return Set(section, key, NumberToText(value, 0));
}

uint32_t IniFile::GetBits(const char* section, const char* key) const {
  double v = GetNumber(section, key);
  // Bit sets are 32 bits: a negative or huge text must not overflow the conversion.
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

bool IniFile::SetBits(const char* section, const char* key, uint32_t bits) {
  return Set(section, key, UnsignedToText(bits));
}

std::vector<int64_t> IniFile::GetList(const char* section, const char* key) const {
  std::vector<int64_t> values;
  VString text = Get(section, key);
  if (text.IsBlank()) return values;
  std::string_view rest(text.c_str());
  for (;;) {
    size_t comma = rest.find(',');
    double v = std::trunc(TextToNumber(std::string(rest.substr(0, comma)).c_str()));
    // Held within 64 bits, so that a huge item cannot overflow the conversion.
    values.push_back(v >= 9.2e18 ? INT64_MAX : v <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(v));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return values;
}

bool IniFile::SetList(const char* section, const char* key, const std::vector<int64_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); i++) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%" PRId64, i ? "," : "", values[i]);
    text += buf;
  }
  return Set(section, key, text.c_str());
}

IniFile& Settings() {
  static IniFile settings;
  return settings;
}
