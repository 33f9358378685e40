// The check of a gift's link: what may be opened and stored for the recipient, and what is
// refused whatever its length.
#include "gifts/giftlink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gifts::CheckGiftLink;

TEST(GiftLink, EveryLinkIsCheckedAndOnlyItsCheckedFormTravels) {
  // Long enough to take each padded row past 128 characters, so a check that stopped there or
  // skipped long texts would show up.
  const std::string padding(200, 'a');
  struct Case {
    const char* what;
    std::string typed;
    bool valid;
    const char* link;
  } cases[] = {
      {"empty", "", true, ""},
      {"blanks only", "   ", true, ""},
      {"bare host gets http", "example.org", true, "http://example.org"},
      {"blanks around are dropped", "  example.org/a  ", true, "http://example.org/a"},
      {"http kept", "http://example.org/page?x=1", true, "http://example.org/page?x=1"},
      {"https kept, scheme in capitals", "HTTPS://www.example.org/", true,
       "https://www.example.org/"},
      {"mailto kept", "mailto:ana@example.org", true, "mailto:ana@example.org"},
      {"address becomes mailto", "ana@example.org", true, "mailto:ana@example.org"},
      {"mail with a subject", "mailto:ana@example.org?subject=Hello", true,
       "mailto:ana@example.org?subject=Hello"},
      {"long link is checked and passes", "www.example.org/" + padding, true, nullptr},
      {"long file link padded past 128", "file:///usr/bin/xterm" + padding, false, ""},
      {"long local path padded past 128", "/usr/bin/xterm " + padding, false, ""},
      {"other scheme", "javascript:alert(1)", false, ""},
      {"file scheme", "file:///etc/passwd", false, ""},
      {"port", "http://example.org:8080/", false, ""},
      {"percent escape", "http://example.org/%2e%2e", false, ""},
      {"blank inside", "http://example.org/a b", false, ""},
      {"backslash", "http://example.org\\x", false, ""},
      {"vertical bar", "example.org|rm", false, ""},
      {"quote", "example.org/\"x", false, ""},
      {"single-part host", "localhost", false, ""},
      {"empty host part", "example..org", false, ""},
      {"numeric host part", "http://192.168.0.1/", false, ""},
      {"digits-only part", "http://www.123.org/", false, ""},
      {"user info in a web link", "http://me@evil.example.org", false, ""},
      {"newline", "example.org\nsecond", false, ""},
      {"tab", "example.org\t", false, ""},
      {"delete character", std::string("example.org") + '\x7F', false, ""},
      {"two at signs", "a@b@example.org", false, ""},
      {"mail without a name", "mailto:@example.org", false, ""},
      {"mail with a path", "mailto:ana@example.org/x", false, ""},
      {"mail host of one part", "mailto:ana@localhost", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gifts::GiftLink got = CheckGiftLink(c.typed);
    EXPECT_EQ(got.valid, c.valid);
    if (c.link != nullptr) {
      // A refused text must also come back as an empty link, so a caller that overlooks valid
      // still has nothing to open.
      EXPECT_EQ(got.link, c.link);
    } else {
      EXPECT_EQ(got.link, "http://" + c.typed);
    }
  }
}

// The checked form passes the check unchanged: what is stored is what is opened.
TEST(GiftLink, TheCheckedFormIsStable) {
  for (const char* typed :
       {"example.org", "ana@example.org", "https://a-b.example.org/x?y=z#w", "mailto:b@c.de"}) {
    SCOPED_TRACE(typed);
    const gifts::GiftLink once = CheckGiftLink(typed);
    // Has to stop here: a refused text gives an empty link, and an empty link is itself valid, so
    // the checks below would pass for a text that was refused.
    ASSERT_TRUE(once.valid);
    const gifts::GiftLink twice = CheckGiftLink(once.link);
    EXPECT_TRUE(twice.valid);
    EXPECT_EQ(twice.link, once.link);
  }
}

}  // namespace
