#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/board/puzhooks.h"
#include "foundation/vstring.h"

// The game's sound events; -1 stops whatever sounds.
enum SoundId : int {
  kSoundStop = -1,
  kSoundPick = 2700,     // a piece or a selection is picked up
  kSoundDrop = 2701,     // dropped without joining
  kSoundLink = 2702,     // a drop or a turn joins pieces
  kSoundClash = 2703,    // a dragged piece pushes against the window edge
  kSoundTurn = 2704,     // a piece is turned
  kSoundZoom = 2705,     // the board is zoomed
  kSoundSuccess = 2706,  // a join solves the puzzle
};
constexpr int kSoundFirst = kSoundPick;
constexpr int kSoundCount = 7;

// Flag byte of a sound table entry.
enum SoundFlags : uint8_t {
  kSoundOff = 0x01,      // switched off by the player
  kSoundDefault = 0x02,  // the program's own file for this sound
  kSoundMissing = 0x04,  // the program's own file is missing: silent until the next LoadSounds
};

// Bits of the program's option word that decide how sounds play.
constexpr unsigned long kOptionMute = 0x08;
constexpr unsigned long kOptionSoundThread = 0x400000;  // one long-lived sound thread
// The quiet zoom: the program's own zoom sound is left out (a file the player chose still
// plays).
constexpr unsigned long kOptionQuietZoom = 0x1000;

// The program-wide sound table: the file of each sound event with its flags, the sounds folder
// of the settings window, and the two ways sounds are played: handed to one long-lived sound
// thread through a one-slot mailbox, or each on a short thread of its own.
class SoundTable {
 public:
  // How long the user-interface thread waits for the mailbox before it drops the sound.
  static constexpr int kMailboxWaitMs = 5000;
  // Short per-sound threads alive at once; a sound asked for beyond that is dropped, since the
  // one voice could only cut the others off anyway.
  static constexpr int kMaxSoundThreads = 4;
  // How long a per-sound thread lingers after its sound.
  static constexpr int kSoundThreadLingerMs = 100;

  SoundTable();
  SoundTable(const SoundTable&) = delete;
  SoundTable& operator=(const SoundTable&) = delete;
  ~SoundTable();

  // "pick" for kSoundPick and so on; null for other ids.
  static const char* NameOf(int id);
  // The id of a sound name, or 0.
  static int IdOf(const char* name);

  // The program's option word, read at every request (null: all bits clear).
  void SetOptions(const unsigned long* word) { options_ = word; }
  // The folder of the program's own sound files (default: "sounds" in the program folder).
  void SetOwnFolder(const char* folder) { own_folder_ = folder; }
  const VString& OwnFolder() const { return own_folder_; }

  // Section "Sounds" of the settings into the table, and back.
  void LoadSounds();
  void SaveSounds();

  // The file to play for a sound: the program's own one when forced or when the entry asks for
  // it (marking the entry when that file is missing), else the entry's path. Empty when there
  // is nothing to play.
  VString SoundPath(int id, bool force_default);
  // Plays a sound event by id; kSoundStop stops any sound.
  void PlaySound(int id);
  // The same by name ("pick" ...), as the engine reports its events.
  void PlaySound(const char* name);
  // Changes an entry from the sound settings window.
  void SetSound(int id, const char* path, unsigned set_bits, unsigned clear_bits);

  uint8_t Flags(int id) const;
  const VString& Path(int id) const;
  const VString& Folder() const { return folder_; }

  // Starts the long-lived sound thread (not with the option NoThreads).
  void StartSoundThread();
  // Stops any sound, ends the sound thread and waits for every per-sound thread. Safe to call
  // more than once.
  void EndSounds();
  // The start-up sound "0.wav", played to its end, unless muted or the sound thread is used.
  void PlayStartupSound();

  bool SoundThreadRunning() const { return thread_.joinable(); }
  int LiveSoundThreads();

 private:
  struct Entry {
    VString path;
    uint8_t flags = kSoundDefault;
  };
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  unsigned long Options() const { return options_ ? *options_ : 0; }
  void SoundThread();
  void PlayOnOwnThread(const VString& path);
  void ReapWorkers(bool all);

  Entry entries_[kSoundCount];
  VString folder_;
  VString own_folder_;
  const unsigned long* options_ = nullptr;

  // The mailbox of the sound thread: a path, or "*" to end it. An auto-reset event wakes the
  // thread once per signal; requests that come while it is busy overwrite the path, so only
  // the latest is played and nothing queues up.
  // The mailbox's lock with a bounded wait, made of a plain mutex and a busy flag so that every
  // thread checker understands it.
  [[nodiscard]] bool LockMailbox(int wait_ms);
  void UnlockMailbox();
  std::mutex mailbox_mutex_;
  std::condition_variable mailbox_free_;
  bool mailbox_busy_ = false;
  std::string mailbox_;
  std::mutex event_mutex_;
  std::condition_variable event_cv_;
  bool event_set_ = false;
  std::thread thread_;

  std::mutex workers_mutex_;
  std::vector<Worker> workers_;
};

// The program's sound table.
SoundTable& Sounds();
