// The application's descriptions of a slicing job, of a print file to pack
// and of a print file's build header. A default-made record holds the
// settings a new job or print file starts from.
#pragma once

#include <string>
#include <vector>

// One extruder of a slicing job: its id, the material code of its cartridge
// and the STL file it prints (empty for an extruder without a model).
struct QRNBridgeExtruderSettings {
  int idValue = 0;
  int material = 0;
  std::string modelName;

  QRNBridgeExtruderSettings() = default;
  QRNBridgeExtruderSettings(int id, int materialId, std::string name = {})
      : idValue(id), material(materialId), modelName(std::move(name)) {}
};

// A slicing job, written as the slicing tool's job file.
struct QRNBridgeKorvoConfig {
  std::string clientVersion = "1.0";
  std::string firmwareVersion = "1.0";
  std::string minFirmwareVersion = "1.0";
  int defaultUnits = 0;                // 1 inches, any other millimetres
  int defaultRaftExtruderId = -1;      // -1: no raft
  int defaultSupportsExtruderId = -1;  // -1: no supports
  int defaultKorvo = 2;                // 0 KORVO ... 2 KORVO3, 4 KORVOPRO, 5 VERDALO
  int defaultExtruders = 2;
  float defaultLayerThickness = 0.07f;
  float xSize = 0.0f;
  float ySize = 0.0f;
  bool defaultVerifySTL = false;
  int defaultHatchType = 2;  // 0 HEX, 1 DIAMOND, other LINES
  int defaultDensity = 0;    // 0 HOLLOW, 1 STRONG, 2 SOLID
  std::vector<QRNBridgeExtruderSettings> extruderSettings;

  void addExtruderSettings(const QRNBridgeExtruderSettings& entry) {
    extruderSettings.push_back(entry);
  }
};

// The inputs of one print file; every path lies in basePath.
struct QRNBridgeKorvoZPBInput {
  int deviceType = 2;  // the printer kind, as defaultKorvo
  std::string slicedFile;
  std::string slicedFileSummary;
  std::string thumbnailImage;      // isometric preview (PNG)
  std::string statusViewImage;     // front view (PNG)
  std::string statusViewBMPImage;  // front view as BMP
  std::string basePath;
  float percentFillup = 0.0f;
};

// The build header of a print file; E1 to E3 are extruders 1 to 3.
struct QRNBridgeKorvoHeader {
  float firmwareVersion = 1.0f;
  float minFirmwareVersion = 1.0f;
  int printerModel = 2;
  int materialCodeE1 = -1, materialCodeE2 = -1, materialCodeE3 = -1;  // -1: no material
  float materialLengthE1 = 0, materialLengthE2 = 0, materialLengthE3 = 0;
  float materialWeightE1 = 0, materialWeightE2 = 0, materialWeightE3 = 0;
  float recycledBottlesE1 = 0, recycledBottlesE2 = 0, recycledBottlesE3 = 0;
  float modelHeight = 0;
  int layerCount = 0;
  int printTime = 0;  // minutes
  float xSize = 0, ySize = 0;
  float percentFillup = 0;
  float layerHeight = 0.07f;
  int density = 0;
  int printPattern = 2;
  int supports = -1;
  int rafts = -1;

  bool operator==(const QRNBridgeKorvoHeader&) const = default;
};
