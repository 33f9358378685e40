/*
 * Turns a written gift puzzle into a delivered gift: the gift file is built in a temporary folder,
 * run once as a test, and handed on only when the value it left says it passed. A step that fails
 * returns at once and leaves the clean-up to destructors.
 */
#include "gifts/giftpack.h"

#include "foundation/file.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftdelivery.h"
#include "gifts/gifttest.h"

namespace gifts {
namespace {

// The gift puzzle goes whatever happens: the gift file carries it from now on.
struct PuzzleGoes {
  const VString& path;
  ~PuzzleGoes() {
    if (!path.IsEmpty()) DeleteFile(path).Take();
  }
};

}  // namespace

Status PackAndDeliverGift(Window* owner, const GiftOrder& order) {
  return PackAndDeliverGift(owner, order, InstalledSources(order.puzzle_path, order.texture_path));
}

Status PackAndDeliverGift(Window* owner, const GiftOrder& order, const GiftSources& sources) {
  // Declared ahead of the first return so that each way out deletes the puzzle. It holds only a
  // reference, so the order must outlive it.
  PuzzleGoes puzzle_goes{order.puzzle_path};
  GiftFolder folder;
  Status st = folder.Create();
  if (st.Failed()) return st;
  const VString title = order.title.IsBlank() ? VString("gift") : order.title;
  VString gift;
  st = BuildGiftFile(sources, folder.Path(), title, &gift);
  if (st.Failed()) return st;

  VString value;
  const GiftTestEnd end = RunGiftTest(owner, gift, folder.Path(), &value);
  if (end == GiftTestEnd::kCancelled) return Status(1);
  // A timeout or a failed start has no branch of its own: the value decides, and after a failed
  // start it holds the error text.
  if (!GiftTestPassed(value)) {
    ShowGiftTestFailure(owner, value);
    Status failed(kErrSystem, GiftTestFailureText(value));
    failed.Take();
    return failed;
  }
  if (order.delivery == GiftDelivery::kMail) return MailGift(owner, gift, order.zip, folder);
  return SaveGift(owner, gift, order.zip);
}

}  // namespace gifts
