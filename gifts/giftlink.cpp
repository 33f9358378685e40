/*
 * Turns what was typed into a mail or web link with a lower-case scheme, or refuses it.
 * CheckGiftLink rejects control characters, trims, and picks the mail or web branch; ValidMail and
 * ValidWeb then check the rest, both through HasForbidden and ValidHost. It sets valid only for an
 * accepted or blank text, so every early return in the branches is a refusal.
 */
#include "gifts/giftlink.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace gifts {

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; i++) {
    // Only the text is lowered, so prefix must be given in lower case. The cast is needed because
    // tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

bool HasControl(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// Characters no address part may hold: they would let the opener read the link as a path, a
// port, an escape or a second argument.
bool HasForbidden(const std::string& s) {
  return s.find_first_of(" :%\\|\"<>") != std::string::npos;
}

// At least two dot-separated parts, none empty, of letters, digits and hyphens, none of them
// digits only (no bare IP addresses).
bool ValidHost(const std::string& host) {
  int parts = 0;
  size_t start = 0;
  while (start <= host.size()) {
    size_t dot = host.find('.', start);
    if (dot == std::string::npos) dot = host.size();
    const std::string part = host.substr(start, dot - start);
    if (part.empty()) return false;
    bool digits_only = true;
    for (char c : part) {
      const auto u = static_cast<unsigned char>(c);
      if (!std::isalnum(u) && c != '-') return false;
      if (!std::isdigit(u)) digits_only = false;
    }
    if (digits_only) return false;
    parts++;
    start = dot + 1;
  }
  return parts >= 2;
}

bool ValidWeb(const std::string& rest) {
  if (HasForbidden(rest)) return false;
  const size_t end = rest.find_first_of("/?#");
  // Only the text before the path, query or fragment is checked as a host: "example.org/a?b" tests
  // "example.org". Without such a character end is npos and substr takes everything.
  return ValidHost(rest.substr(0, end));
}

bool ValidMail(const std::string& address) {
  if (HasForbidden(address)) return false;
  // The address up to an optional "?subject=..." part.
  const std::string mailbox = address.substr(0, address.find('?'));
  const size_t at = mailbox.find('@');
  // Exactly one "@" with something before it; the query was cut off first, so an "@" there does
  // not count.
  if (at == std::string::npos || at == 0 || mailbox.find('@', at + 1) != std::string::npos) {
    return false;
  }
  if (mailbox.find('/') != std::string::npos) return false;
  return ValidHost(mailbox.substr(at + 1));
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

GiftLink CheckGiftLink(const std::string& typed) {
  GiftLink out;
  if (HasControl(typed)) return out;
  const std::string text = Trimmed(typed);
  // A blank text means no link, which is a valid choice.
  if (text.empty()) {
    out.valid = true;
    return out;
  }
  if (StartsWithNoCase(text, "mailto:")) {
    const std::string address = text.substr(7);
    if (!ValidMail(address)) return out;
    out.link = "mailto:" + address;
  } else if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://")) {
    const size_t scheme = text.find("://") + 3;
    const std::string rest = text.substr(scheme);
    if (!ValidWeb(rest)) return out;
    out.link = (scheme == 7 ? "http://" : "https://") + rest;
  } else {
    const size_t at = text.find('@');
    const bool mail = at != std::string::npos && text.find('@', at + 1) == std::string::npos &&
                      text.find('.', at) != std::string::npos;
    if (mail) {
      if (!ValidMail(text)) return out;
      out.link = "mailto:" + text;
    } else {
      if (!ValidWeb(text)) return out;
      out.link = "http://" + text;
    }
  }
  out.valid = true;
  return out;
}

}  // namespace gifts
