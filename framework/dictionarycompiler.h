#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dictionarykey.h"

// Turns the reviewable source of a language dictionary (data/lang/<code>.txt, UTF-8, one text
// per line; data/lang/README.md describes it) into the dictionary file the translator reads.
// The tool dixc runs it at build time; tests use it to make dictionaries of their own.
class DictionaryCompiler {
 public:
  struct Entry {
    int kind = 0;
    int id = 0;
    int variant = 0;
    int context = 0;
    std::string text;  // Windows-1252
    int line = 0;      // where the source gave it; 0 for entries added directly
  };

  // Parses one source file. file_name is used in messages ("file:line: ...") and its base name
  // must be the language code that the header's "language:" line names. Every problem found is
  // added to Errors(); the result is true when there was none.
  bool Parse(const char* file_name, const std::string& source);
  const std::vector<std::string>& Errors() const { return errors_; }

  // Adds a text directly (tests, and sources built in memory); a duplicate key is not checked.
  void Add(int kind, int id, int variant, int context, const std::string& text);
  const std::vector<Entry>& Entries() const { return entries_; }

  const std::string& Language() const { return language_; }
  void SetLanguage(const std::string& code) { language_ = code; }
  int Version() const { return version_; }
  // 100 writes the old layout: no version field, the flag picture right after the index
  // position.
  void SetVersion(int version) { version_ = version; }

  // The dictionary's bytes before scrambling: index position, version, the flag picture (a
  // whole BMP file, may be empty), then keys, offsets, the short texts and the long texts.
  std::vector<uint8_t> Content(const std::vector<uint8_t>& flag_bmp) const;
  // Scrambles (or unscrambles) a whole dictionary file under kDictionaryKey.
  static void Scramble(std::vector<uint8_t>& bytes);
  // Content, scrambled: the bytes of the .dix file.
  std::vector<uint8_t> FileBytes(const std::vector<uint8_t>& flag_bmp) const;

  // Kind names of the source ("str", "lbl", "err", "tip", "name") and their numbers; 0 when the
  // word is none of them.
  static int KindOfWord(const std::string& word);

 private:
  void Error(const char* file_name, int line, const std::string& message);
  bool ParseEntry(const char* file_name, int line, const std::string& text);

  std::vector<Entry> entries_;
  std::vector<std::string> errors_;
  std::string language_;
  int version_ = kDictionaryVersion;
};
