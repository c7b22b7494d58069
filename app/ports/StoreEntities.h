// The object store's three entities as the application reads and writes
// them: `QRNModel`, one row per model or print file on the shelf;
// `VelmoraPrintModel`, the one row of print settings, login and sync state;
// `PackageUpdateModel`, the one row of the package update check. Every
// attribute may be unset: an unset number is not 0 and an unset truth value
// is not NO, so the record keeps the difference (StoreOptional). Flags are
// plain truth values whose unset reads as false. Main thread only.
#pragma once

#include <QDateTime>
#include <QString>

#include "app/ports/CloudModelMetadata.h"
#include "app/ports/StoreOptional.h"

class QRNModel : public CloudModelMetadata {
 public:
  // The store's id of the row; 0 until the row is inserted into the store.
  qint64 objectID = 0;
  // Whether the shelf lets this row be selected with the others; held in
  // memory only, YES for every row inserted or fetched.
  bool selectable = true;

  // Beside the cloud model's metadata (the base): the owner, the row's own
  // state and its print values.
  StoreOptional<QString> username;
  StoreOptional<bool> isKorvoFile;
  StoreOptional<bool> isKorvoPrintFile;
  StoreOptional<bool> isVrdPrintFile;
  StoreOptional<bool> isFromCloud;
  bool isKorvo3Printable = false;
  bool isUploaded = false;
  // An upload of the model is queued or under way in this run; the store
  // clears it when it opens, so that no mark outlives the run that set it.
  bool isUploadInProgress = false;
  bool isUploadRequired = false;
  bool donotDownloadFromVelmora = false;
  bool isDefaultModel = false;
  StoreOptional<int> modelRafts;
  StoreOptional<int> modelSupports;
  StoreOptional<double> modelLayerThickness;
  StoreOptional<int> modelDensity;
  StoreOptional<int> modelFillPattern;
  // Unset while a cloud row waits for its download.
  StoreOptional<bool> isModelPresent;
  // Minutes, from a print file's header.
  StoreOptional<int> korvoPrintTime;
  bool isThumbnailGenerated = false;
  StoreOptional<bool> isModelSupported;
  StoreOptional<bool> isBadFile;
  StoreOptional<QString> isometricThumbnailPath;
  StoreOptional<QString> frontViewThumbnailPath;
  StoreOptional<QString> printTimeInString;
  bool isPrintInitiatedByDevice = false;
  StoreOptional<QString> jobId;
  StoreOptional<double> fillPercentage;
  StoreOptional<double> recycledBottleCount;
  StoreOptional<qint64> korvoitPrinterType;
  // Where the row's model came from (the values below); unset for rows
  // stored before it was recorded. A sync decides by it whether a model the
  // cloud no longer lists may go: only a downloaded copy may.
  StoreOptional<int> modelOrigin;
  // The user asked the cloud to delete this model (or to take it off their
  // cloud shelf), and no answer has settled it yet. Saved before the request
  // goes, so that a deletion whose answer never came (the program ended) is
  // still the user's wish at the next start: the row goes once the cloud's
  // list no longer names it, and never becomes a local model to be sent
  // back.
  bool cloudDeletionAsked = false;

  // A copy the sync downloaded of a creation on the cloud's list.
  static constexpr int kOriginDownloaded = 1;
  // Made on this machine; with a reference, sent to the cloud from here and
  // not yet named by the cloud's list.
  static constexpr int kOriginMadeHere = 2;
  // Made here, sent to the cloud, and named by its list since.
  static constexpr int kOriginMadeHereListed = 3;
  // Made here and sent to the cloud, with no answer yet (or none ever: the
  // program ended, the answer was lost): the service may hold it under a
  // reference not known here, which a later list then shows.
  static constexpr int kOriginMadeHereSent = 4;

  // The row as the user names it.
  QString description() const { return modelName.value_or(QString()); }

  // Rows are not compared as a whole (the base's comparison would see the
  // metadata only); compare their metadata, or their store ids.
  bool operator==(const QRNModel&) const = delete;
};

// The application-state row. Its token secret is never kept here: it lives
// in the secret store.
class VelmoraPrintModel {
 public:
  qint64 objectID = 0;

  StoreOptional<bool> isLoggedIn;
  StoreOptional<bool> skipLoginPage;
  StoreOptional<bool> syncOnMobileData;
  StoreOptional<bool> isCloudDataSynced;
  // Unset before the first sign-in, the empty text after a sign-out.
  StoreOptional<QString> username;
  StoreOptional<QString> appIdentifier;
  StoreOptional<QString> authToken;
  StoreOptional<int> supports;
  StoreOptional<int> rafts;
  // Millimetres.
  StoreOptional<double> layers;
  StoreOptional<int> density;
  // 0 millimetres, 1 inches.
  StoreOptional<int> units;
  StoreOptional<int> printPatternsValues;
  StoreOptional<int> patterns;
  StoreOptional<int> layerType;
  StoreOptional<QString> firmwareVersion;
  StoreOptional<QString> minFirmwareVersion;
  StoreOptional<QString> material1;
  StoreOptional<QString> material2;
};

class PackageUpdateModel {
 public:
  qint64 objectID = 0;

  StoreOptional<double> softwareversionios;
  StoreOptional<double> softwareversionmac;
  StoreOptional<double> requiredfirmwareversion;
  StoreOptional<double> minimumfirmwareversion;
};
