// The stored form of a gift's two messages in the puzzle's message string, and back.
#include "gifts/giftmessages.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/status.h"

namespace {

using gifts::GiftMessages;

// The first character tells which messages follow: 0 the first only, 1 the second only, 2 both
// with byte 1 between them. With neither, the whole string is empty and has no digit.
TEST(GiftMessages, StoredFormAndRoundTrip) {
  struct Case {
    const char* what;
    GiftMessages typed;
    std::string stored;
    // Kept apart from typed because the way back is not always exact: messages of blanks alone
    // come back empty, and typed bytes 1 are gone, since they would be taken for the separator.
    GiftMessages read;
  } cases[] = {
      {"both", {"Hello", "Well done"}, "2Hello\x01Well done", {"Hello", "Well done"}},
      {"only the second", {"", "Well done"}, "1Well done", {"", "Well done"}},
      {"only the first", {"Hello", ""}, "0Hello", {"Hello", ""}},
      {"none", {"", ""}, "", {"", ""}},
      {"blank ones count as none", {"  \r\n", " "}, "", {"", ""}},
      {"a typed byte 1 is removed",
       {"He\x01llo", "Bye\x01"},
       "2Hello\x01"
       "Bye",
       {"Hello", "Bye"}},
      {"a second made of byte 1 only", {"Hi", "\x01\x01"}, "0Hi", {"Hi", ""}},
      {"line breaks kept", {"a\r\nb", ""}, "0a\r\nb", {"a\r\nb", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VString stored;
    ASSERT_TRUE(gifts::StoreGiftMessages(c.typed, &stored).Ok());
    EXPECT_EQ(std::string(stored.c_str()), c.stored);
    const GiftMessages back = gifts::ReadGiftMessages(stored.c_str());
    EXPECT_EQ(back.first, c.read.first);
    EXPECT_EQ(back.second, c.read.second);
  }
}

TEST(GiftMessages, OnlyTheSecondStartsWithOneAndHoldsNoSeparator) {
  VString stored;
  ASSERT_TRUE(gifts::StoreGiftMessages({"", "See you"}, &stored).Ok());
  ASSERT_GT(stored.Length(), 0);
  EXPECT_EQ(stored[0], '1');
  EXPECT_EQ(std::string(stored.c_str()).find('\x01'), std::string::npos);
}

// With a longest length of 100 the halves are 50 each, and the digit and separator make 102. With
// 101 they are still 50 each, and 102 is again too long.
TEST(GiftMessages, AFormLongerThanTheStringCanHoldIsRefused) {
  // Two halves that fit alone but not together with the kind digit and the separator.
  const std::string half(VString::kMaxLength / 2, 'x');
  // Filled beforehand to show that a refusal empties the result and does not leave the earlier
  // text in it.
  VString stored("old");
  Status st = gifts::StoreGiftMessages({half, half}, &stored);
  EXPECT_EQ(st.Take(), gifts::kErrMessagesTooLong);
  EXPECT_TRUE(stored.IsEmpty());
  // With the digit and the separator exactly the longest string: it fits.
  const std::string shorter(VString::kMaxLength - 2 - half.size(), 'x');
  ASSERT_TRUE(gifts::StoreGiftMessages({half, shorter}, &stored).Ok());
  EXPECT_EQ(stored.Length(), VString::kMaxLength);
}

// Reading reports no error, so each damaged form needs a settled result: without a separator all
// after the 2 is the first message, and an unknown digit such as 9 gives two empty ones.
TEST(GiftMessages, DamagedFormsReadAsWellAsTheyCan) {
  struct Case {
    const char* stored;
    const char* first;
    const char* second;
  } cases[] = {
      {"", "", ""},       {"2", "", ""}, {"2no separator", "no separator", ""},
      {"9other", "", ""}, {"0", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const GiftMessages m = gifts::ReadGiftMessages(c.stored);
    EXPECT_EQ(m.first, c.first);
    EXPECT_EQ(m.second, c.second);
  }
}

}  // namespace
