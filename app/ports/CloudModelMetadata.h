// A cloud model's metadata: the values a creation of the account's list or
// a creation's details bring, and the same values as a shelf row keeps
// them. Declared here once: the cloud's readers fill it, the parsed model
// carries it, a shelf row (`QRNModel`) holds it and the store maps its
// attributes to the columns of the same names. Every value may be unset,
// except modelValidationComplete (NO when not set).
#pragma once

#include <QDateTime>
#include <QString>

#include "app/ports/StoreOptional.h"

struct CloudModelMetadata {
  StoreOptional<QDateTime> dateCreated;
  StoreOptional<QDateTime> dateModified;
  StoreOptional<QString> modelName;
  StoreOptional<QString> modelPath;
  StoreOptional<QString> modelThumbnailPath;
  StoreOptional<double> volume;
  StoreOptional<QString> modelReference;
  StoreOptional<double> geometryExtentsX;
  StoreOptional<double> geometryExtentsY;
  StoreOptional<double> geometryExtentsZ;
  StoreOptional<double> geometrySurfaceArea;
  StoreOptional<double> geometryVolume;
  StoreOptional<QString> geometryUnits;
  StoreOptional<qint64> modelSubCategoryId;
  StoreOptional<qint64> modelCategoryId;
  StoreOptional<qint64> modelCurrencyID;
  StoreOptional<QString> modelDescriptionLong;
  StoreOptional<QString> modelDescriptionShort;
  StoreOptional<qint64> modelStatusId;
  StoreOptional<QString> modelTags;
  StoreOptional<QString> modelURLTiny;
  StoreOptional<QString> modelURLMedium;
  StoreOptional<QString> modelURLSmall;
  StoreOptional<QString> modelURLLarge;
  StoreOptional<QString> modelCreator;
  StoreOptional<QDateTime> modelCreationDate;
  StoreOptional<QString> modelWebLink;
  StoreOptional<QString> modelFileName;
  StoreOptional<QString> modelFileReference;
  // The decimal text of the size the cloud reported.
  StoreOptional<QString> modelFileSize;
  // 1 for print files.
  StoreOptional<int> fileType;
  StoreOptional<QString> supportedPrintOptions;
  bool modelValidationComplete = false;
  StoreOptional<QString> modelMetaInfoType;
  StoreOptional<QString> material1;
  StoreOptional<QString> material2;

  bool operator==(const CloudModelMetadata&) const = default;
};
