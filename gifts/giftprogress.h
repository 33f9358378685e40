#pragma once

#include "foundation/vstring.h"
#include "framework/window.h"
#include "puzzle/jpegcodec.h"

namespace gifts {

// A small window over its owner with a text of the dictionary and a bar that follows the
// reported percentage, for the waits of making a gift. The busy cursor shows meanwhile.
class GiftProgress : public CodecProgress {
 public:
  GiftProgress(Window* owner, int text_id);
  ~GiftProgress() override;
  void Report(int percent) override;
  int Percent() const { return percent_; }

 private:
  class Bar;
  Bar* bar_ = nullptr;
  WindowRef bar_ref_;
  int percent_ = 0;
};

}  // namespace gifts
