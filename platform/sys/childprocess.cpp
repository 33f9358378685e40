/*
 * Runs one child through posix_spawn and tracks it by pid_, which is above zero only while a child
 * remains to be reaped. Start sets it; Ended and Kill clear it once waitpid is done with the
 * child, so that no later signal goes to an unrelated process that was given the same number.
 */
#include "platform/sys/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/codepage.h"
#include "platform/sys/handoff.h"

extern char** environ;

namespace plat {
namespace {

// A child ended by SIGKILL (9) gives 128 + 9 = 137, the way a shell reports it.
int CodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::~ChildProcess() {
  Kill();
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, int* error) {
  std::vector<std::string> native_args;
  for (const std::string& a : args) native_args.push_back(NativePath(a.c_str()));
  std::vector<std::string> storage;
  std::vector<char*> argv = ArgumentVector(NativePath(program.c_str()), native_args, &storage);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Keeps the child from holding this program's open files, and the locks that go with them.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string native_cwd = NativePath(cwd.c_str());
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, native_cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  // The child would otherwise inherit the signals blocked in the calling thread, and a blocked
  // SIGTERM would make Kill wait out its whole grace.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    if (error) *error = rc;
    return false;
  }
  pid_ = pid;
  if (error) *error = 0;
  return true;
}

bool ChildProcess::Ended(int* exit_code) {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return false;
  if (r < 0 && errno == EINTR) return false;
  pid_ = 0;
  // When waitpid fails there is no status to decode, so the child counts as ended with -1.
  if (exit_code) *exit_code = r < 0 ? -1 : CodeOf(status);
  return true;
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // A short grace lets the child leave its files in order before it is forced.
  for (int i = 0; i < 20; i++) {
    if (Ended(nullptr)) return;
    // 20 steps of 50 ms make a grace of about one second.
    struct timespec step = {0, 50 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
}

}  // namespace plat
