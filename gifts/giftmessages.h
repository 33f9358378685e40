#pragma once

#include <string>

#include "foundation/status.h"
#include "foundation/vstring.h"

namespace gifts {

// The two messages of a gift's sender: the first is shown when the puzzle is opened, the second
// when it is solved. Either may be empty.
struct GiftMessages {
  std::string first;
  std::string second;
};

// The byte that parts the two messages in the stored form.
constexpr char kMessageSeparator = '\x01';

// The puzzle's message string for the messages: "2" first, byte 1, second; "1" second alone;
// "0" first alone; nothing when both are blank. A byte 1 typed into a message is removed first.
// A form longer than the message string's 16-bit length can hold is refused with
// kErrMessagesTooLong (the stored text is then left empty).
constexpr int kErrMessagesTooLong = 14500;
[[nodiscard]] Status StoreGiftMessages(const GiftMessages& messages, VString* stored);

// The messages a puzzle's message string holds; an empty or unknown form gives none.
GiftMessages ReadGiftMessages(const char* stored);

}  // namespace gifts
