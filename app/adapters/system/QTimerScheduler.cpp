/*
 * Runs the work once after the delay, unless the context is destroyed first.
 */
#include "app/adapters/system/QTimerScheduler.h"

#include <QTimer>

void QTimerScheduler::schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
  QTimer::singleShot(delay, context, std::move(work));
}
