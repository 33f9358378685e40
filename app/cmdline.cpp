/*
 * Turns the program's arguments into one record of mode, file, language and tag, classifies file
 * names by their endings and builds the language preference list. The parser and the reverse
 * lookup from mode to switch text read the same table, so both agree on the spelling. Nothing here
 * keeps state between calls; one classifier may rewrite the name it is given.
 */
#include "app/cmdline.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "platform/sys/codepage.h"
#include "puzzle/makepuzzle.h"

namespace {

struct ModeEntry {
  StartMode mode;
  const char* text;
};

// The position in this table is the mode's rank: an earlier entry beats a later one.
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
  // The length test must come first, since n - w is unsigned and would wrap for a name shorter
  // than the word.
  return n >= w && EqualsNoCase(name + n - w, word);
}

// The extension of the last path component, without its point ("" when there is none).
const char* ExtensionOf(const char* name) {
  // Cutting at the last slash keeps a point in a folder name from counting: "a.b/c" has no
  // extension.
  const char* slash = std::strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  const char* dot = std::strrchr(base, '.');
  return dot ? dot + 1 : "";
}

}  // namespace

const char* ModeSwitch(StartMode mode) {
  for (const ModeEntry& m : kModes)
    if (m.mode == mode) return m.text;
  // kNormal has no table entry and so ends up here.
  return "";
}

CommandLine ParseArguments(int argc, const char* const* argv) {
  CommandLine line;
  // Starts one past the last rank, so the first mode word found always wins over it. After that
  // only a lower rank replaces the mode: "@remove @setup" gives kSetup in either order.
  size_t mode_rank = std::size(kModes);
  bool have_file = false;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (!arg) continue;
    bool mode_word = false;
    for (size_t k = 0; k < std::size(kModes); k++) {
      if (std::strcmp(arg, kModes[k].text) != 0) continue;
      mode_word = true;
      if (k < mode_rank) mode_rank = k, line.mode = kModes[k].mode;
    }
    if (mode_word) continue;
    if (std::strncmp(arg, "/sfxv:", 6) == 0) {
      line.sfx_tag = plat::Utf8To1252(arg + 6).c_str();
    } else if (std::strncmp(arg, "/lang:", 6) == 0) {
      VString code(arg + 6, 0, 3);
      // A code that is not three characters long is dropped and leaves an earlier one standing.
      if (code.Length() == 3) line.language = code;
    } else if (!have_file) {
      // Only the first such argument counts, even an unknown switch; later ones are ignored.
      have_file = true;
      line.file = plat::PathFromNative(arg).c_str();
    }
  }
  return line;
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
    // A name that is just the word has no character before it to turn into a point, so it is
    // refused.
    if (!EndsWithNoCase(name, w.text) || name.Length() <= wl) continue;
    // For "my_puz" the length is 6 and wl is 3, so two characters stay and the result is "my.puz".
    VString fixed = name.Sub(0, name.Length() - wl - 1);
    fixed.Append('.');
    // The ending is copied from name, not from the table, which keeps its upper and lower case.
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
  // A code outside the built-in list removes nothing and simply goes in front.
  if (code && *code) rest.ReplaceAll(code, "");
  VString list(code);
  list.Append(',');
  list.Append(rest);
  return list;
}
