/*
 * Writes each text and its newline to standard error under one lock, so concurrent lines stay
 * whole.
 */
#include "app/Source/Common/Logging/QRNConsole.h"

#include <cstdio>
#include <mutex>

void QRNConsoleLine(const std::string& text) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
