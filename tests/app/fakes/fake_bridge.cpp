/*
 * Records each call in the shared log before anything else can end it, and keeps observers for the
 * test to call by hand.
 */
#include "tests/app/fakes/fake_bridge.h"

#include <QFile>

int FakeBridge::readKorvoZPBFile(const QString& path, const QString& thumbnailImage,
                                 const QString& frontViewImage, QRNBridgeKorvoHeader& out) {
  reads.append(path);
  log_.add(QStringLiteral("bridge.readKorvoZPBFile"));
  // The path wins over readResult: even with 0 set, the header and image files stay untouched.
  if (path.contains(QLatin1String("corrupt"))) return -3;
  if (readResult == 0) {
    out = header;
    // Opening for writing creates an empty file, enough for an existence check but not for
    // decoding.
    if (!thumbnailImage.isEmpty()) QFile(thumbnailImage).open(QIODevice::WriteOnly);
    if (!frontViewImage.isEmpty()) QFile(frontViewImage).open(QIODevice::WriteOnly);
  }
  return readResult;
}

void FakeBridge::attachDeviceDiscoveryObserver(DiscoveryObserver* observer) {
  discoveryObservers.push_back(observer);
  log_.add(QStringLiteral("bridge.attachDeviceDiscoveryObserver"));
}

void FakeBridge::attachVitalParametersObserver(VitalParametersObserver* observer) {
  vitalObservers.push_back(observer);
  log_.add(QStringLiteral("bridge.attachVitalParametersObserver"));
}
