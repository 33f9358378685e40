#pragma once

#include "foundation/vstring.h"

// The command line and the names it gives: modes, switches and the file to open.

// Program-wide texts and numbers set before the start-up routine runs.
inline constexpr const char* kProductName = "Quorvandil";
inline constexpr const char* kSettingsBaseName = "Qvdl";
inline constexpr int kDirCacheStamp = 1103;
inline constexpr const char* kLanguageCodes = "eng,cas,cat,deu,fra,ita";
inline constexpr const char* kDictionaryPrefix = "QV40";

// The modes the command line can ask for, in the order the start-up tests them.
enum class StartMode {
  kNormal,
  kSetup,           // "@setup"
  kInstallProgMan,  // "@instalprogman"
  kInstallPack,     // "@instalpack"
  kInstallGift,     // "@instalgift"
  kInstallFiles,    // "@instalfiles"
  kRemove,          // "@remove"
  kWebPage,         // "@wwwqv"
};
const char* ModeSwitch(StartMode mode);

// What the arguments ask for. The system hands them over one by one, so nothing is re-parsed
// from a joined line: a mode word counts only as a whole argument, a switch only at the start
// of one, and the file is the first other argument exactly as given (in the program's path
// form, which keeps every byte of the name; see plat::PathFromNative).
struct CommandLine {
  StartMode mode = StartMode::kNormal;  // when several are given, the first of the list above
  VString file;
  VString language;  // the three letters of "/lang:xxx"; empty otherwise
  VString sfx_tag;   // what follows "/sfxv:"
  // Set by the gift player's entry, never by an argument: one puzzle, no shelf, no making.
  bool gift_player = false;
};
CommandLine ParseArguments(int argc, const char* const* argv);

// True when the command line's extension is one of the picture kinds a puzzle can be made from.
bool IsPictureName(const char* name);

enum class FileKind { kPuzzle, kSavedGame, kUnknown };
// Decides by the extension, compared without regard to case: "puz" or "QvdlPuzzle" is a puzzle,
// "sav" or "QvdlSave" a saved game.
FileKind KindByExtension(const char* name);
// The loose form for whole names: a name merely ending in one of the words is accepted, and the
// character before the word becomes "." (a name ending in "_QvdlPuzzle" gets a point instead of
// the underscore). name is changed in place only when it is accepted.
FileKind KindByLooseName(VString& name);

// The interface language: the key "lang" when it is not blank, else the locale's default.
VString ChooseLanguage(const char* lang_key, const char* locale_default);
// The chosen code, a comma, then the built-in list with every occurrence of the code removed
// (deu gives deu,eng,cas,cat,,fra,ita).
VString LanguagePreferenceList(const char* code);
