#pragma once

#include "foundation/vstring.h"

// The command line is one text, as the program receives it from a desktop shortcut or a shell;
// these functions take it apart. Switches are found by plain, case-sensitive substring search.

// Program-wide texts and numbers set before the start-up routine runs.
inline constexpr const char* kProductName = "Quorvandil";
inline constexpr const char* kSettingsBaseName = "Qvdl";
inline constexpr int kDirCacheStamp = 1103;
inline constexpr const char* kLanguageCodes = "eng,cas,cat,deu,fra,ita";
inline constexpr const char* kDictionaryPrefix = "QV40";

// Joins argv[1..] into one command line; an argument holding blanks is put in double quotes.
VString JoinArguments(int argc, const char* const* argv);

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
StartMode DetectMode(const char* cmdline);
const char* ModeSwitch(StartMode mode);

// The text after "/sfxv:" up to the next " /" or the end ("" when there is none).
VString SelfExtractorTag(const char* cmdline);
// The three letters after "/lang:" ("" when there is none).
VString LanguageSwitch(const char* cmdline);

// The file a command line names: every double quote removed, then leading blanks and control
// characters skipped (trailing blanks go too, as no file name ends in one).
VString FileFromCommandLine(const char* cmdline);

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
