// Test support: runs the event loop until what a test waits for has come,
// or the patience is used up. Each turn waits for events, never for a set
// time.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <functional>

// A generous bound: the machine may be busy, and every wait ends as soon as
// its condition holds.
inline constexpr std::chrono::seconds kQtPatience{20};

inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kQtPatience) {
  const QDeadlineTimer deadline(patience);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}
