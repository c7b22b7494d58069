// Where the shelf's models are kept, and the record of one shelf model (the
// object store's entity as the rest of the application reads and writes
// it). Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QRNModel {
 public:
  QString modelName;
  QString modelPath;
  QString modelFileName;
  QString modelThumbnailPath;
  QString isometricThumbnailPath;
  QString frontViewThumbnailPath;
  bool isModelSupported = false;
  bool isFromCloud = false;
  bool isModelPresent = false;
  bool isKorvoFile = false;
  bool isThumbnailGenerated = false;
  QString username;
  QString modelCreator;
  QDateTime dateCreated;
  QDateTime dateModified;

  // The cloud's printability data.
  bool modelValidationComplete = false;
  QString supportedPrintOptions;

  // From a print file's header.
  int korvoPrintTime = 0;
  double geometryExtentsX = 0.0;
  double geometryExtentsY = 0.0;
  double geometryExtentsZ = 0.0;
  QString material1;
  QString material2;
  double fillPercentage = 0.0;
  int modelSupports = 0;
  int modelRafts = 0;
  double modelLayerThickness = 0.0;
  int modelDensity = 0;
  int modelFillPattern = 0;
};

class ShelfRepository {
 public:
  virtual ~ShelfRepository() = default;
  virtual void insertModel(const std::shared_ptr<QRNModel>& model) = 0;
  virtual void deleteModel(const std::shared_ptr<QRNModel>& model) = 0;
  // Writes the pending changes; false when they could not be written.
  virtual bool save() = 0;
  // Every model, in the order they were added.
  virtual QList<std::shared_ptr<QRNModel>> models() const = 0;
};
