/*
 * Splits text in two ways and checks every token, delimiter, offset and error report. TokenNext
 * keeps its text and position between calls: a walk starts with a text and goes on with null, so
 * the order of calls matters, and Split runs one whole walk into a comparable list. Its results
 * live in a ring of slots shared with TrimmedCopy, and TokenPush and TokenPop save the current
 * walk around an inner one. Tokenr holds its own walk in an object. Tests that look at error boxes
 * clear the record first.
 */
#include "foundation/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/textfmt.h"
#include "support/testenv.h"

namespace {

struct Token {
  std::string text;  // "(null)" for no token
  char delimiter;
  // Counted from the start of the whole text, and for the closing null it is the text's length:
  // "a,,b" gives 0, 2, 3 and then 4.
  int offset;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << "{" << t.text << ", " << static_cast<int>(t.delimiter) << ", " << t.offset << "}";
}

// Every token of text up to and including the first null.
std::vector<Token> Split(const char* text, const char* delimiters) {
  std::vector<Token> out;
  const char* start = text;
  // The limit ends a walk that never returns null, so it fails the comparison instead of hanging.
  for (int i = 0; i < 20; i++) {
    // No case expects 'x' or -1, so an output that TokenNext left unset shows up as a mismatch.
    char d = 'x';
    int off = -1;
    const char* t = TokenNext(start, delimiters, &d, &off);
    start = nullptr;
    // The text is copied at once, because later results reuse the slot t points to.
    out.push_back({t ? t : "(null)", d, off});
    if (!t) break;
  }
  return out;
}

TEST(TokenNext, KeepsEmptyTokensAndReportsDelimiters) {
  struct Case {
    const char* text;
    const char* delimiters;
    // A delimiter of 0 means the text ended the token. A trailing delimiter adds no empty token:
    // "a," gives "a" and then null.
    std::vector<Token> tokens;
  } cases[] = {
      {"a,,b", ",", {{"a", ',', 0}, {"", ',', 2}, {"b", 0, 3}, {"(null)", 0, 4}}},
      {"{TIT:x}{OK}",
       "{}",
       {{"", '{', 0}, {"TIT:x", '}', 1}, {"", '{', 7}, {"OK", '}', 8}, {"(null)", 0, 11}}},
      {"a,", ",", {{"a", ',', 0}, {"(null)", 0, 2}}},
      {"x=1;y=2", "", {{"x=1;y=2", 0, 0}, {"(null)", 0, 7}}},
      {"x=1;y=2", nullptr, {{"x=1;y=2", 0, 0}, {"(null)", 0, 7}}},
      {"", ",", {{"(null)", 0, 0}}},
      {"1,2;3", ",;", {{"1", ',', 0}, {"2", ';', 2}, {"3", 0, 4}, {"(null)", 0, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Split(c.text, c.delimiters), c.tokens);
  }
}

TEST(TokenNext, WorksOnItsOwnCopyOfTheText) {
  std::string text = "left|right";
  EXPECT_STREQ(TokenNext(text.c_str(), "|"), "left");
  text.assign(100, 'z');  // the caller's text may change or go away
  EXPECT_STREQ(TokenNext(nullptr, "|"), "right");
  EXPECT_EQ(TokenNext(nullptr, "|"), nullptr);
}

TEST(TokenNext, SharesTheRotationWithTrimmedCopies) {
  const char* token = TokenNext("one two", " ");
  for (int i = 0; i < kResultSlots - 1; i++) TrimmedCopy(" x ");
  EXPECT_STREQ(token, "one");  // still valid after five more results
  TrimmedCopy(" x ");
  EXPECT_STREQ(token, "x");  // the sixth one reused its slot
  // A call that yields no token still takes a slot.
  const char* last = TokenNext("a", ",");
  EXPECT_EQ(TokenNext(nullptr, ","), nullptr);
  // Of the six slots "a" took one and the null result another, so four copies fill the rest and
  // "z" lands on "a".
  for (int i = 0; i < kResultSlots - 2; i++) TrimmedCopy("y");
  EXPECT_STREQ(last, "a");
  TrimmedCopy("z");
  EXPECT_STREQ(last, "z");
}

TEST(TokenNext, PushAndPopNestSplits) {
  testenv::ClearErrorBoxes();
  std::vector<std::string> seen;
  for (const char* row = TokenNext("1,2;3,4", ";"); row; row = TokenNext(nullptr, ";")) {
    // The inner walk replaces the text TokenNext is working on; without the push the outer loop
    // could not go on to "3,4".
    EXPECT_EQ(TokenPush(), 0);
    for (const char* cell = TokenNext(row, ","); cell; cell = TokenNext(nullptr, ","))
      seen.push_back(cell);
    EXPECT_EQ(TokenPop(), 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(TokenNext, StackOverflowAndUnderflowAreReported) {
  testenv::ClearErrorBoxes();
  // Push returns the level it filled, counting from 0, and pop returns the same numbers in
  // reverse.
  for (int i = 0; i < kTokenStackDepth; i++) ASSERT_EQ(TokenPush(), i);
  EXPECT_EQ(TokenPush(), -1);  // the 31st
  EXPECT_EQ(testenv::ErrorBoxes(), std::vector<std::string>{"Token Stack Ovflw"});
  // The refused push changed nothing, so the first pop still returns the top level.
  for (int i = kTokenStackDepth - 1; i >= 0; i--) ASSERT_EQ(TokenPop(), i);
  EXPECT_EQ(TokenPop(), -1);
  EXPECT_EQ(testenv::ErrorBoxes(),
            (std::vector<std::string>{"Token Stack Ovflw", "Token Stack UndrFlw"}));
}

TEST(TokenNext, SplitsTextsLongerThanAVString) {
  std::string text(70000, 'a');
  text += ",end";
  const char* first = TokenNext(text.c_str(), ",");
  ASSERT_NE(first, nullptr);
  int offset = 0;
  // The comma sits at index 70000, so "end" starts at 70001. The delimiter output may be null.
  EXPECT_STREQ(TokenNext(nullptr, ",", nullptr, &offset), "end");
  EXPECT_EQ(offset, 70001);
}

// Walks a Tokenr to its end and returns the tokens with the Rest() after each.
std::vector<std::string> Walk(Tokenr& t, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) {
    // Next has to run before Rest, which shows what is left after this token.
    VString token = t.Next();
    out.push_back(std::string(token.c_str()) + "|" + t.Rest().c_str());
  }
  return out;
}

TEST(Tokenr, WalksForwardsAndBackwards) {
  struct Case {
    const char* text;
    const char* delimiters;
    int direction;
    std::vector<std::string> tokens;  // token|rest after it
  } cases[] = {
      {"x=1;y=2", ";", 1, {"x=1|y=2", "y=2|"}},
      {"C:\\a\\b.txt", "\\", -1, {"b.txt|C:\\a", "a|C:", "C:|"}},
      {"a;;b;", ";", 1, {"a|;b;", "|b;", "b|", "|"}},
      {";a", ";", -1, {"a|", "|"}},
      {"abc", "", 1, {"abc|"}},
      {"abc", "", -1, {"abc|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testenv::ClearErrorBoxes();
    Tokenr t(c.text, c.delimiters, c.direction);
    EXPECT_STREQ(t.Rest(), c.text);
    EXPECT_FALSE(t.AtEnd());
    // The walk takes exactly the listed tokens, so it reaches the end without a report. Unlike
    // TokenNext, Tokenr gives an empty last token for "a;;b;".
    EXPECT_EQ(Walk(t, static_cast<int>(c.tokens.size())), c.tokens);
    EXPECT_TRUE(t.AtEnd());
    EXPECT_TRUE(testenv::ErrorBoxes().empty());
  }
}

TEST(Tokenr, PastTheEndShowsTheTextAndDelimiters) {
  testenv::ClearErrorBoxes();
  Tokenr t("x=1;y=2", ";");
  EXPECT_STREQ(t.Next(), "x=1");
  EXPECT_STREQ(t.Next(), "y=2");
  EXPECT_STREQ(t.Next(), "");
  EXPECT_EQ(testenv::ErrorBoxes(), std::vector<std::string>{"Tokenr Next() End\r\nx=1;y=2\r\n;"});
}

TEST(Tokenr, EmptyTextGivesOneEmptyToken) {
  testenv::ClearErrorBoxes();
  Tokenr t("", ";");
  // An empty text is at its end from the start, yet the first Next is still allowed; only the
  // second one is reported.
  EXPECT_TRUE(t.AtEnd());
  EXPECT_STREQ(t.Next(), "");
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  EXPECT_STREQ(t.Next(), "");
  EXPECT_EQ(testenv::ErrorBoxes().size(), 1u);
}

TEST(Tokenr, DelimitersCanChangePerCall) {
  Tokenr t("key=a,b", "=");
  EXPECT_STREQ(t.Next(), "key");
  EXPECT_STREQ(t.Next(","), "a");
  EXPECT_STREQ(t.Next(","), "b");
  EXPECT_TRUE(t.AtEnd());
}

}  // namespace
