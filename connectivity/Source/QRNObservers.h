// The observers the library and its bridge attach to the subjects. Each
// starts with no delegate (and no callback provider); a copy starts empty
// too. An observer without a delegate does nothing beyond its log line.
//
// The two connection observers hold a lock of their own while they call
// their provider, so that clearing the provider waits for a call in progress:
// once SetCallbackProviderObject(nullptr) returns, the provider is never
// called again and may go away. A provider must therefore not hold a lock
// that its own UpdateAction needs while it clears itself.
#pragma once

#include "connectivity/Source/IQRNCallbackProvider.h"
#include "connectivity/Source/IQRNObserver.h"
#include "connectivity/Source/QRNNotificationPayloads.h"

#include <atomic>
#include <mutex>

namespace VarEze {

// An observer whose delegate is a plain function taking the payload. Logs its
// life and its delegate calls at VERBOSE when given a tag.
class QRNFunctionObserver : public IQRNObserver {
 public:
  using Delegate = void (*)(void*);

  explicit QRNFunctionObserver(const char* logTag);
  QRNFunctionObserver(const QRNFunctionObserver& other);
  QRNFunctionObserver& operator=(const QRNFunctionObserver&) = delete;
  virtual ~QRNFunctionObserver();

  int UpdateAction(void* payload) override;
  void SetDelegateFunctionPointer(Delegate delegate);
  Delegate GetDelegateFunctionPointer() const;

 protected:
  void LogVerbose(const char* what) const;

 private:
  const char* logTag_;
  std::atomic<Delegate> delegate_{nullptr};
};

class QRNDeviceConnectObserver final : public QRNFunctionObserver {
 public:
  QRNDeviceConnectObserver() : QRNFunctionObserver(nullptr) {}
};

class QRNDeviceUpdatedInTableObserver final : public QRNFunctionObserver {
 public:
  QRNDeviceUpdatedInTableObserver() : QRNFunctionObserver(nullptr) {}
};

class QRNDeviceConnectFailedObserver final : public QRNFunctionObserver {
 public:
  static constexpr const char* LOG_TAG = "QRNDeviceConnectFailedObserver";
  QRNDeviceConnectFailedObserver() : QRNFunctionObserver(LOG_TAG) {}
};

class QRNDeviceDisconnectedObserver final : public QRNFunctionObserver {
 public:
  static constexpr const char* LOG_TAG = "QRNDeviceDisconnectedObserver";
  QRNDeviceDisconnectedObserver() : QRNFunctionObserver(LOG_TAG) {}
};

class QRNErrorNotificationObserver final : public QRNFunctionObserver {
 public:
  static constexpr const char* LOG_TAG = "QRNErrorNotificationObserver";
  QRNErrorNotificationObserver() : QRNFunctionObserver(LOG_TAG) {}
};

class QRNVitalParametersObserver final : public QRNFunctionObserver {
 public:
  static constexpr const char* LOG_TAG = "QRNVitalParametersObserver";
  QRNVitalParametersObserver() : QRNFunctionObserver(LOG_TAG) {}
  int UpdateAction(void* payload) override;
};

// The connectivity manager's own observer of detected printers: puts each
// into the device table, not connected, which announces the row. Payload:
// std::shared_ptr<IQRNDevice>.
class QRNDeviceDetectedInNetworkObserver final : public IQRNObserver {
 public:
  int UpdateAction(void* payload) override;
};

// Base of the two observers that call back a provider.
class QRNProviderObserver : public IQRNObserver {
 public:
  using Delegate = void (*)(QRNTCPConnectionHandle);

  explicit QRNProviderObserver(const char* logTag);
  QRNProviderObserver(const QRNProviderObserver& other);
  QRNProviderObserver& operator=(const QRNProviderObserver&) = delete;
  virtual ~QRNProviderObserver();

  void SetDelegateFunctionPointer(Delegate delegate);
  Delegate GetDelegateFunctionPointer() const;
  void SetCallbackProviderObject(IQRNCallbackProvider* provider);
  IQRNCallbackProvider* GetCallbackProviderObject() const;

 protected:
  void LogVerbose(const char* what) const;
  // Calls the provider, when one is set, with the payload.
  void CallProvider(void* payload);
  std::recursive_mutex& Lock() const { return lock_; }
  Delegate CurrentDelegate() const { return delegate_; }

 private:
  const char* logTag_;
  mutable std::recursive_mutex lock_;  // guards both pointers and every call through them
  Delegate delegate_ = nullptr;
  IQRNCallbackProvider* provider_ = nullptr;
};

// Payload: QRNTCPConnectionHandle. Calls the delegate with a copy of the
// handle, then the provider with the payload.
class QRNDataConnectionStateChangeObserver final : public QRNProviderObserver {
 public:
  static constexpr const char* LOG_TAG = "QRNDataConnectionStateChangeObserver";
  QRNDataConnectionStateChangeObserver() : QRNProviderObserver(LOG_TAG) {}
  int UpdateAction(void* payload) override;
};

// Payload: QRNDataWriteNotice. Calls only the provider; the delegate is kept
// and never called.
class QRNTCPDataTransferNotificationObserver final : public QRNProviderObserver {
 public:
  static constexpr const char* LOG_TAG = "QRNTCPDataTransferNotificationObserver";
  QRNTCPDataTransferNotificationObserver() : QRNProviderObserver(LOG_TAG) {}
  int UpdateAction(void* payload) override;
};

}  // namespace VarEze
