#pragma once

#include "foundation/vstring.h"

// Two splitters of text at delimiter characters.
//
// The program-wide cursor keeps empty tokens and reports the delimiter that ended each token.
// TokenNext(text, ...) starts on a text, TokenNext(nullptr, ...) continues. The cursor works on
// its own copy of the text, so the caller's text need not outlive the split. Tokens are handed
// out in the six-slot rotation of TrimmedCopy (textfmt.h): each call takes the next slot, so a
// token stays valid for the next five calls of either. A caller that splits something else
// inside a split saves the outer cursor with TokenPush() and restores it with TokenPop().
// Main thread only.

// Maximum number of saved cursors.
constexpr int kTokenStackDepth = 30;

// The next token, or nullptr when the rest of the text is empty. delimiter receives the
// character that ended the token (0 at the end of the text), offset the token's offset from the
// start of the text (at the end: the current offset). An empty or absent delimiter set makes
// the whole rest one token. Two adjacent delimiters give an empty token between them, a
// leading delimiter an empty first token; a delimiter at the very end gives no empty last one.
const char* TokenNext(const char* text, const char* delimiters, char* delimiter = nullptr,
                      int* offset = nullptr);
// Saves the cursor; returns the depth before, or -1 with "Token Stack Ovflw" when
// kTokenStackDepth cursors are saved already.
int TokenPush();
// Restores the last saved cursor; returns the depth after, or -1 with "Token Stack UndrFlw"
// when nothing is saved.
int TokenPop();

// Walks one text forwards (direction +1) or backwards (-1), token by token. Backwards, tokens
// still read in the text's own order: on "C:\a\b.txt" with "\" they are "b.txt", "a", "C:".
class Tokenr {
 public:
  Tokenr(const char* text, const char* delimiters, int direction = 1);

  // The next token at the default delimiters, or at these when given. An empty text gives one
  // empty token; a call past the end shows "Tokenr Next() End" with the text and the
  // delimiters and gives an empty token.
  VString Next(const char* delimiters = nullptr);
  // What is still to walk: forwards the text after the last delimiter met, backwards the text
  // before it (the whole text before the first Next).
  VString Rest() const;
  bool AtEnd() const;

 private:
  VString text_;
  VString delimiters_;
  int position_;
  int direction_;
  bool started_ = false;
};
