#include "gifts/giftpack.h"

namespace gifts {

// Stand-in until the packaging is built: the gift puzzle is written but not packed.
Status PackAndDeliverGift(Window* /*owner*/, const GiftOrder& order) {
  return Status(kErrSystem, order.title.c_str());
}

}  // namespace gifts
