#pragma once

#include <string>

namespace gifts {

// The link of a gift (a web or an e-mail address) as the player typed it, checked.
struct GiftLink {
  bool valid = false;
  // The form that may be opened and stored: "http://", "https://" or "mailto:" and the address.
  // Empty for an empty link and for an invalid one.
  std::string link;
};

// Checks a typed link. Blanks around it are dropped; an empty link is valid (the gift has none).
// Any control character makes it invalid. "mailto:", "http://" and "https://" (in any case)
// keep their scheme; a text with exactly one "@" and a "." after it becomes an e-mail link,
// anything else a web link with "http://" in front. A web address is refused when it holds a
// colon, a percent sign, a blank, a backslash, a vertical bar, a quote or an angle bracket after
// its scheme, or when its host (up to the first "/", "?" or "#") is not made of at least two
// non-empty dot-separated parts of letters, digits and hyphens that are not all digits. An
// e-mail address needs one "@" between a non-empty name and such a host. Nothing is exempt from
// the check, whatever its length.
GiftLink CheckGiftLink(const std::string& typed);

// Warning shown for an invalid link, with the link.
constexpr int kMsgInvalidLink = 1023;
// Shown when the desktop could not open the link, with the link.
constexpr int kMsgLinkNotOpened = 39;

}  // namespace gifts
