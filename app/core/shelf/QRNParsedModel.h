// The metadata of one cloud creation as the creation list or the creation
// details bring it: a plain record, never stored itself. Its values reach a
// shelf row through three copies: all of them for a new cloud row, the
// cloud-side values for a row found again, and the display values for the
// row of a file printed from the web store.
#pragma once

#include <QDateTime>
#include <QString>

#include "app/ports/StoreEntities.h"

class QRNParsedModel {
 public:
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
  StoreOptional<qint64> modelFileSize;
  StoreOptional<int> fileType;
  StoreOptional<QString> supportedPrintOptions;
  bool modelValidationComplete = false;
  StoreOptional<QString> modelMetaInfoType;
  StoreOptional<QString> material1;
  StoreOptional<QString> material2;

  // A service's text read as a truth value: leading blanks skipped, then
  // "Y", "y", "T", "t" or a digit 1 to 9 is YES, anything else NO.
  static bool truthValue(const QString& text);

  // Fills a row just made for this creation; the caller sets the owner.
  void copyContentToQRNModel(QRNModel& row) const;
  // Refreshes the cloud-side values of a row found again; the name, dates,
  // geometry, texts and the row's local state stay.
  void updateQRNModel(QRNModel& row) const;
  // Writes the display values into the row of a downloaded file; the row
  // keeps its file, dates, owner and flags.
  void populateQRNModel(QRNModel& row) const;
};
