#include "connectivity/Source/QRNConnectivityCoreState.h"

namespace VarEze {

QRNConnectivityCoreState& ConnectivityCoreState() {
  // Never destroyed: the library's threads may still use it while the
  // process exits.
  static QRNConnectivityCoreState* const state = new QRNConnectivityCoreState();
  return *state;
}

}  // namespace VarEze
