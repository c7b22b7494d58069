/*
 * Receives notifications as untyped payload pointers and passes them to a plain function, to a
 * callback provider object, or to the device table. Function observers keep their delegate in an
 * atomic, whereas provider observers guard delegate and provider with a recursive mutex that stays
 * held while the provider runs. Each UpdateAction that casts its payload relies on the
 * notification being raised with exactly that type, as nothing checks it at run time.
 */
#include "connectivity/Source/QRNObservers.h"

#include "connectivity/Source/IQRNDevice.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNLogger.h"

#include <memory>

#include <string>

namespace VarEze {

namespace {
void LogTagged(const char* tag, const char* what) {
  // An observer made with a null tag logs nothing; the test also keeps the null from reaching the
  // std::string constructor.
  if (tag == nullptr) return;
  QRNLogger::LogToConsole(LogLevel::Verbose, tag, std::string(tag) + " " + what);
}
}  // namespace

QRNFunctionObserver::QRNFunctionObserver(const char* logTag) : logTag_(logTag) {
  LogVerbose("Constructor.");
}

// A copy starts without a delegate.
QRNFunctionObserver::QRNFunctionObserver(const QRNFunctionObserver& other)
    : IQRNObserver(), logTag_(other.logTag_) {
  LogVerbose("Copy Constructor.");
}

QRNFunctionObserver::~QRNFunctionObserver() { LogVerbose("Destructor Constructor."); }

int QRNFunctionObserver::UpdateAction(void* payload) {
  // The pointer is loaded once, so the value tested is the value called even if another thread
  // clears it in between. No lock is held during the call: a delegate replaced meanwhile may still
  // be running after SetDelegateFunctionPointer has returned.
  if (Delegate delegate = delegate_.load()) delegate(payload);
  return 0;
}

void QRNFunctionObserver::SetDelegateFunctionPointer(Delegate delegate) {
  LogVerbose("SetDelegateFunctionPointer.");
  delegate_.store(delegate);
}

QRNFunctionObserver::Delegate QRNFunctionObserver::GetDelegateFunctionPointer() const {
  LogVerbose("GetDelegateFunctionPointer.");
  return delegate_.load();
}

void QRNFunctionObserver::LogVerbose(const char* what) const { LogTagged(logTag_, what); }

int QRNVitalParametersObserver::UpdateAction(void* payload) {
  LogVerbose("UpdateAction.");
  return QRNFunctionObserver::UpdateAction(payload);
}

int QRNDeviceDetectedInNetworkObserver::UpdateAction(void* payload) {
  // HandleUDPData triggers this with the address of its own shared_ptr, so the payload is a
  // pointer to a shared_ptr and not to the device. It must be cast back to that same type.
  const auto& device = *static_cast<const std::shared_ptr<IQRNDevice>*>(payload);
  QRNDeviceManager::GetInstance()->UpdateDeviceTable(device, 0);
  return 0;
}

QRNProviderObserver::QRNProviderObserver(const char* logTag) : logTag_(logTag) {
  LogVerbose("Constructor.");
}

// A copy starts without a delegate and without a provider.
QRNProviderObserver::QRNProviderObserver(const QRNProviderObserver& other)
    : IQRNObserver(), logTag_(other.logTag_) {
  LogVerbose("Copy Constructor.");
}

QRNProviderObserver::~QRNProviderObserver() { LogVerbose("Destructor Constructor."); }

void QRNProviderObserver::SetDelegateFunctionPointer(Delegate delegate) {
  LogVerbose("SetDelegateFunctionPointer.");
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  delegate_ = delegate;
}

QRNProviderObserver::Delegate QRNProviderObserver::GetDelegateFunctionPointer() const {
  LogVerbose("GetDelegateFunctionPointer.");
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  return delegate_;
}

// Waits while another thread is inside CallProvider. Once a call with null returns, no other
// thread is still using the old provider through this observer, so its owner can then destroy it.
// A call made from within the provider's own callback does not wait, as the mutex is recursive.
void QRNProviderObserver::SetCallbackProviderObject(IQRNCallbackProvider* provider) {
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  provider_ = provider;
}

IQRNCallbackProvider* QRNProviderObserver::GetCallbackProviderObject() const {
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  return provider_;
}

void QRNProviderObserver::LogVerbose(const char* what) const { LogTagged(logTag_, what); }

void QRNProviderObserver::CallProvider(void* payload) {
  // Held across the provider's call so that the provider cannot be swapped out while it runs. The
  // callback may use this observer's setters on the same thread, but a slow one blocks other
  // threads that call them.
  const std::lock_guard<std::recursive_mutex> guard(lock_);
  if (provider_ != nullptr) provider_->UpdateAction(payload);
}

int QRNDataConnectionStateChangeObserver::UpdateAction(void* payload) {
  LogVerbose("UpdateAction.");
  // Keeps the delegate and the provider steps together under one lock. The delegate runs first,
  // and CallProvider reads the provider afresh, so a provider set by the delegate is the one
  // called.
  const std::lock_guard<std::recursive_mutex> guard(Lock());
  if (Delegate delegate = CurrentDelegate()) {
    delegate(*static_cast<const QRNTCPConnectionHandle*>(payload));
  }
  CallProvider(payload);
  return 0;
}

// Only the provider is told here; the payload goes on uncast, and CallProvider takes the lock
// itself.
int QRNTCPDataTransferNotificationObserver::UpdateAction(void* payload) {
  CallProvider(payload);
  return 0;
}

}  // namespace VarEze
