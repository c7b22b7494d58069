// Where secrets live: the desktop's secret service (libsecret) when the
// session has one, else process memory for this session only. Secrets never
// go to the settings list, the object store, user defaults or a log.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "app/adapters/system/MemorySecretStore.h"
#include "app/adapters/system/SecretAnswers.h"
#include "app/adapters/system/SecretServiceBackend.h"
#include "app/ports/SecretStore.h"

// The process's store (kept in the adapters' state record).
SecretStore& sharedSecretStore();
// The secret service when a session bus is there, else memory.
std::unique_ptr<SecretStore> makeSecretStoreForSession();

// The secret service, called on a worker thread of the store's own, one
// call at a time in the order asked: the thread that asks never waits for
// the desktop, which may first ask the user something for minutes. After
// the service's first failure (no service, a prompt dismissed, ...) the
// secrets are kept in memory for good, and whenSaved says they were not
// kept. Answers come on the thread the store was made on.
class DesktopSecretStore : public SecretStore {
 public:
  // Ending, the store waits this long for what was asked to be carried out
  // (the desktop may be asking the user), then gives the rest up.
  static constexpr std::chrono::seconds kEndingPatience{2};

  // Over libsecret.
  DesktopSecretStore();
  explicit DesktopSecretStore(std::unique_ptr<SecretServiceBackend> backend,
                              std::chrono::milliseconds endingPatience = kEndingPatience);
  ~DesktopSecretStore() override;
  DesktopSecretStore(const DesktopSecretStore&) = delete;
  DesktopSecretStore& operator=(const DesktopSecretStore&) = delete;

  void storeSecret(const QString& key, const QByteArray& secret) override;
  void lookupSecret(const QString& key, QObject* context, Found found) override;
  void removeSecret(const QString& key) override;
  void whenSaved(QObject* context, std::function<void(bool kept)> done) override;

 private:
  using Job = std::function<void()>;
  void post(Job job);
  void work();
  // Worker thread: true when the service failed (memory from now on).
  bool serviceFailed(const char* operation, bool succeeded, const QString& problem);

  std::unique_ptr<SecretServiceBackend> backend_;
  const std::chrono::milliseconds endingPatience_;
  // The worker's alone.
  std::map<QString, QByteArray> memory_;
  bool useMemory_ = false;
  // Under the mutex: the calls waiting, whether one runs, the end.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool ending_ = false;
  // Started with the first call.
  std::thread worker_;
  SecretAnswers answers_;
};
