/*
 * Copies cloud metadata into shelf rows, with a different set of fields for a new row, a known row
 * and a downloaded file. The new-row and downloaded-file copies also mark print files, which is
 * judged by the row's file name.
 */
#include "app/core/shelf/QRNParsedModel.h"

#include "app/core/shelf/ModelFileTypes.h"

namespace {

// A print file's row: type 1, a print file.
void markPrintFile(QRNModel& row) {
  // Only sets the marks and does not clear them, so a row already marked stays so under any name.
  if (!StorageManagerFileTypes::isZPBModelWithFileName(row.modelFileName.value_or(QString()))) return;
  row.fileType = 1;
  row.isKorvoFile = true;
}

}  // namespace

void QRNParsedModel::copyContentToQRNModel(QRNModel& row) const {
  // Every value of the metadata, unset ones clearing the row's.
  static_cast<CloudModelMetadata&>(row) = *this;

  // Judged by the file name the row has after the copy; an unset name is tested as an empty one.
  const bool supported = StorageManagerFileTypes::isModelSupportedWithFileName(row.modelFileName.value_or(QString()));
  row.isModelSupported = supported;
  if (!supported) {
    // No thumbnail will be drawn for a file the application cannot open.
    row.isThumbnailGenerated = true;
    row.isFromCloud = true;
  }
  markPrintFile(row);
}

// Plain assignments, so a value unset in the new metadata replaces the one the row had.
void QRNParsedModel::updateQRNModel(QRNModel& row) const {
  row.modelSubCategoryId = modelSubCategoryId;
  row.modelCategoryId = modelCategoryId;
  row.modelCurrencyID = modelCurrencyID;
  row.modelStatusId = modelStatusId;
  row.modelCreationDate = modelCreationDate;
  row.modelFileReference = modelFileReference;
  row.modelFileSize = modelFileSize;
  row.modelValidationComplete = modelValidationComplete;
  row.supportedPrintOptions = supportedPrintOptions;
  row.modelMetaInfoType = modelMetaInfoType;
}

void QRNParsedModel::populateQRNModel(QRNModel& row) const {
  // Narrows to float precision and back, so 0.1 is stored as about 0.1000000015; an unset value
  // becomes 0.0 rather than staying unset.
  auto asFloat = [](const StoreOptional<double>& value) {
    return static_cast<double>(static_cast<float>(value.value_or(0.0)));
  };
  row.modelName = modelName;
  row.modelReference = modelReference;
  row.geometryExtentsX = asFloat(geometryExtentsX);
  row.geometryExtentsY = asFloat(geometryExtentsY);
  row.geometryExtentsZ = asFloat(geometryExtentsZ);
  row.geometrySurfaceArea = asFloat(geometrySurfaceArea);
  row.geometryVolume = asFloat(geometryVolume);
  row.geometryUnits = geometryUnits;
  row.modelDescriptionLong = modelDescriptionLong;
  row.modelDescriptionShort = modelDescriptionShort;
  row.modelTags = modelTags;
  row.modelURLTiny = modelURLTiny;
  row.modelURLMedium = modelURLMedium;
  row.modelURLSmall = modelURLSmall;
  row.modelURLLarge = modelURLLarge;
  row.modelCreator = modelCreator;
  row.modelWebLink = modelWebLink;
  row.modelValidationComplete = modelValidationComplete;
  row.supportedPrintOptions = supportedPrintOptions;
  // This method does not write the file name, so the mark depends on the name the row already had.
  markPrintFile(row);
}
