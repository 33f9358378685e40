#pragma once

#include <vector>

#include "foundation/vstring.h"

// The header text of puzzle files and saved games: a run of items, each introduced by "/". A key
// item is the slash, the key, a colon and the value ("/Tit:Ladybird"); a flag item is the slash
// and a word ("/NoRotable"). A "/" inside a value is stored doubled and reads back as one.
//
// Readers ask for one key at a time. A key matches an item whose text begins with it, compared
// without regard to case, so "Tit:" finds "/TIT:x" and "NoPreview" finds "/Nopreview". The item
// found is removed, so every key is read once and what is left at the end are the items nobody
// asked for. A value runs to the next single separator or to the end of the text.
class HeaderText {
 public:
  // dash_separates: "-" also separates items (the shelf's quick reader, whose titles end at their
  // first "-"); otherwise only "/" does.
  explicit HeaderText(const char* text, bool dash_separates = false);

  // Finds the first item beginning with key, removes it and gives its value (the text after the
  // key, "//" read as "/"). False, with value untouched, when no item matches.
  bool Take(const char* key, VString& value);
  // A flag: true when an item beginning with word was found (and removed).
  bool TakeFlag(const char* word);
  // A whole number value (decimal, or hexadecimal after "0x"); false when the item is missing.
  // A value that is not a number reads as 0, as the item is still there.
  bool TakeLong(const char* key, long& value);
  // Removes every item beginning with key, unread.
  void RemoveAll(const char* key);

  // What is left of the text.
  const VString& Text() const { return text_; }

  // One item of a header text, for listing: the key without its colon and the value ("//" read
  // as "/"), or the word of a flag item.
  struct Item {
    VString key;
    VString value;
    bool flag = false;
  };
  // Every item of text in order (only "/" separates). Text before the first "/" is not an item.
  static std::vector<Item> List(const char* text);

 private:
  bool IsSeparator(char c) const { return c == '/' || (dash_ && c == '-'); }
  // The end of the item that starts at start (the position of its separator): the next single
  // separator or the end of the text.
  int ItemEnd(int start) const;
  // Position of the first item beginning with key, or -1; end gets the item's end.
  int FindItem(const char* key, int& end) const;

  VString text_;
  bool dash_;
};
