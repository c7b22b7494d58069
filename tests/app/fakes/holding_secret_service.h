// Test double of the desktop's secret service, as the desktop secret store
// calls it: its every call waits while `holding` is set (as the desktop's
// does while it asks the user to unlock a keyring or to choose a password
// for a new one) until the test lets it go or the store ends it; with
// `failing` set it refuses, as when its prompt was dismissed. What it keeps
// lies in its state, which may outlast the store (a keyring across runs of
// the program).
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "app/adapters/system/SecretServiceBackend.h"
#include "tests/app/qt_wait.h"

class HoldingService : public SecretServiceBackend {
 public:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = true;
    // A store ended this service's calls.
    bool cancelled = false;
    bool failing = false;
    int waiting = 0;
    std::map<QString, QByteArray> secrets;

    // Any thread.
    void hold(bool held) {
      std::lock_guard lock(mutex);
      holding = held;
      changed.notify_all();
    }
    void fail(bool fails) {
      std::lock_guard lock(mutex);
      failing = fails;
    }
    bool held() {
      std::lock_guard lock(mutex);
      return waiting > 0;
    }
    std::optional<QByteArray> secret(const QString& key) {
      std::lock_guard lock(mutex);
      const auto it = secrets.find(key);
      return it == secrets.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
  };

  explicit HoldingService(State& state) : state_(state) {}

  bool store(const QString& key, const QByteArray& secret, QString& problem) override {
    std::unique_lock lock = wait();
    if (refused(problem)) return false;
    state_.secrets[key] = secret;
    return true;
  }
  bool lookup(const QString& key, std::optional<QByteArray>& found, QString& problem) override {
    std::unique_lock lock = wait();
    if (refused(problem)) return false;
    const auto it = state_.secrets.find(key);
    found = it == state_.secrets.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    return true;
  }
  bool clear(const QString& key, QString& problem) override {
    std::unique_lock lock = wait();
    if (refused(problem)) return false;
    state_.secrets.erase(key);
    return true;
  }
  void cancel() override {
    std::lock_guard lock(state_.mutex);
    cancelled_ = true;
    state_.cancelled = true;
    state_.changed.notify_all();
  }

 private:
  std::unique_lock<std::mutex> wait() {
    std::unique_lock lock(state_.mutex);
    ++state_.waiting;
    state_.changed.notify_all();
    // Bounded, so that a store that waited on the asking thread ends too.
    state_.changed.wait_for(lock, kQtPatience, [this] { return !state_.holding || cancelled_; });
    --state_.waiting;
    return lock;
  }
  bool refused(QString& problem) const {
    if (!cancelled_ && !state_.failing) return false;
    problem = cancelled_ ? QStringLiteral("cancelled") : QStringLiteral("the prompt was dismissed");
    return true;
  }

  State& state_;
  // Under the state's mutex: this service's store has ended it (the state
  // may serve the next run's).
  bool cancelled_ = false;
};
