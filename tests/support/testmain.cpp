#include <gtest/gtest.h>

#include <filesystem>

#include "support/testenv.h"

// Every test process runs in a fresh temporary home folder, which it removes at the end, so no
// test reads or writes the machine's own user folder or leaves files behind.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string home = testenv::HomeDir();
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
