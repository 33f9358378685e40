/*
 * Checks how VString sizes its buffer, shares one empty buffer and edits its text, including edits
 * whose source lies inside the string itself. Tables of inputs run under SCOPED_TRACE, so a
 * failure names its row. Some state outlives a single string: the live buffer counts are compared
 * with values taken at the start of the test, the error box record is cleared before use, and the
 * dictionary lookup is set back to null at the end.
 */
#include "foundation/vstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/errorbox.h"
#include "support/testenv.h"

namespace {

TEST(VString, BuffersAreSizedExactly) {
  VString s;
  EXPECT_EQ(s.Capacity(), 0);
  s = "abcde";
  EXPECT_EQ(s.Capacity(), 6);  // assignment: length + 1
  // 5 + 3 = 8 characters, plus the terminator and one spare byte, make 10.
  s.Append("fgh");
  EXPECT_EQ(s.Capacity(), 10);  // append: new length + 2
  s.Append("");
  s.Append(static_cast<const char*>(nullptr));
  EXPECT_EQ(s.Capacity(), 10);
  EXPECT_STREQ(s, "abcdefgh");
  // Nine characters and the terminator fill the 10 bytes exactly.
  s.Append("i");  // fits in the spare byte
  EXPECT_EQ(s.Capacity(), 10);
  s = "xy";  // fits: the buffer is kept
  EXPECT_EQ(s.Capacity(), 10);
  // Room for 20 characters plus the terminator gives 21, and the old text does not survive.
  s.Reserve(20);
  EXPECT_EQ(s.Capacity(), 21);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(VString, EmptyStringsShareOneBufferAndAllocateNothing) {
  long buffers = VString::LiveBuffers();
  long bytes = VString::LiveBytes();
  {
    // d starts at index 5 of a one-character text, so it is empty as well.
    VString a, b(""), c(nullptr), d("x", 5, 1);
    // These compare addresses, not characters: all four strings must point to the same buffer.
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), c.c_str());
    EXPECT_EQ(a.c_str(), d.c_str());
    EXPECT_EQ(VString::LiveBuffers(), buffers);
    VString e("text");
    EXPECT_EQ(VString::LiveBuffers(), buffers + 1);
    EXPECT_EQ(VString::LiveBytes(), bytes + 5);
  }
  EXPECT_EQ(VString::LiveBuffers(), buffers);
  EXPECT_EQ(VString::LiveBytes(), bytes);
}

TEST(VString, AssignTakesAPart) {
  struct Case {
    const char* text;
    // A count of 0 means up to the end, and a count that is too large is cut there. A start at or
    // past the end, or a negative one, gives an empty result.
    int start, count;
    const char* result;
  } cases[] = {
      {"hello world", 0, 0, "hello world"}, {"hello world", 6, 0, "world"},
      {"hello world", 6, 3, "wor"},         {"hello world", 6, 99, "world"},
      {"hello world", 11, 0, ""},           {"hello world", 40, 2, ""},
      {"hello world", -1, 2, ""},           {nullptr, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
    // The old text must be gone even when the new one is empty.
    VString s("previous");
    s.Assign(c.text, c.start, c.count);
    EXPECT_STREQ(s, c.result);
    EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.result)));
    EXPECT_EQ(VString(c.text).Sub(c.start, c.count), c.result);
  }
}

TEST(VString, AssignAndAppendAPartOfItself) {
  VString s("hello world");
  // The source lies in the buffer being written, so "world" has to move from index 6 to 0 without
  // being damaged on the way.
  s.Assign(s.c_str(), 6);
  EXPECT_STREQ(s, "world");
  s.Assign(s.c_str(), 1, 3);
  EXPECT_STREQ(s, "orl");
  s.Assign(s.c_str());
  EXPECT_STREQ(s, "orl");
  s.Append(s.c_str());  // grows while reading from the old buffer
  EXPECT_STREQ(s, "orlorl");
  // The second argument of Append is a count, while that of Assign is a start: index 4 of "orlorl"
  // is "rl", and one character of it is added.
  s.Append(s.c_str() + 4, 1);
  EXPECT_STREQ(s, "orlorlr");
  const VString& same = s;  // self-assignment, through a name the compiler does not flag
  s = same;
  EXPECT_STREQ(s, "orlorlr");
}

TEST(VString, ReplaceAllNeverRescansInsertedText) {
  struct Case {
    const char* text;
    const char* find;
    const char* by;
    const char* result;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"}, {"abcabc", "bc", "X", "aXaX"},  {"abc", "", "X", "abc"},
      {"abc", "x", "X", "abc"},     {"a.b.c", ".", nullptr, "abc"}, {"", "a", "b", ""},
      {"aaaa", "aa", "a", "aa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VString s(c.text);
    // The scan goes on behind the inserted text: "aaaa" with "aa" to "a" stops at "aa" instead of
    // shrinking to "a". An empty search text changes nothing, and a null replacement deletes.
    s.ReplaceAll(c.find, c.by);
    EXPECT_STREQ(s, c.result);
  }
}

TEST(VString, BlanksTrimsAndPads) {
  struct Case {
    const char* text;
    bool blank;
    char last;
    const char* trimmed;
  } cases[] = {
      {"", true, 0, ""},       {"   ", true, 0, ""},
      {"\t", false, '\t', ""}, {" \tab c\t ", false, ' ', "ab c"},
      {"x", false, 'x', "x"},  {"  y", false, 'y', "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VString s(c.text);
    // Only spaces count as blank, so a lone tab is not blank although Trim removes it.
    EXPECT_EQ(s.IsBlank(), c.blank);
    // A blank text gives 0 even when it consists of spaces; " \tab c\t " gives its closing space.
    EXPECT_EQ(s.LastChar(), c.last);
    s.Trim();
    EXPECT_STREQ(s, c.trimmed);
  }
  VString s("7");
  // The number is the total length wanted, not the amount to add: "7" gets two zeros.
  s.PadLeft('0', 3);
  EXPECT_STREQ(s, "007");
  s.PadRight('.', 5);
  EXPECT_STREQ(s, "007..");
  s.PadLeft('0', 2);  // already longer
  EXPECT_STREQ(s, "007..");
  s.Fill('z', 4);
  EXPECT_STREQ(s, "zzzz");
  EXPECT_EQ(s.Count('z'), 4);
  EXPECT_STREQ(VString(3, '-'), "---");
}

TEST(VString, SeparatorsJoinAndParts) {
  VString path("C:\\pics");
  path.AppendSeparatorOnce('\\');
  path.AppendSeparatorOnce('\\');
  EXPECT_STREQ(path, "C:\\pics\\");
  // The path ends with a separator and the new part begins with one, yet only one stays. With none
  // on either side, as for "a" and "b" below, one is added.
  path.Join("\\birds.puz", '\\');
  EXPECT_STREQ(path, "C:\\pics\\birds.puz");
  VString folder("a");
  folder.Join("b", '/');
  EXPECT_STREQ(folder, "a/b");
  EXPECT_STREQ(path.Right(3), "puz");
  EXPECT_STREQ(path.Right(99), path);
  EXPECT_STREQ(path.Right(0), "");
  EXPECT_EQ(path.Find('\\'), 2);
  // The search starts at index 3, behind the first backslash at 2, and so finds the one at 7.
  EXPECT_EQ(path.Find('\\', 3), 7);
  EXPECT_EQ(path.Find("pics"), 3);
  EXPECT_EQ(path.Find("none"), -1);
  EXPECT_STREQ(VString::Concat("ab", nullptr), "ab");
  EXPECT_STREQ(VString::Concat("ab", "cd"), "abcd");
}

TEST(VString, EqualityAndCase) {
  EXPECT_TRUE(VString().Equals(nullptr));
  EXPECT_TRUE(VString("").Equals(""));
  EXPECT_FALSE(VString("a").Equals("A"));
  EXPECT_TRUE(VString("abc") == VString("abc"));
  EXPECT_TRUE(EqualsNoCase("Caf\xE9", "CAF\xC9"));  // Windows-1252 accents fold too
  EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
  // In Windows-1252 the capital of \xFF is \x9F, not 0x20 below it as for \xE9 and \xC9.
  VString s("Caf\xE9 \xFF");
  s.ToUpper();
  EXPECT_STREQ(s, "CAF\xC9 \x9F");
  s.ToLower();
  EXPECT_STREQ(s, "caf\xE9 \xFF");
}

TEST(VString, CopiesAndMovesAreIndependent) {
  VString a("one");
  VString b(a);
  b.Append("!");
  EXPECT_STREQ(a, "one");
  VString c(std::move(b));
  EXPECT_STREQ(c, "one!");
  EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from string is empty
  a = std::move(c);
  EXPECT_STREQ(a, "one!");
}

TEST(VString, OverlongTextsAreCutAndReported) {
  testenv::ClearErrorBoxes();
  // A text of exactly kMaxLength still fits and is not reported.
  std::string big(VString::kMaxLength, 'x');
  VString s(big.c_str());
  EXPECT_EQ(s.Length(), VString::kMaxLength);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  // The string is full, so nothing of "yz" gets in and the last character stays 'x'.
  s.Append("yz");
  EXPECT_EQ(s.Length(), VString::kMaxLength);
  EXPECT_EQ(s.LastChar(), 'x');
  std::string bigger(VString::kMaxLength + 10, 'q');
  VString t(bigger.c_str());
  EXPECT_EQ(t.Length(), VString::kMaxLength);
  // One report for the append and one for the constructor.
  EXPECT_EQ(testenv::ErrorBoxes(), (std::vector<std::string>{"VString owflw", "VString owflw"}));
}

const char* Dictionary(int kind, int id, int, int) {
  return kind == kDictString && id == 3 ? "three" : "";
}

TEST(VString, DictionaryStrings) {
  EXPECT_STREQ(VString::FromDict(3), "");  // no translator yet
  SetDictionaryLookup(Dictionary);
  EXPECT_STREQ(VString::FromDict(3), "three");
  VString s("one, ");
  s.AppendDict(3);
  EXPECT_STREQ(s, "one, three");
  // The lookup is global, so it is taken out again and later tests start without a translator.
  SetDictionaryLookup(nullptr);
}

}  // namespace
