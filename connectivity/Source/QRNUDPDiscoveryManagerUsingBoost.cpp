/*
 * Runs discovery in timed runs, each with an I/O thread for its sockets and a timer thread that
 * ends it. A request starts a run if none is active and waits in `pending_` until the endpoints
 * are open; then it goes out through each of them. Answers come back on the I/O thread and reach
 * the event sink only if the current run asked their sender. `lock_` guards the shared state, and
 * threads are joined with it released, because they take it themselves. Stopping therefore has two
 * steps: detach the run under the lock, then join it.
 */
#include "connectivity/Source/QRNUDPDiscoveryManagerUsingBoost.h"

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkUtilities.h"
#include "connectivity/Source/QRNTransportClock.h"
#include "connectivity/Source/QRNUDPDiscoveryEndpointUsingBoost.h"
#include "connectivity/Source/Utils/QRNUtils.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <set>
#include <system_error>
#include <utility>

namespace VarEze {

namespace asio = boost::asio;

namespace {
void DiscoveryLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNUDPDiscoveryManagerUsingBoost::LOG_TAG, text);
}
}  // namespace

// One discovery run. Lives until its thread has been joined; its I/O thread
// and its posted work refer to it by plain pointer for that reason.
struct QRNUDPDiscoveryManagerUsingBoost::Run {
  // The work guard keeps `io.run()` from returning while no handler is pending. Resetting it lets
  // the run's thread end once the remaining handlers are done.
  explicit Run(std::uint64_t runId) : id(runId), work(asio::make_work_guard(io)) {}

  const std::uint64_t id;
  // Set when the run starts: the only address it may reach.
  std::optional<std::string> restrictedTarget;
  // Declared before `endpoints`, so the sockets are destroyed before the context they use.
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  // Has to be joined before the run is destroyed; destroying a joinable std::thread terminates the
  // process.
  std::thread thread;
  // Under the manager's lock from here on.
  std::vector<std::unique_ptr<QRNUDPDiscoveryEndpointUsingBoost>> endpoints;
  bool acceptAll = false;         // a broadcast went out: anyone may answer
  std::set<std::string> targets;  // the addresses asked directly
};

QRNUDPDiscoveryManagerUsingBoost::QRNUDPDiscoveryManagerUsingBoost()
    : QRNUDPDiscoveryManagerUsingBoost(QRNDiscoverySettings{}, nullptr) {}

QRNUDPDiscoveryManagerUsingBoost::QRNUDPDiscoveryManagerUsingBoost(QRNDiscoverySettings settings,
                                                                   IQRNTransportEvents* events)
    : settings_(std::move(settings)),
      clock_(settings_.clock != nullptr ? settings_.clock : QRNSystemTimerClock()),
      events_(events) {}

// The threads hold a plain `this`, so they have to end before the members go away.
QRNUDPDiscoveryManagerUsingBoost::~QRNUDPDiscoveryManagerUsingBoost() { Shutdown(); }

// Takes the runs and timers out under the lock and joins them after releasing it. `shuttingDown_`
// makes new requests fail, wakes the timers early and tells a run that is still opening its
// endpoints to close them again.
void QRNUDPDiscoveryManagerUsingBoost::Shutdown() {
  std::vector<std::shared_ptr<Run>> runs;
  std::vector<Timer> timers;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    shuttingDown_ = true;
    if (running_ != 0) retired_.push_back(DetachCurrentRunLocked());
    // With `running_` at 0 this is a run still opening its endpoints, or one that opened none and
    // still has to be joined.
    if (current_ != nullptr) retired_.push_back(std::move(current_));
    // A run still starting holds its work until its enumeration is done.
    for (const std::shared_ptr<Run>& run : retired_) {
      Run* raw = run.get();
      // Posted so that `work` changes on the run's own thread; a second reset of an empty optional
      // does nothing.
      asio::post(raw->io, [raw] { raw->work.reset(); });
    }
    runs.swap(retired_);
    timers.swap(timers_);
  }
  timerSignal_.notify_all();
  // Timers come first: one whose deadline has just passed may itself be joining a run.
  for (Timer& timer : timers) {
    if (timer.thread.joinable()) timer.thread.join();
  }
  JoinRuns(runs);
}

// Returns false only for a value that is set but is no IPv4 address, so that a mistyped
// restriction blocks discovery instead of lifting it. An unset or empty variable gives true and no
// target.
bool QRNUDPDiscoveryManagerUsingBoost::ReadRestriction(std::optional<std::string>& target) {
  target.reset();
  const char* value = std::getenv(kQRNDiscoveryTargetVariable);
  if (value == nullptr || *value == '\0') return true;
  if (!QRNUtils::ValidateIPv4(value)) return false;
  target = value;
  return true;
}

// Checks the request and the target before touching any state, so a refused call starts no run.
// During an active run the request joins that run and does not extend its deadline.
void QRNUDPDiscoveryManagerUsingBoost::StartDiscovery(const std::string& address) {
  std::string request;
  if (QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::DISCOVER_DEVICE, request, 0) != 0) {
    DiscoveryLog(LogLevel::Error, "Could not Start Discovery.");
    return;
  }
  std::optional<std::string> restricted;
  if (!ReadRestriction(restricted)) {
    DiscoveryLog(LogLevel::Error,
                 std::string(kQRNDiscoveryTargetVariable) +
                     " does not hold an IPv4 address; no discovery request is sent.");
    return;
  }
  std::string target;
  if (address.empty()) {
    DiscoveryLog(LogLevel::Debug, "Send discovery request.");
    target = restricted ? *restricted : settings_.broadcastTarget;
  } else if (!QRNUtils::ValidateIPv4(address)) {
    DiscoveryLog(LogLevel::Error, "Not a valid IPv4 address");
    return;
  } else if (restricted && address != *restricted) {
    DiscoveryLog(LogLevel::Error, "Discovery may only reach " + *restricted + " (" +
                                      kQRNDiscoveryTargetVariable + "); no request is sent to " +
                                      address + ".");
    return;
  } else {
    DiscoveryLog(LogLevel::Debug, "Send discovery request to a specific device: " + address);
    target = address;
  }
  DiscoveryLog(LogLevel::Info, request);

  bool start = false;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (shuttingDown_) {
      DiscoveryLog(LogLevel::Warning, "Discovery has been shut down; no request is sent.");
      return;
    }
    if (running_ == 0 && startPending_ == 0) {
      // Claimed under the lock, so of two simultaneous calls only one starts a run; the other's
      // request is queued by SendMessageToHost.
      startPending_ = 1;
      start = true;
    }
  }
  if (start) Start();
  // The endpoints may or may not be open by now; SendMessageToHost decides under the lock whether
  // to send, queue or drop.
  SendMessageToHost(request, target, settings_.port);
}

void QRNUDPDiscoveryManagerUsingBoost::StopDiscovery() {
  DiscoveryLog(LogLevel::Debug, "End discovery.");
  // The lock is released between the two calls, so Stop checks `running_` again; if the run ended
  // meanwhile, it only logs a warning.
  if (IsRunning() == 1) Stop();
}

// Creates the run and its two threads under the lock, and clears away what earlier runs left
// behind. Those threads are joined after the lock is released, since an old I/O thread may still
// need it to finish.
void QRNUDPDiscoveryManagerUsingBoost::Start() {
  std::optional<std::string> restricted;
  const bool restrictionReadable = ReadRestriction(restricted);
  std::vector<std::shared_ptr<Run>> finished;
  std::vector<Timer> finishedTimers;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (running_ != 0) {
      DiscoveryLog(LogLevel::Warning, "Discovery transport is already running. Quit!");
      return;
    }
    DiscoveryLog(LogLevel::Debug, "Starting the discovery transport.");
    discoveredIds_.clear();
    if (current_ != nullptr) retired_.push_back(std::move(current_));
    finished.swap(retired_);
    for (auto it = timers_.begin(); it != timers_.end();) {
      // Only timers that have finished are collected. Joining a waiting one would block until its
      // deadline, and one that is calling an observer may be the very thread running this code.
      if (it->done->load()) {
        finishedTimers.push_back(std::move(*it));
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }

    auto run = std::make_shared<Run>(++lastRunId_);
    // An unreadable restriction opens no endpoint at all.
    run->restrictedTarget = restrictionReadable ? restricted : std::optional<std::string>("");
    Run* raw = run.get();
    // Posted before the thread exists, so enumeration is the first handler the run executes.
    asio::post(raw->io, [this, raw] { EnumerateInterfaces(raw); });
    raw->thread = std::thread([this, raw] { RunIoThread(raw); });
    pthread_setname_np(raw->thread.native_handle(), kQRNDiscoveryThreadName);
    // The new thread may already be enumerating, but it needs `lock_` to publish its endpoints, so
    // it cannot look at `current_` before this assignment.
    current_ = std::move(run);

    auto done = std::make_shared<std::atomic<bool>>(false);
    // Fixed before the timer thread starts, so the time spent opening endpoints counts too: with
    // the default 30000 ms, the run ends 30 seconds after this point.
    const auto deadline = clock_->Now() + settings_.runLength;
    timers_.push_back(
        {std::thread([this, id = raw->id, deadline, done] { RunTimer(id, deadline, done); }),
         done});
    pthread_setname_np(timers_.back().thread.native_handle(), kQRNDiscoveryTimerThreadName);
  }
  for (Timer& timer : finishedTimers) timer.thread.join();
  JoinRuns(finished);
}

void QRNUDPDiscoveryManagerUsingBoost::Stop() {
  std::shared_ptr<Run> stopped;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (running_ == 0) {
      DiscoveryLog(LogLevel::Warning, "The discovery transport is already stopped. Quit!");
      return;
    }
    stopped = DetachCurrentRunLocked();
  }
  // The join happens without the lock: the run's thread may be waiting for it in OnDatagram and
  // would otherwise never end.
  FinishStop(stopped);
}

std::shared_ptr<QRNUDPDiscoveryManagerUsingBoost::Run>
QRNUDPDiscoveryManagerUsingBoost::DetachCurrentRunLocked() {
  DiscoveryLog(LogLevel::Debug, "Stopping the discovery transport.");
  std::shared_ptr<Run> run = std::move(current_);
  running_ = 0;
  startPending_ = 0;
  if (run != nullptr) {
    Run* raw = run.get();
    // Sockets are touched on the run's own thread only.
    asio::post(raw->io, [raw] {
      // Closing cancels the receives, and with the work guard gone `io.run()` has nothing left to
      // wait for and returns.
      for (const auto& endpoint : raw->endpoints) endpoint->Close();
      raw->work.reset();
    });
  }
  return run;
}

void QRNUDPDiscoveryManagerUsingBoost::FinishStop(const std::shared_ptr<Run>& run) {
  if (run == nullptr) return;
  std::vector<std::shared_ptr<Run>> runs{run};
  JoinRuns(runs);
}

// Call without `lock_`: the threads being joined may need it, and the branch for the run's own
// thread takes it.
void QRNUDPDiscoveryManagerUsingBoost::JoinRuns(std::vector<std::shared_ptr<Run>>& runs) {
  for (std::shared_ptr<Run>& run : runs) {
    if (!run->thread.joinable()) continue;
    if (run->thread.get_id() == std::this_thread::get_id()) {
      // Stopped from inside its own run (an observer of an answer): the
      // thread ends once this handler returns and is joined by the next
      // start.
      const std::lock_guard<std::mutex> guard(lock_);
      retired_.push_back(std::move(run));
      continue;
    }
    try {
      run->thread.join();
    } catch (const std::system_error& error) {
      DiscoveryLog(LogLevel::Warning,
                   std::string("Error during a thread join. Error; ") + error.what());
    }
  }
  // Drops these references; a run that was joined and has no other owner is destroyed here.
  runs.clear();
}

void QRNUDPDiscoveryManagerUsingBoost::RunIoThread(Run* run) {
  DiscoveryLog(LogLevel::Debug,
               "Discovery thread has started and will invoke IoService::run(). Thread has id: " +
                   QRNThreadIdText());
  DiscoveryLog(LogLevel::Verbose, "Started Discovery at: " + QRNLocalTimeText());
  // An exception from a handler leaves `io.run()` without stopping the context, so it can be
  // called again at once and the remaining handlers still run. Only a normal return, with no work
  // left, ends the loop.
  for (;;) {
    try {
      run->io.run();
      break;
    } catch (const std::exception& error) {
      DiscoveryLog(LogLevel::Error,
                   std::string("Execption occured in Discovery thread: ") + error.what());
    } catch (...) {
      DiscoveryLog(LogLevel::Error, "Execption occured in Discovery thread");
    }
  }
  DiscoveryLog(LogLevel::Verbose, "Completed Discovery at: " + QRNLocalTimeText());
  DiscoveryLog(LogLevel::Debug,
               "Discovery thread has returned from IoService::run() and will now exit.");
}

// Runs on the run's I/O thread. Addresses are looked up and sockets opened without the lock, so
// callers are not held up; the result is then published under it in one step.
void QRNUDPDiscoveryManagerUsingBoost::EnumerateInterfaces(Run* run) {
  DiscoveryLog(LogLevel::Verbose,
               "Begin enumeration of network interfaces on the system on thread with id: " +
                   QRNThreadIdText());
  const bool restricted = run->restrictedTarget.has_value();
  std::vector<std::string> addresses;
  if (restricted) {
    // Only the one local address that reaches the target.
    const std::string local =
        run->restrictedTarget->empty()
            ? std::string()
            : QRNNetworkUtilities::GetLocalAddressToward(*run->restrictedTarget);
    if (!local.empty()) addresses.push_back(local);
  } else if (settings_.interfaceAddresses) {
    addresses = settings_.interfaceAddresses();
  } else {
    addresses = QRNNetworkUtilities::getNetworkInterfaceAddresses(QRNIPVersion::IPv4);
  }

  std::vector<std::unique_ptr<QRNUDPDiscoveryEndpointUsingBoost>> opened;
  if (addresses.empty()) {
    DiscoveryLog(LogLevel::Warning, "Failed to retrieve a single address!");
  } else {
    DiscoveryLog(LogLevel::Verbose, "Creating discovery endpoint(s).");
    for (const std::string& address : addresses) {
      // Loopback has no broadcast; a restricted run uses it for its target.
      if (!restricted && QRNNetworkUtilities::IsLoopbackAddress(address)) {
        DiscoveryLog(LogLevel::Warning, "Found a loopback address. Skipping it!");
        continue;
      }
      auto endpoint = std::make_unique<QRNUDPDiscoveryEndpointUsingBoost>(
          &run->io, address,
          [this, id = run->id](const std::string& datagram, const std::string& sender,
                               std::uint16_t senderPort) {
            OnDatagram(id, datagram, sender, senderPort);
          },
          !restricted);
      // Opening already arms a receive, but its handler cannot run before this function returns,
      // since both use the same thread. No answer is judged before the endpoints are published.
      if (endpoint->Open() != 0) {
        DiscoveryLog(LogLevel::Warning, "Failed to open an endpoint at " + address);
        continue;
      }
      opened.push_back(std::move(endpoint));
    }
  }

  const std::lock_guard<std::mutex> guard(lock_);
  if (shuttingDown_ || current_.get() != run) {
    // Stopped or replaced while it was starting.
    for (const auto& endpoint : opened) endpoint->Close();
    // Kept although closed: the cancelled receives still have to complete, and their handlers use
    // these objects.
    run->endpoints = std::move(opened);
    run->work.reset();
    return;
  }
  if (!opened.empty()) {
    run->endpoints = std::move(opened);
    // Set under the same lock that covers the loop below, so a new request cannot overtake the
    // queued ones.
    running_ = 1;
    while (!pending_.empty()) {
      DiscoveryLog(LogLevel::Debug, "There are pending tasks!");
      SendLocked(pending_.front());
      pending_.pop_front();
    }
  } else if (!addresses.empty()) {
    DiscoveryLog(LogLevel::Warning,
                 "No discovery endpoints created. Discovery transport creation failed!");
    DiscoveryLog(LogLevel::Debug, "Clear pending tasks!");
    pending_.clear();
  }
  // Without endpoints the I/O thread may end now. The run stays in `current_`, and its timer still
  // reports at the deadline if nothing was found.
  if (running_ == 0) run->work.reset();
  startPending_ = 0;
}

// The caller holds `lock_` and `current_` is set. Each endpoint takes its own send lock inside
// this one; the order is never reversed, because endpoints call back without holding theirs.
void QRNUDPDiscoveryManagerUsingBoost::SendLocked(const DiscoveryTask& task) {
  Run& run = *current_;
  for (const auto& endpoint : run.endpoints) {
    endpoint->SendMessageThroughEndpoint(task.message, task.host, task.port);
  }
  // After a broadcast the senders cannot be known in advance, so any may answer. Otherwise only
  // the address asked is remembered, and a restricted run always takes that path.
  if (task.host == settings_.broadcastTarget && !run.restrictedTarget) {
    run.acceptAll = true;
  } else {
    run.targets.insert(task.host);
  }
}

void QRNUDPDiscoveryManagerUsingBoost::SendMessageToHost(std::string message, std::string host,
                                                         std::uint16_t port) {
  const std::lock_guard<std::mutex> guard(lock_);
  DiscoveryTask task{std::move(message), std::move(host), port};
  // Open endpoints send now, a run still starting queues, and with neither the request is dropped
  // with a log line.
  if (running_ != 0) {
    SendLocked(task);
  } else if (startPending_ != 0) {
    pending_.push_back(std::move(task));
    DiscoveryLog(LogLevel::Debug, "Discovery transport is not ready. Queue the task.");
  } else {
    DiscoveryLog(LogLevel::Debug, "Discovery transport could not be started or is timed out.");
  }
}

void QRNUDPDiscoveryManagerUsingBoost::OnDatagram(std::uint64_t runId, const std::string& datagram,
                                                  const std::string& sender,
                                                  std::uint16_t senderPort) {
  bool asked = false;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // A late datagram from run 1 while run 2 is current fails the id test. One from the current
    // run passes only after a broadcast or if its sender was asked directly.
    asked = running_ != 0 && current_ != nullptr && current_->id == runId &&
            (current_->acceptAll || current_->targets.count(sender) != 0);
  }
  if (!asked) {
    DiscoveryLog(LogLevel::Debug,
                 "A datagram from " + sender + " answers no running discovery; ignored.");
    return;
  }
  // Called without the lock, so that an observer can report a device or stop discovery from here;
  // both take `lock_`.
  Events().HandleUDPData(datagram, sender, senderPort);
}

void QRNUDPDiscoveryManagerUsingBoost::RunTimer(std::uint64_t runId,
                                                QRNTimerClock::TimePoint deadline,
                                                std::shared_ptr<std::atomic<bool>> done) {
  bool shuttingDown = false;
  {
    std::unique_lock<std::mutex> lock(lock_);
    // Only a shutdown ends the wait early. The timer of a run that was stopped by hand sleeps on
    // until its deadline.
    shuttingDown =
        clock_->WaitUntil(lock, timerSignal_, deadline, [this] { return shuttingDown_; });
  }
  if (!shuttingDown) OnRunTimeout(runId);
  // Comes last, so that Start can join a timer marked done almost without waiting.
  done->store(true);
}

void QRNUDPDiscoveryManagerUsingBoost::OnRunTimeout(std::uint64_t runId) {
  std::shared_ptr<Run> stopped;
  std::size_t found = 0;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // If run 1 was stopped and run 2 started before the first deadline, `lastRunId_` is 2 and the
    // timer of run 1 leaves here.
    if (runId != lastRunId_) {
      // A later run has started; its own timer ends it.
      DiscoveryLog(LogLevel::Verbose,
                   "The time of an earlier discovery run is up; a later run goes on.");
      return;
    }
    DiscoveryLog(LogLevel::Debug, "End discovery.");
    // Also a run whose endpoints are still being opened: it would go on
    // with no timer left to end it.
    if (current_ != nullptr) stopped = DetachCurrentRunLocked();
    // Counted under the lock. A run stopped earlier with no successor also gets here, with
    // `current_` null, and is still reported if it found nothing.
    found = discoveredIds_.size();
  }
  FinishStop(stopped);
  // Outside the lock and after the join, so an observer may start a new discovery from this call.
  if (found == 0) Events().DiscoveryFoundNothing();
}

int QRNUDPDiscoveryManagerUsingBoost::IsRunning() {
  const std::lock_guard<std::mutex> guard(lock_);
  return running_;
}

std::vector<std::string> QRNUDPDiscoveryManagerUsingBoost::GetEndPointAddresses() {
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> addresses;
  // Empty while the endpoints are still being opened as well as after a stop.
  if (running_ == 0 || current_ == nullptr) return addresses;
  for (const auto& endpoint : current_->endpoints) addresses.push_back(endpoint->GetLocalAddress());
  return addresses;
}

// Does not look for duplicates: an id reported twice is listed and counted twice. The list
// outlives its run and is emptied by the next start.
void QRNUDPDiscoveryManagerUsingBoost::DiscoveredDevice(std::string hardwareId) {
  const std::lock_guard<std::mutex> guard(lock_);
  discoveredIds_.push_back(std::move(hardwareId));
}

// Returns a copy made under the lock, so the caller can walk it while other threads add devices.
std::vector<std::string> QRNUDPDiscoveryManagerUsingBoost::GetDiscoveredDevices() {
  const std::lock_guard<std::mutex> guard(lock_);
  return discoveredIds_;
}

int QRNUDPDiscoveryManagerUsingBoost::GetCountOfDiscovedDevices() {
  const std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(discoveredIds_.size());
}

}  // namespace VarEze
