#include "app/cmdline.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "puzzle/makepuzzle.h"

VString JoinArguments(int argc, const char* const* argv) {
  VString line;
  for (int i = 1; i < argc; i++) {
    if (i > 1) line.Append(' ');
    bool quote = std::strchr(argv[i], ' ') != nullptr;
    if (quote) line.Append('"');
    line.Append(argv[i]);
    if (quote) line.Append('"');
  }
  return line;
}

namespace {

struct ModeEntry {
  StartMode mode;
  const char* text;
};

constexpr ModeEntry kModes[] = {
    {StartMode::kSetup, "@setup"},
    {StartMode::kInstallProgMan, "@instalprogman"},
    {StartMode::kInstallPack, "@instalpack"},
    {StartMode::kInstallGift, "@instalgift"},
    {StartMode::kInstallFiles, "@instalfiles"},
    {StartMode::kRemove, "@remove"},
    {StartMode::kWebPage, "@wwwqv"},
};

bool EndsWithNoCase(const char* name, const char* word) {
  size_t n = std::strlen(name), w = std::strlen(word);
  return n >= w && EqualsNoCase(name + n - w, word);
}

// The extension of the last path component, without its point ("" when there is none).
const char* ExtensionOf(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  const char* dot = std::strrchr(base, '.');
  return dot ? dot + 1 : "";
}

}  // namespace

StartMode DetectMode(const char* cmdline) {
  for (const ModeEntry& m : kModes)
    if (std::strstr(cmdline, m.text)) return m.mode;
  return StartMode::kNormal;
}

const char* ModeSwitch(StartMode mode) {
  for (const ModeEntry& m : kModes)
    if (m.mode == mode) return m.text;
  return "";
}

VString SelfExtractorTag(const char* cmdline) {
  const char* p = std::strstr(cmdline, "/sfxv:");
  if (!p) return VString();
  p += 6;
  const char* end = std::strstr(p, " /");
  return end ? VString(p, 0, static_cast<int>(end - p)) : VString(p);
}

VString LanguageSwitch(const char* cmdline) {
  const char* p = std::strstr(cmdline, "/lang:");
  if (!p) return VString();
  VString code(p + 6, 0, 3);
  return code.Length() == 3 ? code : VString();
}

VString FileFromCommandLine(const char* cmdline) {
  VString name;
  for (const char* p = cmdline; *p; p++)
    if (*p != '"') name.Append(*p);
  int i = 0;
  while (i < name.Length() && static_cast<unsigned char>(name.At(i)) <= ' ') i++;
  name.Assign(name, i);
  name.TrimRight();
  return name;
}

bool IsPictureName(const char* name) {
  // One list of the pictures the program reads: the maker's.
  return IsPictureFile(name);
}

FileKind KindByExtension(const char* name) {
  const char* ext = ExtensionOf(name);
  if (EqualsNoCase(ext, "puz") || EqualsNoCase(ext, "QvdlPuzzle")) return FileKind::kPuzzle;
  if (EqualsNoCase(ext, "sav") || EqualsNoCase(ext, "QvdlSave")) return FileKind::kSavedGame;
  return FileKind::kUnknown;
}

FileKind KindByLooseName(VString& name) {
  struct Word {
    const char* text;
    FileKind kind;
  };
  static constexpr Word kWords[] = {{"QvdlPuzzle", FileKind::kPuzzle},
                                    {"QvdlSave", FileKind::kSavedGame},
                                    {"puz", FileKind::kPuzzle},
                                    {"sav", FileKind::kSavedGame}};
  for (const Word& w : kWords) {
    int wl = static_cast<int>(std::strlen(w.text));
    if (!EndsWithNoCase(name, w.text) || name.Length() <= wl) continue;
    VString fixed = name.Sub(0, name.Length() - wl - 1);
    fixed.Append('.');
    fixed.Append(name.c_str() + name.Length() - wl);
    name = fixed;
    return w.kind;
  }
  return FileKind::kUnknown;
}

VString ChooseLanguage(const char* lang_key, const char* locale_default) {
  VString lang(lang_key);
  if (!lang.IsBlank()) {
    lang.Trim();
    return lang;
  }
  return VString(locale_default && *locale_default ? locale_default : "eng");
}

VString LanguagePreferenceList(const char* code) {
  VString rest(kLanguageCodes);
  if (code && *code) rest.ReplaceAll(code, "");
  VString list(code);
  list.Append(',');
  list.Append(rest);
  return list;
}
