// One shelf model: the object-store row the shelf shows, as the main window
// and the desktop opening read and write it. The storage subsystem keeps
// these rows; until it does, ShelfStorage stands in for it.
#pragma once

#include <QDateTime>
#include <QString>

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
