/*
 * One record, built on the first State call, holds what the adapters share until the process ends.
 */
#include "app/adapters/system/AdapterProcessState.h"

#include "app/adapters/system/DesktopSecretStore.h"

namespace VelmoraAdapters {

AdapterProcessState::AdapterProcessState() : secrets(makeSecretStoreForSession()) {}

AdapterProcessState& State() {
  static AdapterProcessState state;
  return state;
}

}  // namespace VelmoraAdapters
