// The metadata of one cloud creation as a service answer brings it (the
// account's creation list, a creation's details): the values a shelf row
// takes from the cloud. The core's parsed model adds the copies into rows.
#pragma once

#include <QDateTime>
#include <QString>

#include "app/ports/StoreEntities.h"

struct CloudCreationRecord {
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


  // A service's text read as a truth value: leading blanks, then one sign,
  // then leading zeros skipped; "Y", "y", "T", "t" or a digit 1 to 9 is YES,
  // anything else NO ("-1", "+1" and "007" are YES, "0" and "false" NO).
  static bool truthValue(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) ++at;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) ++at;
    while (at < text.size() && text[at] == QLatin1Char('0')) ++at;
    if (at == text.size()) return false;
    const QChar c = text[at];
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
           (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
  }
};
