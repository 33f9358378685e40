/*
 * Reads the process's working folder with getcwd and converts it from the system's encoding.
 */
#include "platform/sys/workdir.h"

#include <unistd.h>

#include <climits>

#include "platform/sys/codepage.h"

namespace plat {

std::string CurrentFolder() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return std::string();
  return PathFromNative(buf);
}

}  // namespace plat
