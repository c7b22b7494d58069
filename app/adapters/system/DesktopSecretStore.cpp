/*
 * Each public call becomes a job in one queue, which a single worker thread runs in order against
 * the backend. The mutex guards the queue and its flags, while memory_ and useMemory_ go without
 * it because jobs alone touch them. Answers are built on the asking side, travel inside their job
 * and are delivered once it has its result.
 */
#include "app/adapters/system/DesktopSecretStore.h"

#include <cstdlib>

#include "app/adapters/system/AdapterProcessState.h"
#include "app/adapters/system/LibsecretBackend.h"
#include "app/logging/QRNLogging.h"

namespace {

bool sessionBusAvailable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A variable that is set but blank counts as no bus.
  return address && *address;
}

}  // namespace

SecretStore& sharedSecretStore() { return *VelmoraAdapters::State().secrets; }

std::unique_ptr<SecretStore> makeSecretStoreForSession() {
  if (sessionBusAvailable()) return std::make_unique<DesktopSecretStore>();
  return std::make_unique<MemorySecretStore>();
}

DesktopSecretStore::DesktopSecretStore() : DesktopSecretStore(std::make_unique<LibsecretBackend>()) {}

DesktopSecretStore::DesktopSecretStore(std::unique_ptr<SecretServiceBackend> backend,
                                       std::chrono::milliseconds endingPatience)
    : backend_(std::move(backend)), endingPatience_(endingPatience) {}

DesktopSecretStore::~DesktopSecretStore() {
  std::unique_lock lock(mutex_);
  if (worker_.joinable()) {
    // Waits for a running job too, since a job leaves the queue before it runs.
    changed_.wait_for(lock, endingPatience_, [this] { return jobs_.empty() && !busy_; });
    ending_ = true;
    lock.unlock();
    // A call still waiting for the desktop gives up, and so would the next.
    backend_->cancel();
    // Wakes a worker that is idle in its wait; without this the join below would never return.
    changed_.notify_all();
    worker_.join();
    lock.lock();
  }
  // Given up: their answers would come to nobody.
  jobs_.clear();
}

void DesktopSecretStore::post(Job job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  // The new thread blocks on the mutex until this call releases it, so it finds the job already
  // queued.
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  changed_.notify_all();
}

void DesktopSecretStore::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    // Checked before the queue, so jobs still waiting at the end are dropped, not run.
    if (ending_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    // Destroys what the job captured, secrets included, outside the lock and before the store
    // counts as idle.
    job = nullptr;
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

bool DesktopSecretStore::serviceFailed(const char* operation, bool succeeded, const QString& problem) {
  if (succeeded) return false;
  // The message names the service's problem, never the secret.
  QRNLogWarn(QStringLiteral("qrnsecretstore: %1 failed, keeping secrets in memory: %2")
                 .arg(QLatin1String(operation), problem));
  useMemory_ = true;
  return true;
}

void DesktopSecretStore::storeSecret(const QString& key, const QByteArray& secret) {
  post([this, key, secret] {
    QString problem;
    // The problem text goes by reference, so it is read after the backend has filled it. The
    // secret whose storing failed falls through to memory and is not lost.
    if (!useMemory_ && !serviceFailed("store", backend_->store(key, secret, problem), problem)) return;
    memory_[key] = secret;
  });
}

void DesktopSecretStore::lookupSecret(const QString& key, QObject* context, Found found) {
  // Shared by the job, which writes it, and the answer, which reads it later on another thread.
  auto result = std::make_shared<std::optional<QByteArray>>();
  auto answer = SecretAnswers::make(context, [found = std::move(found), result] { found(*result); });
  post([this, key, result, answer = std::move(answer)]() mutable {
    QString problem;
    if (useMemory_ || serviceFailed("lookup", backend_->lookup(key, *result, problem), problem)) {
      const auto kept = memory_.find(key);
      *result = kept == memory_.end() ? std::nullopt : std::optional<QByteArray>(kept->second);
    }
    answers_.deliver(std::move(answer));
  });
}

void DesktopSecretStore::removeSecret(const QString& key) {
  post([this, key] {
    QString problem;
    if (!useMemory_) serviceFailed("clear", backend_->clear(key, problem), problem);
    memory_.erase(key);
  });
}

void DesktopSecretStore::whenSaved(QObject* context, std::function<void(bool kept)> done) {
  auto kept = std::make_shared<bool>(false);
  auto answer = SecretAnswers::make(context, [done = std::move(done), kept] {
    if (done) done(*kept);
  });
  post([this, kept, answer = std::move(answer)]() mutable {
    // Memory from the first failure on: what was asked since is not kept.
    *kept = !useMemory_;
    answers_.deliver(std::move(answer));
  });
}
