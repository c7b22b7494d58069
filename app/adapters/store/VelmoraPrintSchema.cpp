/*
 * Describes the database to the generic store code in two forms: numbered SQL steps that build the
 * tables, and entity descriptions that tie column names to members of the row classes. The
 * application store hands the steps to ObjectStore and one description to each ObjectContext. The
 * two forms must agree, because a column named in a description has to exist once the last step
 * has run. The compiler checks the member pointers, but the SQL and the column names are plain
 * strings to it, so a mismatch there shows only at run time.
 */
#include "app/adapters/store/VelmoraPrintSchema.h"

namespace VelmoraPrintSchema {

namespace {

// Version 1: the three entities with every attribute, in declaration order.
// Dates are milliseconds since 1970 (UTC), truth values 0 and 1; every
// column may be NULL (an unset attribute). The token secret's column stays
// empty: the secret lives in the secret store.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE ZQRNMODEL (
  "Z_PK" INTEGER PRIMARY KEY,
  "username" TEXT,
  "dateCreated" INTEGER,
  "dateModified" INTEGER,
  "isKorvoFile" INTEGER,
  "isKorvoPrintFile" INTEGER,
  "isVrdPrintFile" INTEGER,
  "isFromCloud" INTEGER,
  "modelName" TEXT,
  "modelPath" TEXT,
  "modelThumbnailPath" TEXT,
  "volume" REAL,
  "modelReference" TEXT,
  "modelSubCategoryId" INTEGER,
  "geometryExtentsX" REAL,
  "geometryExtentsY" REAL,
  "geometryExtentsZ" REAL,
  "geometrySurfaceArea" REAL,
  "geometryVolume" REAL,
  "geometryUnits" TEXT,
  "modelCategoryId" INTEGER,
  "modelCurrencyID" INTEGER,
  "modelDescriptionLong" TEXT,
  "modelDescriptionShort" TEXT,
  "modelStatusId" INTEGER,
  "modelTags" TEXT,
  "modelURLTiny" TEXT,
  "modelURLMedium" TEXT,
  "modelURLSmall" TEXT,
  "modelURLLarge" TEXT,
  "modelCreator" TEXT,
  "modelCreationDate" INTEGER,
  "modelWebLink" TEXT,
  "modelFileName" TEXT,
  "modelFileReference" TEXT,
  "modelFileSize" TEXT,
  "modelValidationComplete" INTEGER,
  "supportedPrintOptions" TEXT,
  "isKorvo3Printable" INTEGER,
  "isUploaded" INTEGER,
  "isUploadInProgress" INTEGER,
  "isUploadRequired" INTEGER,
  "donotDownloadFromVelmora" INTEGER,
  "isDefaultModel" INTEGER,
  "modelMetaInfoType" TEXT,
  "modelRafts" INTEGER,
  "modelSupports" INTEGER,
  "modelLayerThickness" REAL,
  "modelDensity" INTEGER,
  "modelFillPattern" INTEGER,
  "isModelPresent" INTEGER,
  "korvoPrintTime" INTEGER,
  "isThumbnailGenerated" INTEGER,
  "fileType" INTEGER,
  "material1" TEXT,
  "material2" TEXT,
  "isModelSupported" INTEGER,
  "isBadFile" INTEGER,
  "isometricThumbnailPath" TEXT,
  "frontViewThumbnailPath" TEXT,
  "printTimeInString" TEXT,
  "isPrintInitiatedByDevice" INTEGER,
  "jobId" TEXT,
  "fillPercentage" REAL,
  "recycledBottleCount" REAL,
  "korvoitPrinterType" INTEGER);
CREATE TABLE ZVELMORAPRINTMODEL (
  "Z_PK" INTEGER PRIMARY KEY,
  "isLoggedIn" INTEGER,
  "skipLoginPage" INTEGER,
  "syncOnMobileData" INTEGER,
  "isCloudDataSynced" INTEGER,
  "username" TEXT,
  "appIdentifier" TEXT,
  "authToken" TEXT,
  "authTokenSecret" TEXT,
  "supports" INTEGER,
  "rafts" INTEGER,
  "layers" REAL,
  "density" INTEGER,
  "units" INTEGER,
  "printPatternsValues" INTEGER,
  "patterns" INTEGER,
  "layerType" INTEGER,
  "firmwareVersion" TEXT,
  "minFirmwareVersion" TEXT,
  "material1" TEXT,
  "material2" TEXT);
CREATE TABLE ZPACKAGEUPDATEMODEL (
  "Z_PK" INTEGER PRIMARY KEY,
  "softwareversionios" REAL,
  "softwareversionmac" REAL,
  "requiredfirmwareversion" REAL,
  "minimumfirmwareversion" REAL);
CREATE INDEX ZQRNMODEL_REFERENCE ON ZQRNMODEL ("modelReference");
CREATE INDEX ZQRNMODEL_USERNAME ON ZQRNMODEL ("username")
)sql";

// Version 2: where a shelf row's model came from. A cloud row still without
// its file can only be the sync's own; every other row stored before keeps
// the origin unset, since nothing tells a downloaded copy from a model
// uploaded from here, and a sync then removes neither.
constexpr const char* kVersion2 = R"sql(
ALTER TABLE ZQRNMODEL ADD COLUMN "modelOrigin" INTEGER;
UPDATE ZQRNMODEL SET "modelOrigin" = 1
  WHERE "isFromCloud" = 1 AND ("modelPath" IS NULL OR "isModelPresent" IS NOT 1)
)sql";

// Version 3: a cloud deletion the user asked for and whose answer has not
// come. Rows stored before carry none.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE ZQRNMODEL ADD COLUMN "cloudDeletionAsked" INTEGER
)sql";

}  // namespace

// Gives the steps in ascending order, each building on the tables the one before it left. A store
// at version 1 needs steps 2 and 3, while a new file goes through all three. To change the schema,
// append a step numbered 4 and leave the earlier texts alone: a store already past a step does not
// run it again, so an edit there would reach new files only and the two kinds of store would
// differ. ObjectStore also declares a check of the tables against what these steps make.
const std::vector<StoreMigration>& migrations() {
  // Step 2 marks old rows through NULL-aware tests. A row with isFromCloud 1, a modelPath and
  // isModelPresent NULL gets modelOrigin 1, because IS NOT counts NULL as different from 1, where
  // <> would yield NULL and pass the row over. With isModelPresent 1 and a path the origin stays
  // NULL, and so it does when isFromCloud is NULL. On a new file the UPDATE finds no rows. Steps 2
  // and 3 must run once only, since SQLite refuses to add a column that already exists.
  static const std::vector<StoreMigration> steps = {
      {1, QString::fromLatin1(kVersion1)},
      {2, QString::fromLatin1(kVersion2)},
      {3, QString::fromLatin1(kVersion3)},
  };
  // The list is built on the first call and lives until the program ends, so the reference stays
  // valid. ObjectStore's constructor takes its vector by value and so keeps a copy of its own.
  return steps;
}

// Pairs each ZQRNMODEL column with the QRNModel member that holds its value. A pointer to member
// names a field without naming an object, so this one description serves every row of the table. A
// new attribute takes three changes: the member in QRNModel, a migration step that adds the
// column, and a pair here. Without the pair the column exists in the file, but this description
// does not connect it to the object.
const StoreEntity<QRNModel>& modelEntity() {
  // The pairs follow the column order of the finished table: first those of version 1 as declared
  // there, then modelOrigin from step 2 and cloudDeletionAsked from step 3, since ALTER TABLE
  // appends at the end. Z_PK has no pair because it is the row's key and not an attribute; as an
  // INTEGER PRIMARY KEY it is SQLite's own rowid, which the engine assigns when an insert gives
  // none.
  static const StoreEntity<QRNModel> entity{"ZQRNMODEL",
                                            {
                                                {"username", &QRNModel::username},
                                                {"dateCreated", &QRNModel::dateCreated},
                                                {"dateModified", &QRNModel::dateModified},
                                                {"isKorvoFile", &QRNModel::isKorvoFile},
                                                {"isKorvoPrintFile", &QRNModel::isKorvoPrintFile},
                                                {"isVrdPrintFile", &QRNModel::isVrdPrintFile},
                                                {"isFromCloud", &QRNModel::isFromCloud},
                                                {"modelName", &QRNModel::modelName},
                                                {"modelPath", &QRNModel::modelPath},
                                                {"modelThumbnailPath", &QRNModel::modelThumbnailPath},
                                                {"volume", &QRNModel::volume},
                                                {"modelReference", &QRNModel::modelReference},
                                                {"modelSubCategoryId", &QRNModel::modelSubCategoryId},
                                                {"geometryExtentsX", &QRNModel::geometryExtentsX},
                                                {"geometryExtentsY", &QRNModel::geometryExtentsY},
                                                {"geometryExtentsZ", &QRNModel::geometryExtentsZ},
                                                {"geometrySurfaceArea", &QRNModel::geometrySurfaceArea},
                                                {"geometryVolume", &QRNModel::geometryVolume},
                                                {"geometryUnits", &QRNModel::geometryUnits},
                                                {"modelCategoryId", &QRNModel::modelCategoryId},
                                                {"modelCurrencyID", &QRNModel::modelCurrencyID},
                                                {"modelDescriptionLong", &QRNModel::modelDescriptionLong},
                                                {"modelDescriptionShort", &QRNModel::modelDescriptionShort},
                                                {"modelStatusId", &QRNModel::modelStatusId},
                                                {"modelTags", &QRNModel::modelTags},
                                                {"modelURLTiny", &QRNModel::modelURLTiny},
                                                {"modelURLMedium", &QRNModel::modelURLMedium},
                                                {"modelURLSmall", &QRNModel::modelURLSmall},
                                                {"modelURLLarge", &QRNModel::modelURLLarge},
                                                {"modelCreator", &QRNModel::modelCreator},
                                                {"modelCreationDate", &QRNModel::modelCreationDate},
                                                {"modelWebLink", &QRNModel::modelWebLink},
                                                {"modelFileName", &QRNModel::modelFileName},
                                                {"modelFileReference", &QRNModel::modelFileReference},
                                                {"modelFileSize", &QRNModel::modelFileSize},
                                                {"modelValidationComplete", &QRNModel::modelValidationComplete},
                                                {"supportedPrintOptions", &QRNModel::supportedPrintOptions},
                                                {"isKorvo3Printable", &QRNModel::isKorvo3Printable},
                                                {"isUploaded", &QRNModel::isUploaded},
                                                {"isUploadInProgress", &QRNModel::isUploadInProgress},
                                                {"isUploadRequired", &QRNModel::isUploadRequired},
                                                {"donotDownloadFromVelmora", &QRNModel::donotDownloadFromVelmora},
                                                {"isDefaultModel", &QRNModel::isDefaultModel},
                                                {"modelMetaInfoType", &QRNModel::modelMetaInfoType},
                                                {"modelRafts", &QRNModel::modelRafts},
                                                {"modelSupports", &QRNModel::modelSupports},
                                                {"modelLayerThickness", &QRNModel::modelLayerThickness},
                                                {"modelDensity", &QRNModel::modelDensity},
                                                {"modelFillPattern", &QRNModel::modelFillPattern},
                                                {"isModelPresent", &QRNModel::isModelPresent},
                                                {"korvoPrintTime", &QRNModel::korvoPrintTime},
                                                {"isThumbnailGenerated", &QRNModel::isThumbnailGenerated},
                                                {"fileType", &QRNModel::fileType},
                                                {"material1", &QRNModel::material1},
                                                {"material2", &QRNModel::material2},
                                                {"isModelSupported", &QRNModel::isModelSupported},
                                                {"isBadFile", &QRNModel::isBadFile},
                                                {"isometricThumbnailPath", &QRNModel::isometricThumbnailPath},
                                                {"frontViewThumbnailPath", &QRNModel::frontViewThumbnailPath},
                                                {"printTimeInString", &QRNModel::printTimeInString},
                                                {"isPrintInitiatedByDevice", &QRNModel::isPrintInitiatedByDevice},
                                                {"jobId", &QRNModel::jobId},
                                                {"fillPercentage", &QRNModel::fillPercentage},
                                                {"recycledBottleCount", &QRNModel::recycledBottleCount},
                                                {"korvoitPrinterType", &QRNModel::korvoitPrinterType},
                                                {"modelOrigin", &QRNModel::modelOrigin},
                                                {"cloudDeletionAsked", &QRNModel::cloudDeletionAsked},
                                            }};
  // One shared object, built on the first call and constant afterwards. A context can refer to it
  // for as long as the program runs.
  return entity;
}

// Describes ZVELMORAPRINTMODEL in the same way, with one deliberate gap: the table has an
// authTokenSecret column, but no pair names it. Adding the pair for completeness would connect the
// secret to this file, against the rule stated above version 1. The column itself has to stay in
// the SQL, as it is part of the version 1 table that existing stores hold.
const StoreEntity<VelmoraPrintModel>& printModelEntity() {
  // username, material1 and material2 are also columns of ZQRNMODEL. They are separate data: the
  // pairs here point into VelmoraPrintModel, so a value set on one entity does not show up in the
  // other.
  static const StoreEntity<VelmoraPrintModel> entity{
      "ZVELMORAPRINTMODEL",
      {
          {"isLoggedIn", &VelmoraPrintModel::isLoggedIn},
          {"skipLoginPage", &VelmoraPrintModel::skipLoginPage},
          {"syncOnMobileData", &VelmoraPrintModel::syncOnMobileData},
          {"isCloudDataSynced", &VelmoraPrintModel::isCloudDataSynced},
          {"username", &VelmoraPrintModel::username},
          {"appIdentifier", &VelmoraPrintModel::appIdentifier},
          {"authToken", &VelmoraPrintModel::authToken},
          {"supports", &VelmoraPrintModel::supports},
          {"rafts", &VelmoraPrintModel::rafts},
          {"layers", &VelmoraPrintModel::layers},
          {"density", &VelmoraPrintModel::density},
          {"units", &VelmoraPrintModel::units},
          {"printPatternsValues", &VelmoraPrintModel::printPatternsValues},
          {"patterns", &VelmoraPrintModel::patterns},
          {"layerType", &VelmoraPrintModel::layerType},
          {"firmwareVersion", &VelmoraPrintModel::firmwareVersion},
          {"minFirmwareVersion", &VelmoraPrintModel::minFirmwareVersion},
          {"material1", &VelmoraPrintModel::material1},
          {"material2", &VelmoraPrintModel::material2},
      }};
  return entity;
}

// Describes ZPACKAGEUPDATEMODEL, whose four attributes are all REAL columns. No step after version
// 1 touches this table, so its pairs match the first CREATE TABLE exactly.
const StoreEntity<PackageUpdateModel>& packageUpdateEntity() {
  // The table name and the column names must be spelled as in the SQL of version 1. A rename needs
  // a new migration step along with the change here, or stores already on disk would still carry
  // the old name.
  static const StoreEntity<PackageUpdateModel> entity{
      "ZPACKAGEUPDATEMODEL",
      {
          {"softwareversionios", &PackageUpdateModel::softwareversionios},
          {"softwareversionmac", &PackageUpdateModel::softwareversionmac},
          {"requiredfirmwareversion", &PackageUpdateModel::requiredfirmwareversion},
          {"minimumfirmwareversion", &PackageUpdateModel::minimumfirmwareversion},
      }};
  return entity;
}

}  // namespace VelmoraPrintSchema
