/*
 * Keeps the timers in a plain list, searched from the front, with one entry at most for each
 * window and id.
 */
#include "platform/wm/timerlist.h"

#include <algorithm>

namespace wm {
namespace {

bool Due(uint32_t due, uint32_t now) {
  // Reading the difference as signed carries over the wrap: due 0xFFFFFFF0 and now 0x10 give 32,
  // so the timer is due. Both must lie within half the 32-bit range.
  return static_cast<int32_t>(now - due) >= 0;
}

}  // namespace

void TimerList::Set(WinId win, int id, uint32_t ms, uint32_t now) {
  Kill(win, id);
  if (ms == 0) ms = 1;
  timers_.push_back({win, id, ms, now + ms});
}

void TimerList::Kill(WinId win, int id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.win == win && t.id == id; });
}

void TimerList::KillAll(WinId win) {
  std::erase_if(timers_, [&](const Timer& t) { return t.win == win; });
}

std::optional<uint32_t> TimerList::NextDue(uint32_t now) const {
  std::optional<uint32_t> best;
  for (const Timer& t : timers_) {
    uint32_t left = Due(t.due, now) ? 0 : t.due - now;
    if (!best || left < *best) best = left;
  }
  return best;
}

bool TimerList::TakeDue(uint32_t now, Msg* out) {
  for (Timer& t : timers_) {
    if (!Due(t.due, now)) continue;
    // Counted from now, so periods missed during a long pause are not made up in a burst.
    t.due = now + t.period;
    *out = Msg{.kind = MsgKind::kTimer, .win = t.win, .id = t.id, .time = now};
    return true;
  }
  return false;
}

}  // namespace wm
