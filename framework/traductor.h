#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"
#include "framework/event.h"
#include "platform/gfx/surface.h"

// Sent (EV_LANGUAGE) to every window, except those that ignore broadcasts, after the language
// changed, so that each re-reads its texts. The payload is the new 3-letter code.
struct LanguageEvent : Event {
  explicit LanguageEvent(const char* language);
  char code[4] = {0, 0, 0, 0};
};

// The strings that say how the language writes numbers: the thousands separator and the decimal
// separator (one character each). Loading a dictionary that has them makes them the program's.
inline constexpr int kMsgThousandsSeparator = 13800;
inline constexpr int kMsgDecimalSeparator = 13801;

// Lookup options.
enum TraductorOptions {
  kTrReportMiss = 0x01,  // a miss (with kTrNoFallback) is shown in the error box
  kTrNoFallback = 0x02,  // no fallbacks and no following of references
};

// Translation contexts with a meaning of their own; windows use their own GetContext() values.
enum TraductorContexts { kCtxPlain = 0, kCtxCommandTip = 48, kCtxPlural = 64 };

// The translator: finds the language dictionaries (prefix + code + ".dix") in the program
// folder, offers the languages that have one, each with its flag picture, loads one and answers
// lookups by kind, id, variant and context with a fixed order of fallbacks. Short texts stay in
// memory and are found by bisection; long texts (ids from 30000) are read from the file when
// asked for.
class Traductor {
 public:
  Traductor();
  ~Traductor();
  Traductor(const Traductor&) = delete;
  Traductor& operator=(const Traductor&) = delete;

  // The folder the dictionaries are looked for in; the program folder unless set.
  void SetFolder(const char* folder) { folder_ = folder; }
  const VString& Folder() const { return folder_; }
  // 0 accepts any version.
  void SetExpectedVersion(int version) { expected_version_ = version; }

  // Sets up the language list (the given comma-separated list in its order, blank items
  // skipped, then every further dictionary found; only languages with a dictionary stay), reads
  // the flags and loads the given language, or the first of the list when it has no
  // dictionary. The status is the failure to load, not yet shown.
  [[nodiscard]] Status file(const char* language, const char* prefix, const char* list);

  // Loads the dictionary of a language and takes its number separators. On failure the tables
  // stay as they were before and the status says why (the file's error, code 26 for a damaged file,
  // code 32 with message 199 for another version).
  [[nodiscard]] Status LoadLanguage(const char* code);
  // Switches to the language at index of the list: loads it, stores it as the setting "lang"
  // unless save is false, and sends EV_LANGUAGE to every window. False when it already is the
  // current language or cannot be loaded (the reason is then shown).
  bool SelectLanguage(int index, bool save = true);
  // The same by code, compared without regard to case; an unknown code does nothing.
  bool SelectLanguage(const char* code, bool save = true);

  // The 3-letter code of the loaded dictionary; the last 3 characters of the prefix when none
  // is loaded.
  VString CurrentLanguage() const;
  int LanguageCount() const { return static_cast<int>(languages_.size()); }
  const VString& Language(int index) const { return languages_[index].code; }
  // The language's flag picture; null when its dictionary has none (or a damaged one).
  const gfx::Surface* Flag(int index) const { return languages_[index].flag.get(); }
  int IndexOf(const char* code) const;
  bool Loaded() const { return !keys_.empty(); }
  // The dictionary file of a language.
  VString DictionaryPath(const char* code) const;

  // After a language switch: a text that the previous language's dictionary holds (as written,
  // without its access-key marks, or also without the dots that promise a window) in the new
  // language's words, in the same form; any other text unchanged. Windows use it on EV_LANGUAGE
  // for the texts they were given without saying where from.
  std::string Retranslate(const std::string& text);

  // The text, never null: empty when nothing is found. The pointer stays valid until the next
  // lookup or load.
  const char* Lookup(int kind, int id, int variant = 0, int context = 0, int options = 0);

  // The dictionary key of a text: ((kind + 256 * variant + context) << 16) + id, with the id
  // taken as a signed 16-bit number, in 32-bit arithmetic.
  static int32_t Key(int kind, int id, int variant, int context);
  // Ids from 30000 up are long texts, kept in the file.
  static bool IsLongId(int id) { return (id & 0xFFFF) >= 30000; }
  // The plural of a text in a language: "cas" and "cat" have rules, others keep the text.
  static std::string Plural(const char* language, const char* text);

 private:
  struct LanguageEntry {
    VString code;
    VString file;  // the file's name as found (the code in it may be of any case)
    std::unique_ptr<gfx::Surface> flag;
  };
  // What a loaded dictionary keeps in memory.
  struct Tables {
    std::vector<int32_t> keys;
    std::vector<uint32_t> offsets;
    std::vector<char> block;  // the short texts, with a zero added at the end
    long long_base = 0;
    long file_size = 0;
    VString path;
    VString code;
  };

  Status ReadTables(const char* code, Tables& t);
  // Where a text of the previous language comes from: its key and how it was shown (0 as
  // written, 1 without access-key marks, 2 also without trailing dots).
  struct Origin {
    int32_t key;
    int form;
  };
  void TakeSeparators();
  std::unique_ptr<gfx::Surface> ReadFlag(const VString& path);
  const char* Find(int kind, int id, int variant, int context, int options, bool in_context_step,
                   int depth);
  const char* FollowReference(const char* text, int variant, int context, int depth);
  const char* Miss(int kind, int id, int variant, int context, int options);
  const char* ReadLongText(uint32_t offset);

  VString folder_;
  VString prefix_;
  VString language_;  // the language asked for; the current one once loaded
  int expected_version_ = 0;
  std::vector<LanguageEntry> languages_;

  // The tables of the language before the last switch, and the index of its texts.
  std::unique_ptr<Tables> previous_;
  std::map<std::string, Origin> origins_;
  std::vector<int32_t> keys_;
  std::vector<uint32_t> offsets_;
  std::vector<char> block_;
  long long_base_ = 0;
  long file_size_ = 0;
  VString path_;
  VString current_;

  std::string long_text_;
  std::string plural_;
};
