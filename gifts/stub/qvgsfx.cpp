// The self-extractor at the head of every gift file. The gift's zip archive follows this
// program's own bytes in the same file; the archive's directory at the file's end says where
// its members lie (the zip reader measures the bytes in front of the archive from the
// directory's recorded offsets). The members are unpacked into a new private folder under the
// temporary folder, the gift player among them is started there with our arguments, and once
// it ends the folder goes again. A gift file that was cut short or damaged ends with a message
// and exit code 2, never with a half-unpacked gift being run.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gifts/giftkeys.h"

extern char** environ;

namespace {

constexpr int kExitDamaged = 2;
constexpr int kExitCannotRun = 3;
// Generous bounds for one gift: a puzzle of a large photograph and its companions fit easily.
constexpr int kMaxMembers = 64;
constexpr unsigned long long kMaxMemberBytes = 1ull << 30;
constexpr unsigned long long kMaxTotalBytes = 2ull << 30;

std::string g_folder;
std::vector<std::string> g_made;
volatile pid_t g_child = 0;

void Say(const char* what, const std::string& detail = std::string()) {
  if (detail.empty())
    std::fprintf(stderr, "gift: %s\n", what);
  else
    std::fprintf(stderr, "gift: %s: %s\n", what, detail.c_str());
}

// Removes what this run unpacked and whatever the player left in its folder: plain files and
// the folders directly inside with their plain files. Links are removed, never followed.
void RemoveFolderTree(const std::string& folder, int depth) {
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  std::vector<std::string> names;
  {
    int copy = dup(dir);
    if (copy >= 0) {
      if (DIR* d = fdopendir(copy)) {
        while (dirent* e = readdir(d)) {
          if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.push_back(e->d_name);
        }
        closedir(d);
      } else {
        close(copy);
      }
    }
  }
  for (const std::string& n : names) {
    struct stat st;
    if (fstatat(dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth < 2) RemoveFolderTree(folder + "/" + n, depth + 1);
    } else {
      unlinkat(dir, n.c_str(), 0);
    }
  }
  close(dir);
  rmdir(folder.c_str());
}

void CleanUp() {
  if (!g_folder.empty()) RemoveFolderTree(g_folder, 0);
}

[[noreturn]] void Damaged(const char* what, const std::string& detail = std::string()) {
  Say("this gift file is damaged or incomplete", what);
  if (!detail.empty()) Say("  ", detail);
  CleanUp();
  std::exit(kExitDamaged);
}

// A member name the player could have put there: a plain name, nothing that leads elsewhere.
bool SafeName(const char* name) {
  size_t n = std::strlen(name);
  if (n == 0 || n > 255) return false;
  if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) return false;
  if (std::strstr(name, "..")) return false;
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return name[0] != '-';
}

std::string TempRoot() {
  const char* t = std::getenv("TMPDIR");
  if (t && t[0] == '/') {
    struct stat st;
    if (stat(t, &st) == 0 && S_ISDIR(st.st_mode)) return t;
  }
  return "/tmp";
}

void Unpack(unzFile zip) {
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) Damaged("its directory cannot be read");
  if (global.number_entry == 0 || global.number_entry > kMaxMembers)
    Damaged("it holds no gift, or far too many files");
  unsigned long long total = 0;
  int rc = unzGoToFirstFile(zip);
  std::vector<char> buffer(64 * 1024);
  while (rc == UNZ_OK) {
    char name[512];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
      Damaged("a file's entry cannot be read");
    if (!SafeName(name)) Damaged("a file has a name that leads outside its folder", name);
    if (info.uncompressed_size > kMaxMemberBytes) Damaged("a file is impossibly large", name);
    total += info.uncompressed_size;
    if (total > kMaxTotalBytes) Damaged("the files are impossibly large");
    if (unzOpenCurrentFile(zip) != UNZ_OK) Damaged("a file cannot be opened", name);
    const std::string path = g_folder + "/" + name;
    // Created here only: a name given twice, or anything planted, makes the unpacking stop.
    const mode_t mode = !std::strcmp(name, gifts::kPlayerFile) ? 0700 : 0600;
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
      unzCloseCurrentFile(zip);
      Damaged("a file cannot be created", path + ": " + std::strerror(errno));
    }
    g_made.push_back(path);
    unsigned long long written = 0;
    for (;;) {
      int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (got < 0) {
        close(out);
        unzCloseCurrentFile(zip);
        Damaged("a file's data is damaged", name);
      }
      if (got == 0) break;
      written += static_cast<unsigned>(got);
      if (written > info.uncompressed_size) {
        close(out);
        unzCloseCurrentFile(zip);
        Damaged("a file is longer than its entry says", name);
      }
      for (int done = 0; done < got;) {
        ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(got - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          int e = errno;
          close(out);
          unzCloseCurrentFile(zip);
          Say("the gift cannot be unpacked", path + ": " + std::strerror(e));
          CleanUp();
          std::exit(kExitCannotRun);
        }
        done += static_cast<int>(w);
      }
    }
    if (close(out) != 0) {
      unzCloseCurrentFile(zip);
      Say("the gift cannot be unpacked", path + ": " + std::strerror(errno));
      CleanUp();
      std::exit(kExitCannotRun);
    }
    // The checksum is compared when the member is closed: a changed byte shows here.
    if (unzCloseCurrentFile(zip) != UNZ_OK || written != info.uncompressed_size)
      Damaged("a file's data is damaged", name);
    rc = unzGoToNextFile(zip);
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) Damaged("its directory is damaged");
}

void Forward(int sig) {
  if (g_child > 0) kill(g_child, sig);
}

}  // namespace

int main(int argc, char** argv) {
  // The archive is found in the file this process runs from, whatever name it was started by.
  unzFile zip = unzOpen64("/proc/self/exe");
  if (!zip) Damaged("no gift archive follows the program");

  g_folder = TempRoot() + "/" + gifts::kUnpackPrefix + "XXXXXX";
  if (!mkdtemp(g_folder.data())) {
    int e = errno;
    g_folder.clear();
    unzClose(zip);
    Say("the gift cannot be unpacked", TempRoot() + ": " + std::strerror(e));
    return kExitCannotRun;
  }
  Unpack(zip);
  unzClose(zip);

  const std::string player = g_folder + "/" + gifts::kPlayerFile;
  struct stat st;
  if (lstat(player.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    Damaged("the gift player is missing");

  std::vector<char*> args;
  args.push_back(const_cast<char*>(player.c_str()));
  for (int i = 1; i < argc; i++) args.push_back(argv[i]);
  args.push_back(nullptr);
  struct sigaction sa {};
  sa.sa_handler = Forward;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, g_folder.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, player.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Say("the gift player cannot start", std::strerror(rc));
    CleanUp();
    return kExitCannotRun;
  }
  g_child = pid;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  g_child = 0;
  CleanUp();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
