#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/testenv.h"

namespace filetest {

// Sets (or, with nullptr, unsets) an environment variable for the length of a scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { had_ ? setenv(name_.c_str(), old_.c_str(), 1) : unsetenv(name_.c_str()); }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

constexpr int kCannotDropRoot = 77;

// Runs check as a user without special rights and returns what it returns (0 for success).
// Permission checks pass for root, so under root the check runs in a child process that has
// become the user "nobody"; the test folder is opened for it to pass through.
inline int RunWithoutRoot(const std::function<int()>& check) {
  if (geteuid() != 0) return check();
  chmod(testenv::HomeDir().c_str(), 0755);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(kCannotDropRoot);
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(testenv::HomeDir().c_str(), 0700);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A folder that the test process may use but an unprivileged user may not write into.
inline std::string ReadOnlyFolder(const char* name) {
  std::string dir = testenv::NewDir(name);
  chmod(dir.c_str(), 0555);
  return dir;
}

}  // namespace filetest
