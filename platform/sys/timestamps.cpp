/*
 * Appends time stamps to a file chosen by the environment. The first call of either function
 * builds the one shared StampFile, which reads the variable and opens the file, so a later change
 * of the variable has no effect.
 */
#include "platform/sys/timestamps.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/sys/environment.h"

namespace plat {
namespace {

struct StampFile {
  std::mutex lock;
  std::FILE* file = nullptr;
  StampFile() {
    const std::string path = GetEnv("QVDL_TIMESTAMPS");
    if (!path.empty()) file = std::fopen(path.c_str(), "a");
  }
  ~StampFile() {
    if (file) std::fclose(file);
  }
};

StampFile& Stamps() {
  static StampFile stamps;
  return stamps;
}

}  // namespace

bool TimeStamping() {
  return Stamps().file != nullptr;
}

void TimeStamp(const char* what) {
  StampFile& s = Stamps();
  if (!s.file) return;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // The time is taken before the lock, so lines of different threads may stand slightly out of
  // order.
  std::lock_guard<std::mutex> hold(s.lock);
  std::fprintf(s.file, "%s %lld\n", what, ms);
  std::fflush(s.file);
}

}  // namespace plat
