// The print-file operations: the slicing tool's job file, the print file
// packed from a build file, its summary and pictures, and a print file's
// header and pictures read back. Each runs off the main thread (they read
// and write whole files); its result comes back on the main thread.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// One extruder of a slicing job: its id (1 left, 2 right), the material
// code of its cartridge and the STL file it prints (empty: no model).
struct SlicingJobExtruder {
  int id = 0;
  int material = 0;
  QString modelPath;
};

// A slicing job, as the job file states it.
struct SlicingJobConfig {
  QString clientVersion = QStringLiteral("1.0");
  QString firmwareVersion = QStringLiteral("1.0");
  QString minFirmwareVersion = QStringLiteral("1.0");
  int units = 0;                 // 1 inches, any other millimetres
  int raftExtruderId = -1;       // -1: no raft
  int supportsExtruderId = -1;   // -1: no supports
  int printerKind = 2;           // 0 KORVO ... 2 KORVO3, 4 KORVOPRO, 5 VERDALO
  int extruders = 2;
  float layerThickness = 0.07f;
  float xSize = 0.0f;
  float ySize = 0.0f;
  bool verifySTL = false;
  int hatchType = 2;             // 0 HEX, 1 DIAMOND, other LINES
  int density = 0;               // 0 HOLLOW, 1 STRONG, 2 SOLID
  QList<SlicingJobExtruder> extruderSettings;
};

// What a print file is packed from; every path lies in basePath.
struct PrintFileInputs {
  int deviceType = 2;  // the printer kind, as printerKind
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
};

class PrintFilePacker {
 public:
  virtual ~PrintFilePacker() = default;

  // `done` runs on the main thread with 0 for success (non-zero otherwise),
  // unless `context` is gone by then.
  virtual void createKorvoitInputXML(const SlicingJobConfig& config, const QString& outputFilePath,
                                     QObject* context, std::function<void(int result)> done) = 0;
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
