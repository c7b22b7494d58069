// The print-file operations: the slicing tool's job file, the print file
// packed from a build file, its summary and pictures, and a print file's
// header and pictures read back. Each runs off the main thread (they read
// and write whole files); its result comes back on the main thread.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// What a new job or print file starts from, named once for the records
// below. The bridge's records start from the same values (the printers
// adapter's contract test holds the two together).
namespace PrintFileDefaults {
inline constexpr const char* kVersion = "1.0";   // client and firmware versions
inline constexpr float kVersionNumber = 1.0f;    // the same, as a header holds it
inline constexpr int kPrinterKind = 2;           // 0 KORVO ... 2 KORVO3, 4 KORVOPRO, 5 VERDALO
inline constexpr float kLayerThickness = 0.07f;  // millimetres
inline constexpr int kHatchType = 2;             // 0 HEX, 1 DIAMOND, other LINES
inline constexpr int kNoExtruder = -1;           // no raft, no supports
inline constexpr int kNoMaterial = -1;
}  // namespace PrintFileDefaults

// One extruder of a slicing job: its id (1 left, 2 right), the material
// code of its cartridge and the STL file it prints (empty: no model).
struct SlicingJobExtruder {
  int id = 0;
  int material = 0;
  QString modelPath;
};

// A slicing job, as the job file states it.
struct SlicingJobConfig {
  QString clientVersion = QLatin1String(PrintFileDefaults::kVersion);
  QString firmwareVersion = QLatin1String(PrintFileDefaults::kVersion);
  QString minFirmwareVersion = QLatin1String(PrintFileDefaults::kVersion);
  int units = 0;                                            // 1 inches, any other millimetres
  int raftExtruderId = PrintFileDefaults::kNoExtruder;      // no raft
  int supportsExtruderId = PrintFileDefaults::kNoExtruder;  // no supports
  int printerKind = PrintFileDefaults::kPrinterKind;
  int extruders = 2;
  float layerThickness = PrintFileDefaults::kLayerThickness;
  float xSize = 0.0f;
  float ySize = 0.0f;
  bool verifySTL = false;
  int hatchType = PrintFileDefaults::kHatchType;
  int density = 0;  // 0 HOLLOW, 1 STRONG, 2 SOLID
  QList<SlicingJobExtruder> extruderSettings;
};

// What a print file is packed from; every path lies in basePath.
struct PrintFileInputs {
  int deviceType = PrintFileDefaults::kPrinterKind;  // the printer kind, as printerKind
  QString slicedFile;
  QString slicedFileSummary;
  QString thumbnailImage;      // isometric picture (PNG)
  QString statusViewImage;     // front view (PNG)
  QString statusViewBMPImage;  // front view as BMP
  QString basePath;
  float percentFillup = 0.0f;
};

// A print file's build header; E1 to E3 are extruders 1 to 3.
struct PrintFileHeader {
  float firmwareVersion = PrintFileDefaults::kVersionNumber;
  float minFirmwareVersion = PrintFileDefaults::kVersionNumber;
  int printerModel = PrintFileDefaults::kPrinterKind;
  int materialCodeE1 = PrintFileDefaults::kNoMaterial, materialCodeE2 = PrintFileDefaults::kNoMaterial,
      materialCodeE3 = PrintFileDefaults::kNoMaterial;
  float materialLengthE1 = 0, materialLengthE2 = 0, materialLengthE3 = 0;
  float materialWeightE1 = 0, materialWeightE2 = 0, materialWeightE3 = 0;
  float recycledBottlesE1 = 0, recycledBottlesE2 = 0, recycledBottlesE3 = 0;
  float modelHeight = 0;
  int layerCount = 0;
  int printTime = 0;  // minutes
  float xSize = 0, ySize = 0;
  float percentFillup = 0;
  float layerHeight = PrintFileDefaults::kLayerThickness;
  int density = 0;
  int printPattern = PrintFileDefaults::kHatchType;
  int supports = PrintFileDefaults::kNoExtruder;
  int rafts = PrintFileDefaults::kNoExtruder;
};

class PrintFilePacker {
 public:
  virtual ~PrintFilePacker() = default;

  // `done` runs on the main thread with 0 for success (non-zero otherwise),
  // unless `context` is gone by then.
  virtual void createKorvoitInputXML(const SlicingJobConfig& config, const QString& outputFilePath, QObject* context,
                                     std::function<void(int result)> done) = 0;
  // Packs the print file; the header written into it comes with success.
  virtual void createKorvoZPBFile(const QString& zpbFilePath, const PrintFileInputs& inputs, QObject* context,
                                  std::function<void(int result, const PrintFileHeader& header)> done) = 0;
  // Writes the print file's isometric and front-view pictures to the two
  // paths and reads its header.
  virtual void readKorvoZPBFile(const QString& zpbFilePath, const QString& thumbnailImage,
                                const QString& frontViewImage, QObject* context,
                                std::function<void(int result, const PrintFileHeader& header)> done) = 0;
  // Converts a PNG picture into a 24-bit BMP file.
  virtual void convertPngToBmp(const QString& pngFile, const QString& bmpFile, QObject* context,
                               std::function<void(int result)> done) = 0;
};
