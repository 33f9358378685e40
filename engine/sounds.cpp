#include "engine/sounds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "platform/sound/soundplayer.h"
#include "platform/sys/clock.h"

namespace {

const char* const kNames[kSoundCount] = {"pick", "drop", "link",   "clash",
                                         "turn", "zoom", "success"};
const char kSection[] = "Sounds";

bool ValidId(int id) {
  return id >= kSoundFirst && id < kSoundFirst + kSoundCount;
}

VString DefaultOwnFolder() {
  VString folder = Path::DataFolder();
  folder.Join("sounds", '/');
  return folder;
}

}  // namespace

SoundTable::SoundTable() : own_folder_(DefaultOwnFolder()) {
  for (Entry& e : entries_) e.path = "*";
}

SoundTable::~SoundTable() {
  EndSounds();
}

const char* SoundTable::NameOf(int id) {
  return ValidId(id) ? kNames[id - kSoundFirst] : nullptr;
}

int SoundTable::IdOf(const char* name) {
  for (int i = 0; i < kSoundCount; i++)
    if (name && std::strcmp(name, kNames[i]) == 0) return kSoundFirst + i;
  return 0;
}

uint8_t SoundTable::Flags(int id) const {
  return ValidId(id) ? entries_[id - kSoundFirst].flags : 0;
}

const VString& SoundTable::Path(int id) const {
  static const VString kNone;
  return ValidId(id) ? entries_[id - kSoundFirst].path : kNone;
}

void SoundTable::LoadSounds() {
  IniFile& ini = Settings();
  folder_ = ini.Get(kSection, "dir");
  // Without a usable folder of its own, the settings window starts in the program's sounds.
  if (folder_.IsBlank() || !FolderExists(folder_)) folder_ = own_folder_;
  for (int i = 0; i < kSoundCount; i++) {
    Entry& e = entries_[i];
    VString value = ini.Get(kSection, Format("%d", i));
    if (value.IsEmpty()) {
      e.flags = kSoundDefault;
      e.path = "*";
      continue;
    }
    int comma = value.Find(',');
    VString number = comma < 0 ? value : value.Sub(0, comma);
    VString path = comma < 0 ? VString() : value.Sub(comma + 1, 0);
    e.flags = static_cast<uint8_t>(std::strtol(number, nullptr, 10) & 0xFF) & ~kSoundMissing;
    if (path.IsEmpty() || (e.flags & kSoundDefault)) path = "*";
    e.path = path;
  }
}

void SoundTable::SaveSounds() {
  IniFile& ini = Settings();
  ini.Set(kSection, "dir", folder_);
  for (int i = 0; i < kSoundCount; i++) {
    const Entry& e = entries_[i];
    ini.Set(kSection, Format("%d", i), Format("%d,%s", e.flags & ~kSoundMissing, e.path.c_str()));
  }
}

VString SoundTable::SoundPath(int id, bool force_default) {
  if (!ValidId(id)) return VString();
  Entry& e = entries_[id - kSoundFirst];
  // A stored "*" names no file: it stands for the program's own sound as the flag does.
  if (force_default || (e.flags & kSoundDefault) || e.path.Equals("*")) {
    VString own = own_folder_;
    own.Join(Format("%s.wav", kNames[id - kSoundFirst]), '/');
    if (FileExists(own)) return own;
    e.flags |= kSoundMissing;
    return VString();
  }
  return e.path;
}

void SoundTable::SetSound(int id, const char* path, unsigned set_bits, unsigned clear_bits) {
  if (!ValidId(id)) return;
  Entry& e = entries_[id - kSoundFirst];
  if (path) e.path = *path ? path : "*";
  e.flags = static_cast<uint8_t>((e.flags | set_bits) & ~clear_bits);
}

void SoundTable::PlaySound(const char* name) {
  int id = IdOf(name);
  if (id) PlaySound(id);
}

void SoundTable::PlaySound(int id) {
  if (id == kSoundStop) {
    snd::Stop();
    return;
  }
  unsigned long options = Options();
  if (options & kOptionMute) return;
  VString path = SoundPath(id, false);
  if (path.IsEmpty() || (Flags(id) & (kSoundOff | kSoundMissing))) return;
  if (id == kSoundZoom && (options & kOptionQuietZoom) && (Flags(id) & kSoundDefault)) return;
  if (options & kOptionNoThreads) {
    (void)snd::Play(path, snd::kPlayAsync);
    return;
  }
  if (options & kOptionSoundThread) {
    if (!thread_.joinable()) {
      // No sound thread to hand it to: playing directly is the next best.
      (void)snd::Play(path, snd::kPlayAsync);
      return;
    }
    if (!LockMailbox(kMailboxWaitMs)) return;
    mailbox_ = path.c_str();
    UnlockMailbox();
    {
      std::lock_guard<std::mutex> lock(event_mutex_);
      event_set_ = true;
    }
    event_cv_.notify_one();
    return;
  }
  PlayOnOwnThread(path);
}

bool SoundTable::LockMailbox(int wait_ms) {
  std::unique_lock<std::mutex> lock(mailbox_mutex_);
  if (!plat::WaitFor(mailbox_free_, lock, static_cast<uint32_t>(std::max(wait_ms, 0)),
                     [this] { return !mailbox_busy_; }))
    return false;
  mailbox_busy_ = true;
  return true;
}

void SoundTable::UnlockMailbox() {
  {
    std::lock_guard<std::mutex> lock(mailbox_mutex_);
    mailbox_busy_ = false;
  }
  mailbox_free_.notify_one();
}

void SoundTable::SoundThread() {
  while (true) {
    {
      std::unique_lock<std::mutex> lock(event_mutex_);
      event_cv_.wait(lock, [this] { return event_set_; });
      event_set_ = false;  // auto-reset: one signal, one pass
    }
    // The path is taken out of the mailbox under its lock before it is played, so a request
    // arriving during the play waits in the mailbox for the next pass instead of being lost.
    std::string path;
    if (!LockMailbox(kMailboxWaitMs)) continue;
    path.swap(mailbox_);
    if (!path.empty() && path[0] == '*') mailbox_ = path;  // the end stays for every later look
    UnlockMailbox();
    if (!path.empty() && path[0] == '*') break;
    if (!path.empty()) (void)snd::Play(path.c_str(), snd::kPlayAsync);
  }
}

void SoundTable::StartSoundThread() {
  if (thread_.joinable() || (Options() & kOptionNoThreads)) return;
  if (LockMailbox(kMailboxWaitMs)) {
    mailbox_.clear();
    UnlockMailbox();
  }
  {
    std::lock_guard<std::mutex> lock(event_mutex_);
    event_set_ = false;
  }
  thread_ = std::thread(&SoundTable::SoundThread, this);
}

void SoundTable::PlayOnOwnThread(const VString& path) {
  ReapWorkers(false);
  std::lock_guard<std::mutex> lock(workers_mutex_);
  if (static_cast<int>(workers_.size()) >= kMaxSoundThreads) return;
  Worker w;
  w.done = std::make_shared<std::atomic<bool>>(false);
  std::string copy = path.c_str();
  w.thread = std::thread([copy, done = w.done] {
    (void)snd::Play(copy.c_str(), snd::kPlayWait);
    plat::SleepMs(kSoundThreadLingerMs);
    done->store(true);
  });
  workers_.push_back(std::move(w));
}

void SoundTable::ReapWorkers(bool all) {
  std::vector<Worker> finished;
  {
    std::lock_guard<std::mutex> lock(workers_mutex_);
    for (size_t i = 0; i < workers_.size();) {
      if (all || workers_[i].done->load()) {
        finished.push_back(std::move(workers_[i]));
        workers_.erase(workers_.begin() + static_cast<long>(i));
      } else {
        i++;
      }
    }
  }
  for (Worker& w : finished) w.thread.join();
}

int SoundTable::LiveSoundThreads() {
  ReapWorkers(false);
  std::lock_guard<std::mutex> lock(workers_mutex_);
  return static_cast<int>(workers_.size());
}

void SoundTable::EndSounds() {
  // Stopping first ends the waits of the per-sound threads at once.
  snd::Stop();
  if (thread_.joinable()) {
    // The thread holds the mailbox only for a moment, so waiting for it without a limit is safe
    // here, and the end must not be dropped.
    while (!LockMailbox(kMailboxWaitMs)) {
    }
    // assign() rather than operator=: GCC 12 at -O3 misreads the latter as an overlapping copy.
    mailbox_.assign(1, '*');
    UnlockMailbox();
    {
      std::lock_guard<std::mutex> lock(event_mutex_);
      event_set_ = true;
    }
    event_cv_.notify_one();
    thread_.join();
  }
  ReapWorkers(true);
  snd::Stop();
}

void SoundTable::PlayStartupSound() {
  if (Options() & (kOptionMute | kOptionSoundThread)) return;
  VString path = own_folder_;
  path.Join("0.wav", '/');
  if (FileExists(path)) (void)snd::Play(path, snd::kPlayWait);
}

SoundTable& Sounds() {
  static SoundTable table;
  return table;
}
