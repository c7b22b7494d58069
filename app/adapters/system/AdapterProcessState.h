// The adapters' process-wide state, one record: the secret store of the
// session and the shared cookie storage the web views and network clients
// use. Made on first use, on the main thread.
#pragma once

#include <memory>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/ports/SecretStore.h"

namespace VelmoraAdapters {

struct AdapterProcessState {
  // The secret service when the session has a bus, else memory.
  std::unique_ptr<SecretStore> secrets;
  SharedCookieStore cookies;

  AdapterProcessState();
};

AdapterProcessState& State();

}  // namespace VelmoraAdapters
