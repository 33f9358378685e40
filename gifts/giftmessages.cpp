/*
 * Packs a gift's two messages into one string and takes them apart again. The leading digit tells
 * the reader which messages follow, so both directions must agree on the digits and on the
 * separator. Storing can fail on length; reading reports no error.
 */
#include "gifts/giftmessages.h"

#include <algorithm>

namespace gifts {

namespace {

std::string WithoutSeparator(const std::string& text) {
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), kMessageSeparator), out.end());
  return out;
}

// An empty text counts as blank too, since all_of holds for an empty range.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

Status StoreGiftMessages(const GiftMessages& messages, VString* stored) {
  *stored = VString();
  // The reader splits at the first separator, so one left inside the first message would push its
  // tail into the second.
  const std::string first = WithoutSeparator(messages.first);
  const std::string second = WithoutSeparator(messages.second);
  const bool has_first = !Blank(first), has_second = !Blank(second);
  std::string form;
  if (has_first && has_second) {
    // "Hi" and "Yay" become "2Hi", byte 1, "Yay": seven bytes in all.
    form = "2" + first + kMessageSeparator + second;
  } else if (has_second) {
    form = "1" + second;
  } else if (has_first) {
    form = "0" + first;
  }
  if (form.size() > static_cast<size_t>(VString::kMaxLength)) {
    return Status::Format(kErrMessagesTooLong, "%zu", form.size());
  }
  *stored = VString(form.c_str());
  return Status();
}

GiftMessages ReadGiftMessages(const char* stored) {
  GiftMessages m;
  if (stored == nullptr || stored[0] == 0) return m;
  const std::string rest(stored + 1);
  switch (stored[0]) {
    case '0':
      m.first = rest;
      break;
    case '1':
      m.second = rest;
      break;
    case '2': {
      const size_t split = rest.find(kMessageSeparator);
      // Without a separator the whole rest is kept as the first message.
      if (split == std::string::npos) {
        m.first = rest;
      } else {
        m.first = rest.substr(0, split);
        m.second = rest.substr(split + 1);
      }
      break;
    }
    default:
      break;
  }
  return m;
}

}  // namespace gifts
