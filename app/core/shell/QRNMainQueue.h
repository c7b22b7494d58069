// Hands work from any thread to the main thread: the call is queued on the
// context object's thread and the caller never waits. Work for a context
// that is gone by then is dropped.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace QRNMainQueue {

template <typename Function>
void async(QObject* context, Function&& work) {
  QMetaObject::invokeMethod(context, std::forward<Function>(work), Qt::QueuedConnection);
}

}  // namespace QRNMainQueue
