#include "app/adapters/printers/PrinterSnapshots.h"

#include <memory>

#include "connectivity/bridge/QRNBridgeDevice.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

namespace PrinterSnapshots {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

std::unique_ptr<QRNBridgeFDMPrinter> bridgeSnapshot(int deviceType, int deviceIndex) {
  if (deviceType == kDeviceTypeKorvo3) return std::make_unique<QRNBridgeKorvo3Printer>(deviceIndex);
  if (deviceType == kDeviceTypeVerdalo) return std::make_unique<QRNBridgeVerdalo>(deviceIndex);
  if (deviceType == kDeviceTypeKorvo2) return std::make_unique<Korvo2PrinterSnapshot>(deviceIndex);
  return nullptr;
}

}  // namespace

std::optional<PrinterSnapshot> read(QRNBridgeVarEzeWrapper& bridge, int deviceIndex) {
  const int type = bridge.GetDeviceType(deviceIndex);
  if (type == 0) return std::nullopt;
  PrinterSnapshot printer;
  printer.deviceIndex = deviceIndex;
  printer.deviceType = type;
  const std::unique_ptr<QRNBridgeFDMPrinter> values = bridgeSnapshot(type, deviceIndex);
  if (!values) return printer;
  printer.name = text(values->deviceName);
  printer.hardwareId = text(values->GetDeviceUniqueID());
  printer.address = text(values->GetDeviceAddress());
  printer.availableConnections = values->GetAvailableConnections(deviceIndex);
  printer.state = values->printerState;
  for (const QRNBridgeCartridgeInfo& cartridge : values->cartridges) {
    printer.cartridges.append(
        {cartridge.isPresent, cartridge.identifier, cartridge.material, cartridge.color, cartridge.percentRemaining});
  }
  printer.firmwareVersion = text(values->firmwareVersion);
  printer.wifiSsid = text(values->wifiSsid);
  printer.printerFanOn = values->isPrinterFanON;
  printer.partsFanOn = values->isPartsFanON;
  printer.bluetoothOn = values->isBluetoothON;
  printer.leftPrintJetTemp = values->leftPrintJetTemp;
  printer.rightPrintJetTemp = values->rightPrintJetTemp;
  printer.recycledBottles = values->totalRecycledBottles;
  const QRNBridgeBuildStatusInfo& build = values->buildStatus;
  printer.buildStatus = {text(build.fileName), build.deviceState, build.totalTime, build.timeRemaining,
                         build.percentComplete};
  return printer;
}

int transferPercent(QRNBridgeVarEzeWrapper& bridge, int deviceIndex) {
  const std::unique_ptr<QRNBridgeFDMPrinter> values = bridgeSnapshot(bridge.GetDeviceType(deviceIndex), deviceIndex);
  return values ? values->GetFileTransferProgress(deviceIndex) : 0;
}

QRNBridgeKorvoConfig toBridge(const SlicingJobConfig& config) {
  QRNBridgeKorvoConfig out;
  out.clientVersion = config.clientVersion.toStdString();
  out.firmwareVersion = config.firmwareVersion.toStdString();
  out.minFirmwareVersion = config.minFirmwareVersion.toStdString();
  out.defaultUnits = config.units;
  out.defaultRaftExtruderId = config.raftExtruderId;
  out.defaultSupportsExtruderId = config.supportsExtruderId;
  out.defaultKorvo = config.printerKind;
  out.defaultExtruders = config.extruders;
  out.defaultLayerThickness = config.layerThickness;
  out.xSize = config.xSize;
  out.ySize = config.ySize;
  out.defaultVerifySTL = config.verifySTL;
  out.defaultHatchType = config.hatchType;
  out.defaultDensity = config.density;
  for (const SlicingJobExtruder& extruder : config.extruderSettings) {
    out.addExtruderSettings({extruder.id, extruder.material, extruder.modelPath.toStdString()});
  }
  return out;
}

QRNBridgeKorvoZPBInput toBridge(const PrintFileInputs& inputs) {
  QRNBridgeKorvoZPBInput out;
  out.deviceType = inputs.deviceType;
  out.slicedFile = inputs.slicedFile.toStdString();
  out.slicedFileSummary = inputs.slicedFileSummary.toStdString();
  out.thumbnailImage = inputs.thumbnailImage.toStdString();
  out.statusViewImage = inputs.statusViewImage.toStdString();
  out.statusViewBMPImage = inputs.statusViewBMPImage.toStdString();
  out.basePath = inputs.basePath.toStdString();
  out.percentFillup = inputs.percentFillup;
  return out;
}

PrintFileHeader fromBridge(const QRNBridgeKorvoHeader& header) {
  PrintFileHeader out;
  out.firmwareVersion = header.firmwareVersion;
  out.minFirmwareVersion = header.minFirmwareVersion;
  out.printerModel = header.printerModel;
  out.materialCodeE1 = header.materialCodeE1;
  out.materialCodeE2 = header.materialCodeE2;
  out.materialCodeE3 = header.materialCodeE3;
  out.materialLengthE1 = header.materialLengthE1;
  out.materialLengthE2 = header.materialLengthE2;
  out.materialLengthE3 = header.materialLengthE3;
  out.materialWeightE1 = header.materialWeightE1;
  out.materialWeightE2 = header.materialWeightE2;
  out.materialWeightE3 = header.materialWeightE3;
  out.recycledBottlesE1 = header.recycledBottlesE1;
  out.recycledBottlesE2 = header.recycledBottlesE2;
  out.recycledBottlesE3 = header.recycledBottlesE3;
  out.modelHeight = header.modelHeight;
  out.layerCount = header.layerCount;
  out.printTime = header.printTime;
  out.xSize = header.xSize;
  out.ySize = header.ySize;
  out.percentFillup = header.percentFillup;
  out.layerHeight = header.layerHeight;
  out.density = header.density;
  out.printPattern = header.printPattern;
  out.supports = header.supports;
  out.rafts = header.rafts;
  return out;
}

}  // namespace PrinterSnapshots
