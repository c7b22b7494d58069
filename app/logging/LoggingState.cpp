#include "app/logging/LoggingState.h"

namespace QRNLogging {

LoggingState& State() {
  // Owned by the process: its logging thread must outlive every log call.
  static LoggingState* const state = new LoggingState();
  return *state;
}

}  // namespace QRNLogging
