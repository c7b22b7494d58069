// What the connectivity benchmarks share: simulated printers run in a child
// process of their own, so that the benchmark process holds only the
// library's threads and memory; the library's announcements are counted;
// the process's threads, memory and CPU time are read back.
#pragma once

#include "connectivity/Source/IQRNSubject.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"
#include "tools/printer-sim/printer_simulator.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace connectivity_bench {

// Every wait of a benchmark ends by this time at the latest.
inline constexpr std::chrono::seconds kLongestWait{120};

// The simulators a child process runs until the parent closes its pipe (or
// the longest wait passed). Nothing in the parent may have started a thread
// before: the child is forked.
class SimulatorProcess {
 public:
  explicit SimulatorProcess(const std::vector<printer_sim::SimulatorOptions>& printers) {
    int ready[2];
    int stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(stop[1]);
      std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> running;
      char status = 'y';
      for (const printer_sim::SimulatorOptions& options : printers) {
        running.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
        std::string error;
        if (!running.back()->Start(error)) {
          std::fprintf(stderr, "simulator %s: %s\n", options.address.c_str(), error.c_str());
          status = 'n';
          break;
        }
      }
      if (write(ready[1], &status, 1) != 1) _exit(1);
      // Until the parent closes its end (or dies), bounded in time.
      fd_set set;
      FD_ZERO(&set);
      FD_SET(stop[0], &set);
      timeval limit{static_cast<time_t>(kLongestWait.count() * 5), 0};
      select(stop[0] + 1, &set, nullptr, nullptr, &limit);
      for (auto& simulator : running) simulator->Stop();
      _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    stopWrite_ = stop[1];
    char status = 'n';
    ok_ = read(ready[0], &status, 1) == 1 && status == 'y';
    close(ready[0]);
  }
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;
  ~SimulatorProcess() {
    if (stopWrite_ >= 0) close(stopWrite_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool Ok() const { return ok_; }

 private:
  pid_t child_ = -1;
  int stopWrite_ = -1;
  bool ok_ = false;
};

// Counts the status codes the library announces, per code.
class CodeCounter {
 public:
  static CodeCounter& Instance() {
    static CodeCounter* const counter = new CodeCounter();
    return *counter;
  }
  void Attach(VarEze::QRNConnectivityManager& manager) {
    static VarEze::QRNVitalParametersObserver* const observer = [&] {
      auto* made = new VarEze::QRNVitalParametersObserver();
      made->SetDelegateFunctionPointer(&CodeCounter::OnVital);
      manager.GetSubjectChain()->AttachObserver(typeid(VarEze::QRNVitalParametersSubject), made);
      return made;
    }();
    (void)observer;
  }
  int Count(int code) {
    const std::lock_guard<std::mutex> guard(lock_);
    return counts_[code];
  }
  void Reset() {
    const std::lock_guard<std::mutex> guard(lock_);
    counts_.clear();
  }
  // Waits until `count` of `code` came or the longest wait passed.
  bool WaitFor(int code, int count) {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, kLongestWait, [&] { return counts_[code] >= count; });
  }

 private:
  static void OnVital(void* payload) {
    const auto* event = static_cast<const VarEze::QRNCmdIdentifier*>(payload);
    CodeCounter& self = Instance();
    {
      const std::lock_guard<std::mutex> guard(self.lock_);
      ++self.counts_[event->eventCode];
    }
    self.changed_.notify_all();
  }
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<int, int> counts_;
};

// A line of /proc/self/status ("Threads", "VmRSS", "VmHWM"): its number.
inline long ProcStatus(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// User plus system CPU seconds of this process so far.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace connectivity_bench
