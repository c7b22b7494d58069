/*
 * Creates the process-wide facade and the managers behind it, and forwards each call either to a
 * manager singleton or to the facade's own implementation object. Creation and destruction share
 * the facade lock, while the instance counter in the core state tells callers whether the facade
 * may be used without it. Shutting down and destroying are independent steps: the first ends work
 * but keeps the facade, the second deletes only the facade.
 */
#include "connectivity/Source/QRNVarEzeManager.h"

#include "connectivity/Source/QRNCommandManager.h"
#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNFilePutOperationUsingBoost.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNVarEze_Impl.h"

namespace VarEze {

QRNVarEzeManager* QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel level) {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  // Pairs with the release store at the end of the creation: a thread that reads 1 here also sees
  // the managers made before it.
  if (state.varEzeManagerInstances.load(std::memory_order_acquire) != 0) {
    return state.varEzeManager.load();
  }
  const std::lock_guard<std::mutex> guard(state.facadeLock);
  // Tested again because another thread may have finished the creation while this one waited for
  // the lock; without this, two racing first calls would make two facades.
  if (state.varEzeManagerInstances.load(std::memory_order_acquire) != 0) {
    return state.varEzeManager.load();
  }
  state.varEzeManager.store(new QRNVarEzeManager(level));
  // Making the connectivity manager makes the network facility, whose pool
  // starts the pool and keep-alive threads.
  QRNConnectivityManager::GetInstance();
  QRNDeviceManager::GetInstance();
  QRNCommandManager::GetInstance();
  QRNFilePutOperationUsingBoost::ListenForWrites();
  state.varEzeManagerInstances.store(1, std::memory_order_release);
  return state.varEzeManager.load();
}

void QRNVarEzeManager::Destroy() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  const std::lock_guard<std::mutex> guard(state.facadeLock);
  if (state.varEzeManagerInstances.load() == 0) return;
  // Back to 0 before the delete, so that a later initialisation takes the lock and waits for the
  // deletion to end. Pointers handed out earlier are invalid afterwards.
  state.varEzeManagerInstances.store(0, std::memory_order_release);
  delete state.varEzeManager.exchange(nullptr);
}

QRNVarEzeManager::QRNVarEzeManager(LogLevel level)
    : impl_(std::make_unique<QRNVarEze_Impl>(level)) {}

// Defined here because the header only declares QRNVarEze_Impl, and unique_ptr needs the complete
// type to delete it.
QRNVarEzeManager::~QRNVarEzeManager() = default;

// The instance counter stays 1, so a later InitializeVarEzeArchitecture returns this same facade
// and restarts nothing.
void QRNVarEzeManager::ShutdownArchitecture() {
  QRNLogger::LogToConsole(LogLevel::Info, className_, "Shutting the library down.");
  // Transfers first: their threads send through the pool.
  QRNDeviceManager::GetInstance()->EndFileTransfers();
  Network()->Shutdown();
  QRNLogger::LogToConsole(LogLevel::Info, className_, "The library is shut down.");
}

QRNConnectivityManager* QRNVarEzeManager::GetConnectivityManagerInstance() {
  return QRNConnectivityManager::GetInstance();
}

QRNDeviceManager* QRNVarEzeManager::GetDeviceManager() { return QRNDeviceManager::GetInstance(); }

QRNCommandManager* QRNVarEzeManager::GetCommandManagerInstance() {
  return QRNCommandManager::GetInstance();
}

void QRNVarEzeManager::AddSupportedDevices(const QRNDeviceTypeId& type) {
  impl_->AddSupportedDevices(type);
}

void QRNVarEzeManager::RemoveSupportedDevices(const QRNDeviceTypeId& type) {
  impl_->RemoveSupportedDevices(type);
}

int QRNVarEzeManager::GetTotalSupportedDevices() { return impl_->GetTotalSupportedDevices(); }

std::vector<QRNDeviceTypeId> QRNVarEzeManager::GetSupportedDevices() {
  return impl_->GetSupportedDevices();
}

void QRNVarEzeManager::SetLogLevel(LogLevel level) { impl_->SetLogLevel(level); }

void QRNVarEzeManager::DisableLogging(QRNBOOL disable) { impl_->DisableLogging(disable); }

}  // namespace VarEze
