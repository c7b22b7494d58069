/*
 * Provides the library's one shared state object and lets the maker of file-transfer sessions
 * inside it be swapped. The first call of ConnectivityCoreState builds the object with the default
 * maker, and the other two functions reach it through that call.
 */
#include "connectivity/Source/QRNConnectivityCoreState.h"

#include "connectivity/Source/QRNFileTransferSession.h"

#include <utility>

namespace VarEze {

QRNConnectivityCoreState& ConnectivityCoreState() {
  // Never destroyed: the library's threads may still use it while the
  // process exits.
  static QRNConnectivityCoreState* const state = [] {
    auto* made = new QRNConnectivityCoreState();
    made->sessionFactory = &MakeQRNFileTransferSession;
    return made;
  }();
  return *state;
}

QRNFileTransferSessionFactory SetFileTransferSessionFactory(QRNFileTransferSessionFactory factory) {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  const std::lock_guard<std::mutex> guard(state.sessionFactoryLock);
  return std::exchange(state.sessionFactory, std::move(factory));
}

std::unique_ptr<IQRNFileTransferSession> MakeFileTransferSession(
    const QRNFileTransferSessionRequest& request) {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  QRNFileTransferSessionFactory factory;
  {
    const std::lock_guard<std::mutex> guard(state.sessionFactoryLock);
    // Copied so that the maker runs without the lock: a slow one does not block a swap, and one
    // that swaps makers itself does not deadlock.
    factory = state.sessionFactory;
  }
  return factory ? factory(request) : nullptr;
}

}  // namespace VarEze
