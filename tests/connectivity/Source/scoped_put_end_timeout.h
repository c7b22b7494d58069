// Sets the time a put waits for the printer's word after its last byte, for
// the life of the object, and restores the previous time afterwards.
#pragma once

#include "connectivity/Source/QRNConnectivityCoreState.h"

#include <chrono>

namespace scoped_put_end_timeout {

class ScopedPutEndTimeout {
 public:
  explicit ScopedPutEndTimeout(std::chrono::milliseconds timeout)
      : previous_(VarEze::ConnectivityCoreState().putEndTimeout.exchange(timeout)) {}
  ~ScopedPutEndTimeout() { VarEze::ConnectivityCoreState().putEndTimeout = previous_; }
  ScopedPutEndTimeout(const ScopedPutEndTimeout&) = delete;
  ScopedPutEndTimeout& operator=(const ScopedPutEndTimeout&) = delete;

 private:
  const std::chrono::milliseconds previous_;
};

}  // namespace scoped_put_end_timeout
