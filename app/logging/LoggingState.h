// The application log's process-wide state, one record: the sink registry
// with its logging thread, the log's set-up and the console's line lock.
// Never destroyed: log calls may come from threads that outlive main().
#pragma once

#include <mutex>

#include "app/logging/LogRegistry.h"
#include "app/logging/QRNLog.h"

namespace QRNLogging {

struct LoggingState {
  LogRegistry registry;
  QRNLog log;
  // One console line at a time, whichever thread writes it.
  std::mutex consoleMutex;
};

LoggingState& State();

}  // namespace QRNLogging
