#pragma once

#include <string>
#include <vector>

// A program this one starts and waits for: started directly with an argument vector (no shell
// reads its arguments), asked now and then whether it has ended, and ended when it must.
namespace plat {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running when its object goes is ended and reaped.
  ~ChildProcess();

  // Starts program (a full path) with args in the folder cwd (empty: ours); false with the
  // error number in *error when it cannot start.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& cwd, int* error);
  // True once the child has ended; *exit_code gets its exit status (128 + the signal when a
  // signal ended it). Never blocks.
  bool Ended(int* exit_code);
  // Ends the child (SIGTERM, then SIGKILL after a short grace) and reaps it.
  void Kill();
  bool Running() const { return pid_ > 0; }

 private:
  int pid_ = 0;
};

}  // namespace plat
