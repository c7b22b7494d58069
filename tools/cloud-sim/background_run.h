// How cloud-sim runs beside a user's shell: "--background" (the command
// returns once the server serves, or says that it did not start),
// "--log FILE" (its output) and "--pid-file FILE" (its process id). Both
// files are written only once the server serves, so a second start that
// fails (the address is taken, the pid file names a cloud-sim that runs)
// leaves the files of the running one as they are.
#pragma once

#include <optional>
#include <string>

namespace cloud_sim {

class BackgroundRun {
 public:
  // Either file may be empty: none is written.
  BackgroundRun(std::string logFile, std::string pidFile);
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;
  // Removes the pid file it wrote, if it still names this process.
  ~BackgroundRun();

  // Before anything starts: false (with the reason in `error`) when the pid
  // file names a cloud-sim that runs.
  bool pidFileFree(std::string& error) const;

  // Goes on in a child process of a session of its own. In the starter,
  // waits until the child serves (the status the starter exits with: 0) or
  // ends having said why (1, after saying that `server` did not start); in
  // the child, std::nullopt. Before any thread starts.
  std::optional<int> detach(const std::string& server);

  // Once the server serves: writes the pid file (this process's id), prints
  // `now`, hands the log what was printed before (`said`), `now` and
  // everything printed from then on, and tells the starter of a detached run
  // that it serves. False (with the reason in `error`) when a file cannot be
  // written.
  bool serving(const std::string& said, const std::string& now, std::string& error);

 private:
  std::string logFile_;
  std::string pidFile_;
  bool detached_ = false;
  int readyDescriptor_ = -1;  // the detached child's word to its starter
  bool wrotePidFile_ = false;
};

}  // namespace cloud_sim
