#include "app/startup.h"

#include <cstdio>

int QuorvandilMain(int, char**) {
  std::puts("Quorvandil 4.1");
  return 0;
}
