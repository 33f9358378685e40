/*
 * Starts the desktop's helper programs. ShellOpen and SendMail look their helper up with
 * FindProgram, turn their texts into UTF-8 arguments and pass both to SpawnDetached, which builds
 * the argument vector and spawns. A failed lookup ends as kMissing with ENOENT before anything is
 * started. kOk says only that the program began to run, since its exit status is collected but not
 * reported.
 */
#include "platform/sys/handoff.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "platform/sys/codepage.h"
#include "platform/sys/environment.h"

extern char** environ;

namespace plat {

std::string FindProgram(const char* name) {
  std::string path = GetEnv("PATH");
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  std::string_view rest = path;
  for (;;) {
    // Without a further colon, find gives npos and substr takes the whole rest, so the last folder
    // is still tried before the search gives up. "/a::/b" yields "/a", an empty entry and "/b";
    // the empty one means the current folder.
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // Built with append: GCC 12 at -O3 misreads the usual concatenations here as overlapping.
    std::string full;
    full.append(dir.empty() ? std::string_view(".") : dir).append(1, '/').append(name);
    struct stat st;
    // Folders usually carry the execute bit too, so access alone would accept one.
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
      return full;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args,
                                  std::vector<std::string>* storage) {
  storage->clear();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  storage->push_back(program.substr(program.rfind('/') + 1));
  storage->insert(storage->end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken once storage is complete; a later push_back could move the strings and
  // leave them dangling.
  for (std::string& a : *storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

HandOff SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                      int* error) {
  std::vector<std::string> storage;
  std::vector<char*> argv = ArgumentVector(program, args, &storage);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Descriptors left open by mistake (a settings file, the display connection) stay ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // A session of its own: the opener outlives the program and misses its terminal's signals.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  // The child would otherwise inherit the signals this thread blocks.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself; errno is not the place to look.
  if (rc != 0) {
    if (error) *error = rc;
    return rc == ENOENT || rc == EACCES ? HandOff::kMissing : HandOff::kFailed;
  }
  // Unless somebody waits for it, an ended child stays a zombie while this process lives. The pid
  // is captured by value because the thread outlives this call.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  if (error) *error = 0;
  return HandOff::kOk;
}

HandOff ShellOpen(const std::string& target, int* error) {
  std::string opener = FindProgram("xdg-open");
  if (opener.empty()) {
    if (error) *error = ENOENT;
    return HandOff::kMissing;
  }
  std::string arg = Utf8From1252(target.c_str());
  // A name starting with "-" would be read as an option of the opener.
  if (!arg.empty() && arg[0] == '-') arg.insert(0, "./");
  return SpawnDetached(opener, {arg}, error);
}

HandOff SendMail(const MailRequest& mail, int* error) {
  std::string mailer = FindProgram("xdg-email");
  if (mailer.empty()) {
    if (error) *error = ENOENT;
    return HandOff::kMissing;
  }
  std::vector<std::string> args = {"--utf8"};
  if (!mail.subject.empty())
    args.insert(args.end(), {"--subject", Utf8From1252(mail.subject.c_str())});
  if (!mail.body.empty()) args.insert(args.end(), {"--body", Utf8From1252(mail.body.c_str())});
  if (!mail.attachment.empty())
    args.insert(args.end(), {"--attach", Utf8From1252(mail.attachment.c_str())});
  return SpawnDetached(mailer, args, error);
}

}  // namespace plat
