/*
 * Both callbacks copy their arguments into a closure queued for the main thread, where the
 * matching signal is emitted after the library's call has returned.
 */
#include "app/core/printers/QRNPrinterRouters.h"

#include "app/core/shell/QRNMainQueue.h"

void QRNDeviceDIscoveryCallBack::deviceDiscoveredCallBack(int deviceIndex) {
  QRNMainQueue::async(this, [this, deviceIndex] { emit deviceDiscovered(deviceIndex); });
}

void QRNVitalParametersCallBack::updateActionVitalParameters(int cmdType, std::int64_t deviceHandle) {
  QRNMainQueue::async(this, [this, cmdType, deviceHandle] {
    emit vitalParametersUpdated(cmdType, static_cast<qint64>(deviceHandle));
  });
}
