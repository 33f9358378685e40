#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/wm/wmtypes.h"

namespace wm {

// The windows' timers: each fires every period milliseconds of the back end's ticks, as a
// Timer message taken from the queue when nothing else waits. Times wrap at 32 bits.
class TimerList {
 public:
  // Starts (or restarts) timer id of win; a period of 0 is taken as 1 ms.
  void Set(WinId win, int id, uint32_t ms, uint32_t now);
  void Kill(WinId win, int id);
  void KillAll(WinId win);
  // Milliseconds until the next timer falls due (0: one is due), or nothing without timers.
  std::optional<uint32_t> NextDue(uint32_t now) const;
  // The message of the first timer due, which is set to fire again a period later.
  bool TakeDue(uint32_t now, Msg* out);

 private:
  struct Timer {
    WinId win;
    int id;
    uint32_t period;
    uint32_t due;
  };
  std::vector<Timer> timers_;
};

}  // namespace wm
