#pragma once

#include "engine/dialogs/gamedialog.h"
#include "gifts/giftmessages.h"

namespace gifts {

// The messages dialog: the message shown when the puzzle is opened (6100) and the one shown when
// it is solved (6101), each with a button that shows it as the recipient will see it. OK
// stores both.
class WMsgInPuz : public GameDialog {
 public:
  WMsgInPuz(Window* owner, const GiftMessages& messages, const char* puzzle_title);
  bool IsA(const char* name, bool exact = false) const override;
  // The messages as typed (what OK stores).
  GiftMessages Typed() const;
  // Where OK puts the messages and their stored form.
  void SetResult(GiftMessages* messages, VString* stored) {
    out_ = messages;
    stored_out_ = stored;
  }

  static constexpr int kIdFirst = 6100;
  static constexpr int kIdSecond = 6101;
  static constexpr int kIdPreviewFirst = 6102;
  static constexpr int kIdPreviewSecond = 6103;
  // Each message is held to this length, so that both fit the puzzle's message string.
  static constexpr int kMaxMessage = 16000;

 protected:
  bool OnCommand(int id) override;

 private:
  VString title_;
  GiftMessages* out_ = nullptr;
  VString* stored_out_ = nullptr;
};

// Runs the dialog: true with *messages and their stored form when the player chose OK. A form
// that cannot be stored is refused with its error and the dialog stays open.
bool RunMessagesDialog(Window* owner, const char* puzzle_title, GiftMessages* messages,
                       VString* stored);

}  // namespace gifts
