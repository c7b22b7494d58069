/*
 * Logs printer requests without acting on them, and reads print files through the ZPB archive
 * library. Observers are stored as plain pointers and discovery requests are counted. Only the
 * file read gives its caller a result: a status code, with the header filled on success.
 */
#include "app/stubs/VarEzeBridgeStub.h"

#include "app/Source/Common/Logging/QRNLogging.h"
#include "connectivity/Source/ZPBArchive.h"

void VarEzeBridgeStub::attachDeviceDiscoveryObserver(DiscoveryObserver* observer) {
  discoveryObservers_.push_back(observer);
}

void VarEzeBridgeStub::attachVitalParametersObserver(VitalParametersObserver* observer) {
  vitalObservers_.push_back(observer);
}

void VarEzeBridgeStub::startDeviceDiscovery() {
  ++discoveryStarts_;
  QRNLogInfo("varezebridgestub: printer discovery requested; no connectivity bridge in this build");
}

void VarEzeBridgeStub::executeFileTransferAbortCmd(int deviceIndex) {
  QRNLogInfo(QStringLiteral("varezebridgestub: transfer abort for device %1; no connectivity bridge in this build")
                 .arg(deviceIndex));
}

int VarEzeBridgeStub::readKorvoZPBFile(const QString& path, const QString& thumbnailImage,
                                       const QString& frontViewImage, QRNBridgeKorvoHeader& header) {
  VarEze::Korvoit::KorvoHeader read;
  // With both image names empty only the index file is read; one non-empty name is enough to
  // choose the full read, which receives both names.
  const int result =
      thumbnailImage.isEmpty() && frontViewImage.isEmpty()
          ? VarEze::ZPBArchive::FileOperations::ReadIndexFileFromZPB(path.toStdString(), read)
          : VarEze::ZPBArchive::FileOperations::ReadKorvoZPBFile(path.toStdString(), thumbnailImage.toStdString(),
                                                         frontViewImage.toStdString(), read);
  // Any non-zero code is passed on unchanged and leaves the caller's header untouched, so its
  // fields count only after 0.
  if (result != 0) return result;
  header.printTime = read.printTime;
  header.xSize = read.xSize;
  header.ySize = read.ySize;
  header.modelHeight = read.modelHeight;
  // The two-entry material array is spread over E1 and E2, index 0 first.
  header.materialCodeE1 = read.materialCode[0];
  header.materialCodeE2 = read.materialCode[1];
  header.percentFillup = read.percentFillup;
  header.supports = read.supports;
  header.rafts = read.rafts;
  header.layerHeight = read.layerHeight;
  header.density = read.density;
  header.printPattern = read.printPattern;
  return 0;
}
