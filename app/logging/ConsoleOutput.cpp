/*
 * Writes text and a newline to standard error under one process-wide lock, so callers' lines never
 * interleave.
 */
#include "app/logging/ConsoleOutput.h"

#include <cstdio>
#include <mutex>

#include "app/logging/LoggingState.h"

void QRNConsoleLine(const std::string& text) {
  std::lock_guard lock(QRNLogging::State().consoleMutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
