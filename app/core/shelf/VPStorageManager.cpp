/*
 * Keeps the shelf's rows and the application-state row in a repository, together with the files
 * the rows point to. initializeApplicationStorageMac has to come first: it opens the store and
 * sets printModel_, which the settings and part of the login state need. The cloud's lists pass
 * through storeModelsToDatabase, deleteModelsIfNotPresentInArray and settleCloudDeletions, which
 * move a row between the origins made here, listed and downloaded. Signing out reads that origin
 * to tell copies that may go from models that must stay. Changes are made on the rows first and
 * saved afterwards, and modelsChanged tells listeners to list again.
 */
#include "app/core/shelf/VPStorageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "app/core/base/CriticalAlert.h"
#include "app/core/shelf/FileCopy.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/QRNParsedModel.h"
#include "app/core/shelf/UserContentFolder.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Account.h"
#include "app/ports/Alerts.h"
#include "app/ports/LoginCookies.h"
#include "app/ports/OAuthTokens.h"
#include "app/ports/SecretStore.h"
#include "app/ports/ShelfRepository.h"

namespace {

QString storageTr(const char* text) { return QCoreApplication::translate("VPStorageManager", text); }

constexpr const char* kStorageErrorDomain = "YOUR_ERROR_DOMAIN";
constexpr int kErrorStorageNotInitialized = 9999;
// Millimetres to inches, as every unit conversion of the application does.
constexpr double kInchesPerMillimetre = 0.0393701;
// The two layer thicknesses: the fine layer (type 1) and the standard layer
// (type 0), whose label reads 0.200 but whose stored value is 0.1925.
constexpr float kFineLayer = 0.07f;
constexpr float kStandardLayerLabel = 0.2f;
constexpr float kStandardLayerStored = 0.1925f;

// An unset value becomes a null QVariant, which is how the predicates here ask for an unset
// column. With nobody signed in, a query by the current user name thus asks for the rows without
// an owner.
QVariant argument(const StoreOptional<QString>& value) { return value.has_value() ? QVariant(*value) : QVariant(); }

// A signed-in user sees their own rows and those of nobody; with the user unset both halves ask
// for the same rows.
StorePredicate ownedByOrNobody(const StoreOptional<QString>& user) {
  return StorePredicate::equals(QStringLiteral("username"), argument(user)) ||
         StorePredicate::equals(QStringLiteral("username"), QVariant());
}

// Some file systems record no creation time, and birthTime is invalid there; the last change
// stands in for it.
QDateTime creationDate(const QFileInfo& info) {
  return info.birthTime().isValid() ? info.birthTime() : info.lastModified();
}

}  // namespace

VPStorageManager::VPStorageManager(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {}

VPStorageManager::~VPStorageManager() = default;

bool VPStorageManager::isOpen() const { return context_.repository && context_.repository->isOpen(); }

bool VPStorageManager::hasChanges() const { return isOpen() && context_.repository->hasChanges(); }

// Without an open store there is nothing to write, and that counts as success: true alone does not
// prove that anything reached the disk.
bool VPStorageManager::save(QString* reason) {
  if (!isOpen()) return true;
  return context_.repository->save(reason);
}

bool VPStorageManager::saveOrLog() {
  QString reason;
  if (save(&reason)) return true;
  QRNLogError(QStringLiteral("vpstoragemanager: save error \"%1\"").arg(reason));
  return false;
}

// Writes a single row with the durability asked for, where save writes all pending changes. The
// result without an open store is true, as in save.
bool VPStorageManager::saveModel(const std::shared_ptr<QRNModel>& row, ShelfRepository::Durability durability) {
  if (!isOpen()) return true;
  QString reason;
  if (context_.repository->saveModel(row, &reason, durability)) return true;
  QRNLogError(QStringLiteral("vpstoragemanager: save error \"%1\"").arg(reason));
  return false;
}

// The signal goes out even when the save failed, because the rows in memory have changed by then
// and a listing made earlier is out of date.
bool VPStorageManager::saveContext() {
  const bool saved = saveOrLog();
  emit modelsChanged();
  return saved;
}

// Opens the store, then takes the first application-state row or makes one with the sample models.
// Once printModel_ is set a further call returns at once. A failure to open is described by the
// repository itself; failures after that are described here, with the store's reason.
bool VPStorageManager::initializeApplicationStorageMac(AppError* error) {
  if (printModel_) return true;
  ShelfRepository* store = context_.repository;
  if (!store || !store->open(error)) return false;

  if (!store->movedAsidePath().isEmpty() && context_.alerts) {
    context_.alerts->runModal(criticalAlert(
        storageTr("Your shelf could not be read"),
        storageTr(
            "The shelf's data file was damaged. It has been kept as \"%1\" and a new, empty shelf has been started.")
            .arg(store->movedAsidePath()),
        storageTr("OK")));
  }

  QString reason;
  const auto rows = store->fetchPrintModels(&reason);
  if (!rows) {
    if (error) {
      error->domain = QLatin1String(kStorageErrorDomain);
      error->code = kErrorStorageNotInitialized;
      error->description = storageTr("Failed to initialize the store");
      error->failureReason = reason;
    }
    return false;
  }
  // Any rows at all mean an earlier run used this store, so marks of unfinished uploads may be
  // left in it. A new store has none, which is why the first-launch path below does not look for
  // them.
  if (!rows->isEmpty()) {
    printModel_ = rows->constFirst();
    endUploadsOfLastRun();
    return true;
  }

  // The first launch: the application-state row from the Custom preset.
  auto row = store->insertPrintModel();
  printModel_ = row;
  row->syncOnMobileData = true;
  const FirstLaunchSettings settings =
      context_.firstLaunchSettings ? context_.firstLaunchSettings() : FirstLaunchSettings{};
  row->layers = settings.layers;
  row->layerType = settings.layerType;
  row->density = settings.density;
  row->rafts = settings.rafts;
  row->supports = settings.supports;
  row->patterns = settings.patterns;
  row->units = 0;
  row->minFirmwareVersion = settings.minFirmwareVersion;
  row->firmwareVersion = settings.firmwareVersion;
  // Each sample is saved as it is added, and a failure there is just logged. The save that follows
  // is the one whose failure is reported to the caller.
  loadSampleModelsMac();
  if (!save(&reason)) {
    QRNLogError(QStringLiteral("vpstoragemanager: save error \"%1\"").arg(reason));
    if (error) {
      error->domain = QLatin1String(kStorageErrorDomain);
      error->code = kErrorStorageNotInitialized;
      error->description = storageTr("Failed to initialize the store");
      error->failureReason = reason;
    }
    return false;
  }
  return true;
}

void VPStorageManager::endUploadsOfLastRun() {
  // No upload runs before this run's first sync: a mark left by a run that
  // ended while its uploads were queued or under way would keep those
  // models from the cloud for good. They go at the next sync, unless the
  // cloud turns out to hold them already (the sync compares what it holds).
  // Only an upload whose request went out was recorded as sent, when it
  // went.
  const auto rows = select(StorePredicate::equals(QStringLiteral("isUploadInProgress"), true));
  if (rows.isEmpty()) return;
  for (const auto& row : rows) {
    row->isUploadInProgress = false;
    QRNLogInfo(
        QStringLiteral("vpstoragemanager: the upload of \"%1\" ended with the last run; it goes at the next sync")
            .arg(row->description()));
  }
  saveOrLog();
}

// replaceDefaultModel finds the sample's row by comparing modelPath with this string, so the
// stored path and the searched one both have to be built here.
QString VPStorageManager::sampleModelPath(const char* name) const {
  return context_.resourcesDirectory + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".stl");
}

void VPStorageManager::loadSampleModelsMac() {
  const char* const samples[] = {kSampleModel, kVerdaloSampleModel};
  int position = 0;
  for (const char* name : samples) {
    auto row = insertModel();
    const QString path = sampleModelPath(name);
    const QFileInfo info(path);
    row->modelName = QLatin1String(name);
    // The file stays inside the application: nothing is copied.
    row->modelPath = path;
    row->modelFileName = QLatin1String(name) + QStringLiteral(".stl");
    row->isFromCloud = false;
    row->isKorvoFile = false;
    // A sample whose file is missing still gets its row, but with no dates set here.
    if (info.exists()) {
      row->dateCreated = creationDate(info);
      row->dateModified = creationDate(info);
    }
    // The first sample, at position 0, gets 0 and the second gets 1.
    row->volume = static_cast<double>(position % 2);
    row->isModelPresent = true;
    row->isModelSupported = true;
    row->modelValidationComplete = true;
    row->supportedPrintOptions = QStringLiteral("korvo3");
    saveOrLog();
    ++position;
  }
}

// Makes the sample's picture count as not yet drawn: the picture file goes first, while the row
// still names it, and then the row's path and flag are cleared.
void VPStorageManager::replaceDefaultModel() {
  QRNLogDebug("Inside model replace");
  if (!isOpen()) return;
  for (const auto& row : select(StorePredicate::equals(QStringLiteral("modelPath"), sampleModelPath(kSampleModel)))) {
    deleteThumbnail(row->modelThumbnailPath.value_or(QString()));
    row->isThumbnailGenerated = false;
    row->modelThumbnailPath.reset();
  }
  saveContext();
}

QStringList VPStorageManager::supportedFiles() const { return StorageManagerFileTypes::supportedExtensions(); }

// ---- Login state -----------------------------------------------------------

bool VPStorageManager::isLoggedIn() const {
  // The account, when there is one, overrules the stored row. Either way a login without a user
  // name counts as not signed in, since the per-user folder and the row queries depend on the
  // name.
  if (context_.account) return context_.account->isLoggedIn() && !context_.account->userName().isEmpty();
  return printModel_ && printModel_->isLoggedIn.value_or(false) && !printModel_->username.value_or(QString()).isEmpty();
}

// With an account, being signed out gives an unset name and not an empty one. Without an account
// the stored name is returned whatever the stored login flag says, so ask isLoggedIn when the
// state itself matters.
StoreOptional<QString> VPStorageManager::currentUserName() const {
  if (context_.account) {
    return context_.account->isLoggedIn() ? StoreOptional<QString>(context_.account->userName())
                                          : StoreOptional<QString>();
  }
  return printModel_ ? printModel_->username : StoreOptional<QString>();
}

// The token is kept in the application-state row and the secret in the secret store under a fixed
// key, so a new login replaces the previous one. Without the row neither of them is stored.
void VPStorageManager::saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) {
  if (!printModel_) return;
  printModel_->authToken = token;
  // The secret never enters the store.
  if (context_.secrets) context_.secrets->storeSecret(QLatin1String(kTokenSecretKey), tokenSecret.toUtf8());
  printModel_->username = userName;
  printModel_->isLoggedIn = true;
  saveOrLog();
}

void VPStorageManager::deleteCurrentLogin() {
  // The account keeps the login the application signs with: it goes there.
  if (context_.account) context_.account->deleteCurrentLogin();
  if (context_.signer) context_.signer->clearTokens();
  if (context_.secrets) context_.secrets->removeSecret(QLatin1String(kTokenSecretKey));
  if (!printModel_) return;
  // The row's token and name become empty strings, not unset values; isLoggedIn above tests the
  // name for being empty and so treats both alike.
  printModel_->authToken = QString(QLatin1String(""));
  printModel_->username = QString(QLatin1String(""));
  printModel_->isLoggedIn = false;
  printModel_->isCloudDataSynced = false;
  saveOrLog();
}

void VPStorageManager::removeUserFolderOfSignedInUser() {
  // Without a user name the per-user folder is AS/"Users" itself, which
  // holds every user's models: it is never removed for one user.
  const QString user = currentUserName().value_or(QString());
  if (!isLoggedIn() || UserContentFolder::userFolderComponent(user).isEmpty()) return;
  deleteItemAtPath(UserContentFolder::getCurrentUserDirectory(context_.applicationSupport, user));
}

// Clears the signed-in user's rows and the cloud's from the shelf. It has to run while the login
// is still in place, because both the selection and the user's folder are worked out from the
// current user name. Uploads the service has answered keep their reference, so that uploadsKeptFor
// can find them at the next sign-in.
void VPStorageManager::deleteCurrentUserContents(bool removeFolder) {
  clearUserContents(StorePredicate::equals(QStringLiteral("username"), argument(currentUserName())) ||
                        StorePredicate::equals(QStringLiteral("isFromCloud"), true),
                    removeFolder, true);
  // The account keeps the login elsewhere: the rows are saved here.
  saveOrLog();
  emit modelsChanged();
}

// Finds what keepAsLocalModel left behind for this user at a sign-out: no owner, the user as
// creator, made here, and with the cloud reference still set. An empty name returns nothing, as it
// identifies no user.
QList<std::shared_ptr<QRNModel>> VPStorageManager::uploadsKeptFor(const QString& user) {
  QList<std::shared_ptr<QRNModel>> kept;
  if (user.isEmpty()) return kept;
  for (const auto& row : select(StorePredicate::equals(QStringLiteral("username"), QVariant()) &&
                                StorePredicate::equals(QStringLiteral("modelCreator"), user))) {
    if (row->modelReference.has_value() && !row->isFromCloud.value_or(false) &&
        row->modelOrigin == StoreOptional<int>(QRNModel::kOriginMadeHere)) {
      kept.append(row);
    }
  }
  return kept;
}

// Goes through the selected rows and deletes those that are not the only copy. An only copy is
// turned into a local model if it belongs to the current user and is left untouched otherwise. The
// folder is removed after the loop, once the files worth keeping have been moved out of it. Saving
// and the signal are left to the callers.
void VPStorageManager::clearUserContents(const StorePredicate& selection, bool removeFolder, bool keepUploads) {
  const StoreOptional<QString> user = currentUserName();
  const QString userFolder =
      isLoggedIn() ? UserContentFolder::getCurrentUserDirectory(context_.applicationSupport, user.value_or(QString()))
                   : QString();
  bool everyKeptFileMoved = true;
  for (const auto& row : select(selection)) {
    if (isOnlyCopyHere(*row)) {
      // Another owner's model is theirs to keep; the user's own goes back
      // to the shelf of nobody signed in.
      if (user.has_value() && row->username == user) {
        // The &= calls keepAsLocalModel even after an earlier move has failed; a short-circuiting
        // && with the flag first would leave the remaining rows with their old owner.
        everyKeptFileMoved &= keepAsLocalModel(row, userFolder, keepUploads);
      }
      continue;
    }
    QRNLogInfo(QStringLiteral("Deleting models=%1").arg(row->description()));
    // The pictures go before the row that names them. The model file is not touched here: one in
    // the user's folder goes when that folder is removed after the loop.
    deleteThumbnail(row->modelThumbnailPath.value_or(QString()));
    deleteThumbnail(row->frontViewThumbnailPath.value_or(QString()));
    context_.repository->deleteModel(row);
  }
  // A kept model whose file could not leave the folder keeps the folder.
  if (removeFolder && everyKeptFileMoved) removeUserFolderOfSignedInUser();
  if (removeFolder && !everyKeptFileMoved) {
    QRNLogWarn(QStringLiteral("vpstoragemanager: the user's folder stays: it holds a model made here"));
  }
}

bool VPStorageManager::isOnlyCopyHere(const QRNModel& row) {
  // A downloaded copy, or a model the cloud has listed since its upload,
  // is on the cloud; every other row with its file may be the only copy.
  const int origin = row.modelOrigin.value_or(0);
  if (origin == QRNModel::kOriginDownloaded || origin == QRNModel::kOriginMadeHereListed) return false;
  // A row whose file is gone, or that has no path, holds nothing worth keeping, so
  // clearUserContents deletes it even if it was made here.
  const QString path = row.modelPath.value_or(QString());
  return !path.isEmpty() && QFileInfo::exists(path);
}

// Turns a user's row into one of nobody's, first moving its file to the public folder if it lies
// in the user's. The result is false when a needed move failed. The row is made local even then,
// still pointing at the old place, and the caller must therefore leave the folder standing.
bool VPStorageManager::keepAsLocalModel(const std::shared_ptr<QRNModel>& row, const QString& userFolder,
                                        bool keepUpload) {
  bool moved = true;
  const QString path = row->modelPath.value_or(QString());
  const QString home = QFileInfo(userFolder).absoluteFilePath();
  const QString where = QFileInfo(path).absolutePath();
  // The slash in the comparison keeps a neighbour with a longer name apart: "Users/ab" starts with
  // "Users/a" but not with "Users/a/".
  if (!userFolder.isEmpty() && (where == home || where.startsWith(home + QLatin1Char('/')))) {
    const QString folder = UserContentFolder::publicModelsDirectory(context_.applicationSupport);
    QDir().mkpath(folder);
    // The name the user gave, not the cloud reference's, as one file name.
    const QFileInfo name(row->modelFileName.value_or(QFileInfo(path).fileName()));
    // completeBaseName cuts at the last dot: "bracket.v2.stl" gives the stem "bracket.v2" and the
    // suffix "stl". The cleaning turns separators into underscores and leaves a name of dots
    // empty, which the fallback below covers.
    QString stem = UserContentFolder::userFolderComponent(name.completeBaseName());
    if (stem.isEmpty()) stem = QStringLiteral("Model");
    const std::optional<QString> target = unusedFilePath(folder + QLatin1Char('/') + stem, name.suffix());
    moved = target && QFile::rename(path, *target);
    if (moved) {
      // The row takes the new path after the rename has succeeded, so a failed move leaves it
      // naming the file where it still is.
      row->modelPath = *target;
      row->modelFileName = QFileInfo(*target).fileName();
    } else {
      QRNLogWarn(QStringLiteral("vpstoragemanager: \"%1\" stays at \"%2\"").arg(row->description(), path));
    }
  }
  QRNLogInfo(QStringLiteral("vpstoragemanager: \"%1\" is kept as a local model").arg(row->description()));
  // The service answered its upload: it is that creation of the user's
  // (its creator) when they sign in again, neither sent nor fetched again.
  const bool answered = row->modelOrigin == StoreOptional<int>(QRNModel::kOriginMadeHere) &&
                        row->modelReference.has_value() && row->modelCreator == row->username;
  // The owner is cleared after "answered" has been worked out, since that test compares the
  // creator with the owner. The creator itself stays in the row, and uploadsKeptFor searches by
  // it.
  row->username.reset();
  row->isFromCloud = false;
  // The reference survives in one case, an answered upload at a sign-out. With keepUpload false it
  // goes as well, because it would name a creation in a cloud no longer used.
  if (!keepUpload || !answered) row->modelReference.reset();
  row->modelFileReference.reset();
  row->modelOrigin = QRNModel::kOriginMadeHere;
  // A local model has nothing on the cloud to delete.
  row->cloudDeletionAsked = false;
  return moved;
}

// Clears the shelf when the application moves to another cloud environment. Unlike
// deleteCurrentUserContents it takes rows of other owners into the selection, drops the references
// of kept uploads and ends the login itself.
void VPStorageManager::deleteUserDataifLoggedIn() {
  // The copies of what the old environment's cloud holds go; a model whose
  // only copy is here stays, as after a sign-out.
  clearUserContents(StorePredicate::notEquals(QStringLiteral("username"), QVariant()) ||
                        StorePredicate::equals(QStringLiteral("isFromCloud"), true) ||
                        StorePredicate::notEquals(QStringLiteral("username"), QString(QLatin1String(""))),
                    true, false);
  // The creations that models kept at earlier sign-outs were uploaded as
  // belong to the old environment's cloud.
  for (const auto& row : select(StorePredicate::equals(QStringLiteral("username"), QVariant()) &&
                                StorePredicate::notEquals(QStringLiteral("modelReference"), QVariant()))) {
    if (!row->isFromCloud.value_or(false)) row->modelReference.reset();
  }
  // The login flag is the account's when there is one (the row's stays
  // unset then): a signed-in user keeps the cookies.
  const bool loggedIn =
      context_.account ? context_.account->isLoggedIn() : printModel_ && printModel_->isLoggedIn.value_or(false);
  if (!loggedIn && context_.cookies) context_.cookies->removeAllCookiesOnLogout();
  // The login goes last: clearUserContents above needs the user name to find the rows and the
  // folder, and the cookie test needs the login flag. With an application-state row, the save
  // inside this call also writes the row changes made above.
  deleteCurrentLogin();
  emit modelsChanged();
}

// ---- Setters of the application-state row ----------------------------------

void VPStorageManager::skipEnabled(bool skip) { setAndSave(&VelmoraPrintModel::skipLoginPage, skip); }

void VPStorageManager::mobileSyncEnabled(bool enabled) { setAndSave(&VelmoraPrintModel::syncOnMobileData, enabled); }

// The flag is stored inverted: switching the sync on writes false to isCloudDataSynced, the value
// deleteCurrentLogin leaves there too.
void VPStorageManager::syncCloudDataEnabled(bool enabled) {
  if (!printModel_ || !isOpen()) {
    QRNLogError("vpstoragemanager: no persistentstorecoordinator to save");
    return;
  }
  setAndSave(&VelmoraPrintModel::isCloudDataSynced, !enabled);
}

// The row holds a double, and widening keeps the float's rounding: 0.07f is stored as about
// 0.0700000003, so a comparison with the double 0.07 fails.
void VPStorageManager::changeLayersValueTo(float layers) {
  setAndSave(&VelmoraPrintModel::layers, static_cast<double>(layers));
}

void VPStorageManager::changeLayerType(int layerType) { setAndSave(&VelmoraPrintModel::layerType, layerType); }

// Type 1 stores 0.07 and type 0 stores 0.1925; another type leaves the thickness as it is. The
// layer type is not changed here, so a caller that switches it has to call changeLayerType too.
void VPStorageManager::changeLayerValueForType(int layerType) {
  if (!printModel_) return;
  if (layerType == 1) printModel_->layers = static_cast<double>(kFineLayer);
  if (layerType == 0) printModel_->layers = static_cast<double>(kStandardLayerStored);
  saveOrLog();
}

void VPStorageManager::changeDensityValueTo(int density) { setAndSave(&VelmoraPrintModel::density, density); }

void VPStorageManager::changeRaftsValueTo(int rafts) { setAndSave(&VelmoraPrintModel::rafts, rafts); }

void VPStorageManager::changeSupportsValueTo(int supports) { setAndSave(&VelmoraPrintModel::supports, supports); }

void VPStorageManager::changeUnitsValueTo(int units) { setAndSave(&VelmoraPrintModel::units, units); }

// An unset value reads as 0, which layersStringForUnit shows as millimetres; the first launch
// stores the same 0.
int VPStorageManager::units() const { return printModel_ ? printModel_->units.value_or(0) : 0; }

// This sets printPatternsValues, a different field from the one changePatternsValueTo sets.
void VPStorageManager::changePrintPatternValueTo(int value) {
  setAndSave(&VelmoraPrintModel::printPatternsValues, value);
}

void VPStorageManager::changePatternsValueTo(int patterns) { setAndSave(&VelmoraPrintModel::patterns, patterns); }

// ---- Shelf rows ------------------------------------------------------------

std::shared_ptr<QRNModel> VPStorageManager::insertModel() {
  // Null without an open store; storeModelsToDatabase and addDownloadedFileToShelf stop their work
  // on it.
  return isOpen() ? context_.repository->insertModel() : nullptr;
}

bool VPStorageManager::containsModel(const std::shared_ptr<QRNModel>& row) const {
  return isOpen() && context_.repository->containsModel(row);
}

// A failed fetch is logged and then looks like an empty result, so an empty list from here does
// not prove that no such row exists. Where the difference matters, fetchModels returns none and a
// reason instead.
QList<std::shared_ptr<QRNModel>> VPStorageManager::select(const StorePredicate& predicate) {
  if (!isOpen()) return {};
  QString reason;
  StoreFetch fetch;
  fetch.predicate = predicate;
  const auto rows = context_.repository->fetchModels(fetch, &reason);
  if (!rows) {
    QRNLogError(QStringLiteral("vpstoragemanager: fetch error \"%1\"").arg(reason));
    return {};
  }
  return *rows;
}

// A missing reference ends the search here; as a null argument it would ask for rows that have no
// reference at all, such as local models. If several rows match, the first one fetched is
// returned.
std::shared_ptr<QRNModel> VPStorageManager::fetchModeliFPresentWithReference(const std::optional<QString>& reference) {
  if (!reference) return nullptr;
  const auto rows = select(StorePredicate::equals(QStringLiteral("modelReference"), *reference) &&
                           StorePredicate::equals(QStringLiteral("username"), argument(currentUserName())));
  return rows.isEmpty() ? nullptr : rows.constFirst();
}

// Brings the cloud's list into the store: a creation whose reference the user already has updates
// that row, and another gets a new row marked as downloaded. Rows missing from the list are not
// touched; deleteModelsIfNotPresentInArray deals with those.
void VPStorageManager::storeModelsToDatabase(const QList<QRNParsedModel>& models) {
  // The user's rows by reference, read once: a list of hundreds of
  // creations costs one query and one save, not one of each per creation.
  QHash<QString, std::shared_ptr<QRNModel>> byReference;
  for (const auto& row : select(StorePredicate::equals(QStringLiteral("username"), argument(currentUserName())))) {
    if (row->modelReference.has_value() && !byReference.contains(*row->modelReference)) {
      byReference.insert(*row->modelReference, row);
    }
  }
  bool inserted = false;
  for (const QRNParsedModel& parsed : models) {
    // A creation without a reference cannot be matched to a row, so it is inserted as new.
    const auto found = parsed.modelReference.has_value() ? byReference.value(*parsed.modelReference) : nullptr;
    if (found) {
      parsed.updateQRNModel(*found);
      found->modelValidationComplete = parsed.modelValidationComplete;
      found->supportedPrintOptions = parsed.supportedPrintOptions;
      // A model sent from here is now on the cloud's list.
      if (found->modelOrigin == StoreOptional<int>(QRNModel::kOriginMadeHere)) {
        // From here on the cloud is known to hold the model: isOnlyCopyHere no longer protects it
        // at a sign-out, and deleteModelsIfNotPresentInArray will notice if it later leaves the
        // list.
        found->modelOrigin = QRNModel::kOriginMadeHereListed;
      }
      continue;  // the sync saves later
    }
    auto row = insertModel();
    if (!row) break;
    parsed.copyContentToQRNModel(*row);
    row->username = currentUserName();
    row->isFromCloud = true;
    row->modelOrigin = QRNModel::kOriginDownloaded;
    // The new row joins the index at once, so a creation that the list names twice updates this
    // row the second time instead of getting another.
    if (parsed.modelReference.has_value()) byReference.insert(*parsed.modelReference, row);
    inserted = true;
  }
  if (inserted) saveOrLog();
  emit modelsChanged();
}

// Compares the rows with the cloud's list and treats what is missing from it by origin. Downloaded
// copies are deleted with their files, and the user's own listed models go back to being local.
// Those local ones are returned, so the caller learns which models the cloud no longer holds.
QList<std::shared_ptr<QRNModel>> VPStorageManager::deleteModelsIfNotPresentInArray(
    const QList<QRNParsedModel>& models) {
  QList<std::shared_ptr<QRNModel>> returned;
  // An empty list changes nothing; otherwise each row would count as missing and the downloaded
  // copies would be deleted.
  if (models.isEmpty()) return returned;
  QVariantList references;
  for (const QRNParsedModel& parsed : models) references.append(argument(parsed.modelReference));
  const StoreOptional<QString> user = currentUserName();
  // The negation takes in more than the user's missing models: rows of other owners can match too,
  // whatever their reference. The loop therefore checks origin and owner before it turns a row
  // back into a local model.
  const auto rows = select(!(StorePredicate::in(QStringLiteral("modelReference"), references) &&
                             StorePredicate::equals(QStringLiteral("username"), argument(user))));
  for (const auto& row : rows) {
    const int origin = row->modelOrigin.value_or(0);
    const bool ownRow = user.has_value() && row->username == user;
    if (origin == QRNModel::kOriginDownloaded) {
      deleteModelWithFiles(row);
      continue;
    }
    // The user asked the cloud to delete it: it never becomes a local model
    // to be sent back; the mark's own settling decides.
    if (row->cloudDeletionAsked) continue;
    // The cloud's copy of the user's own model is gone; this one is the
    // only copy left.
    if (origin == QRNModel::kOriginMadeHereListed && ownRow && row->modelReference.has_value()) {
      QRNLogInfo(QStringLiteral("vpstoragemanager: \"%1\" is no longer in the cloud and stays as a local model")
                     .arg(row->description()));
      // With the reference gone and the origin back at made here, isOnlyCopyHere protects the
      // model again for as long as its file exists.
      row->modelReference.reset();
      row->modelFileReference.reset();
      row->isFromCloud = false;
      row->modelOrigin = QRNModel::kOriginMadeHere;
      returned.append(row);
    }
  }
  save(nullptr);
  emit modelsChanged();
  return returned;
}

QList<std::shared_ptr<QRNModel>> VPStorageManager::fetchModelsWithReference(const QString& reference) {
  return select(StorePredicate::equals(QStringLiteral("modelReference"), reference) &&
                StorePredicate::equals(QStringLiteral("username"), argument(currentUserName())));
}

QList<std::shared_ptr<QRNModel>> VPStorageManager::retrieveModelsFromDatabase() { return select(StorePredicate()); }

QList<std::shared_ptr<QRNModel>> VPStorageManager::fetchRowsOfUserOrCloud() {
  return select(StorePredicate::equals(QStringLiteral("username"), argument(currentUserName())) ||
                StorePredicate::equals(QStringLiteral("isFromCloud"), true));
}

// The comparison is exact, including case, and a row without a name matches an empty one. Rows of
// nobody that are not from the cloud are left out while a user is signed in.
bool VPStorageManager::hasModelNamed(const QString& name) {
  for (const auto& row : fetchRowsOfUserOrCloud()) {
    if (row && row->modelName.value_or(QString()) == name) return true;
  }
  return false;
}

// Lists the shelf by joining up to three conditions: the owner, the searched text and the kind of
// file. None is returned when the store is closed, the sort key is unknown or the fetch fails; an
// empty list means that nothing matched.
std::optional<QList<std::shared_ptr<QRNModel>>> VPStorageManager::fetchModels(const std::optional<QString>& searchText,
                                                                              int sortBy, bool ascending,
                                                                              int filterType, QString* error) {
  if (!isOpen()) {
    if (error) *error = storageTr("The store is not open.");
    return std::nullopt;
  }
  // With neither kind of file chosen nothing can match, so the answer is an empty list and not an
  // error.
  if (filterType == 0) return QList<std::shared_ptr<QRNModel>>();

  const StoreOptional<QString> user = currentUserName();
  QRNLogInfo(QStringLiteral("vpstoragemanager: listing the shelf of user \"%1\"").arg(user.value_or(QString())));
  StorePredicate predicate = ownedByOrNobody(user);
  if (searchText && !searchText->trimmed().isEmpty()) {
    // The text as typed: blanks inside it are part of what is searched.
    predicate = predicate && StorePredicate::contains(QStringLiteral("modelName"), *searchText);
  }
  // With both kinds chosen no condition on the ending is added, so a row whose path has another
  // ending, or none, is listed as well.
  if (filterType != (kFilterModelFiles | kFilterPrintFiles)) {
    QStringList endings;
    if (filterType & kFilterModelFiles) {
      endings = {QStringLiteral(".cad"), QStringLiteral(".stl"), QStringLiteral(".3mf"), QStringLiteral(".creation"),
                 QStringLiteral(".3dm"), QStringLiteral(".obj"), QStringLiteral(".3ds"), QStringLiteral(".ply")};
    } else if (filterType & kFilterPrintFiles) {
      endings = {QStringLiteral(".zpb"), QStringLiteral(".korvo3")};
    }
    if (!endings.isEmpty()) {
      // The first ending starts the chain and the loop adds the others with "or": for print files
      // the path must end in .zpb or .korvo3. The finished chain is then joined to the owner and
      // search conditions as one term.
      StorePredicate kind = StorePredicate::endsWith(QStringLiteral("modelPath"), endings.takeFirst());
      for (const QString& ending : endings)
        kind = kind || StorePredicate::endsWith(QStringLiteral("modelPath"), ending);
      predicate = predicate && kind;
    }
  }
  StoreFetch fetch;
  fetch.predicate = predicate;
  switch (sortBy) {
    case kSortByName:
      fetch.sort = {{QStringLiteral("modelName"), ascending, true}};
      break;
    case kSortByDate:
      fetch.sort = {{QStringLiteral("dateCreated"), ascending, false}};
      break;
    case kSortByVolume:
      fetch.sort = {{QStringLiteral("geometryVolume"), ascending, false}};
      break;
    default:
      // An unknown key is refused before anything is fetched, so a caller does not get an unsorted
      // list by mistake.
      if (error) *error = storageTr("The shelf cannot be sorted by key %1.").arg(sortBy);
      return std::nullopt;
  }
  return context_.repository->fetchModels(fetch, error);
}

// Removes the rows and leaves their files on disk; deleteModelWithFiles is the one that takes the
// files too. One save and one signal serve the whole list.
void VPStorageManager::deleteSelectedModels(const QList<std::shared_ptr<QRNModel>>& rows) {
  if (!isOpen()) return;
  for (const auto& row : rows) context_.repository->deleteModel(row);
  saveContext();
}

void VPStorageManager::deleteModel(const std::shared_ptr<QRNModel>& row) {
  if (!isOpen() || !row) return;
  context_.repository->deleteModel(row);
  saveContext();
}

// The paths are read from the row, so the files go before it does. Nothing is saved or signalled
// here: callers working through many rows do that once at the end.
void VPStorageManager::deleteModelWithFiles(const std::shared_ptr<QRNModel>& row) {
  if (!isOpen() || !row) return;
  deleteModelPath(row->modelPath.value_or(QString()));
  deleteThumbnail(row->modelThumbnailPath.value_or(QString()));
  deleteThumbnail(row->frontViewThumbnailPath.value_or(QString()));
  context_.repository->deleteModel(row);
}

// Called before the request goes out. The deletion is given the next number of a running count,
// which settleCloudDeletions uses to tell lists asked for earlier from later ones. It is recorded
// as under way even if the row is no longer in the store, and cloudDeletionEnded takes that record
// away again.
void VPStorageManager::cloudDeletionStarting(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  cloudDeletionsUnderWay_.append(row);
  cloudDeletionSent_.insert(row->objectID, ++cloudMoment_);
  if (!containsModel(row)) return;
  row->cloudDeletionAsked = true;
  // A power cut after the request left must not take the mark with it.
  saveModel(row, ShelfRepository::Durability::Durable);
}

// Each cloudDeletionStarting needs this call at its end, or settleCloudDeletions goes on treating
// the deletion as under way. After a failure the mark stays on the row, since a lost answer does
// not tell whether the cloud deleted the model; a later list decides.
void VPStorageManager::cloudDeletionEnded(const std::shared_ptr<QRNModel>& row, bool success) {
  if (!row) return;
  cloudDeletionsUnderWay_.removeOne(row);
  // While the request was out the mark may have been cleared or the row removed, so both are
  // checked again before any file is deleted.
  if (!success || !row->cloudDeletionAsked || !containsModel(row)) return;
  QRNLogInfo(QStringLiteral("vpstoragemanager: \"%1\" was deleted from the cloud").arg(row->description()));
  deleteModelWithFiles(row);
  saveContext();
}

// Decides from a list of the cloud's creations what became of the deletions the user asked for. A
// model still listed loses its mark, and one missing from a complete list is deleted here too. The
// "asked" number says when the list was requested. Saving and the signal are left to the caller.
void VPStorageManager::settleCloudDeletions(const QList<QRNParsedModel>& list, quint64 asked, bool complete) {
  const StoreOptional<QString> user = currentUserName();
  if (!user.has_value()) return;
  QSet<QString> named;
  for (const QRNParsedModel& creation : list) {
    if (creation.modelReference.has_value()) named.insert(*creation.modelReference);
  }
  for (const auto& row : select(StorePredicate::equals(QStringLiteral("cloudDeletionAsked"), true) &&
                                StorePredicate::equals(QStringLiteral("username"), argument(user)))) {
    // Asked for before the deletion went: it cannot tell.
    if (cloudDeletionSent_.value(row->objectID, 0) >= asked) continue;
    // A list that is not complete can show that a model is still there but not that it is gone, so
    // a missing reference counts just when "complete" is set. A marked row without a reference is
    // treated as not listed.
    if (row->modelReference.has_value() && named.contains(*row->modelReference)) {
      // Still on the cloud and no deletion of it under way: the one asked
      // for did not take place.
      if (!cloudDeletionsUnderWay_.contains(row)) row->cloudDeletionAsked = false;
    } else if (complete) {
      // The deletion took place, its answer lost or not: the model goes as
      // it would have with the answer.
      QRNLogInfo(
          QStringLiteral("vpstoragemanager: \"%1\" is no longer in the cloud, as asked").arg(row->description()));
      deleteModelWithFiles(row);
    }
  }
}

// Makes a row for a file that stays where it is: the path is stored as given and nothing is
// copied. The name, dates and kind are all taken from the file's own details.
std::shared_ptr<QRNModel> VPStorageManager::addDownloadedFileToShelf(const QString& path) {
  auto row = insertModel();
  if (!row) return nullptr;
  const QFileInfo info(path);
  const QString last = info.fileName();
  // The shown name ends at the first dot: "gear%20v1.2.stl" becomes "gear%20v1" and then "gear
  // v1". The file name is stored in full, as the check for supported kinds needs its ending.
  QString name = last.section(QLatin1Char('.'), 0, 0);
  name.replace(QStringLiteral("%20"), QStringLiteral(" "));
  row->modelName = name;
  row->modelPath = path;
  row->modelFileName = last;
  row->isModelPresent = true;
  // isModelSupported reads the row's file name, which therefore has to be set before this line.
  row->isModelSupported = isModelSupported(*row);
  row->isFromCloud = false;
  // This is the owner of the file in the file system, not the signed-in user.
  row->modelCreator = info.owner();
  row->dateCreated = creationDate(info);
  row->dateModified = creationDate(info);
  if (last.contains(QLatin1String(".zpb")) || last.contains(QLatin1String(".korvo3"))) {
    row->isKorvoFile = true;
    // A print file's row takes a copy of the current print settings, so changing them later leaves
    // this row as it is.
    if (printModel_) {
      row->modelLayerThickness = printModel_->layers;
      row->modelDensity = printModel_->density;
      row->modelRafts = printModel_->rafts;
      row->modelSupports = printModel_->supports;
    }
    row->fileType = 1;
  } else {
    row->isKorvoFile = false;
  }
  save(nullptr);
  emit modelsChanged();
  return row;
}

// ---- Folders and files -----------------------------------------------------

QString VPStorageManager::getCurrentUserDirectory() {
  // The folder is created if needed, so a caller can copy into it straight away. Without a user
  // name it is the Users folder itself.
  const QString folder =
      UserContentFolder::getCurrentUserDirectory(context_.applicationSupport, currentUserName().value_or(QString()));
  QDir().mkpath(folder);
  QRNLogInfo(QStringLiteral("vpstoragemanager: user content path is \"%1\"").arg(folder));
  return folder;
}

// The check that the deletions of files and folders in this class go through: a path that fails it
// is left on disk. The application's own folder fails too, because the folder holding it lies
// outside.
bool VPStorageManager::isInsideApplicationFolder(const QString& path) const {
  if (path.isEmpty() || context_.applicationSupport.isEmpty()) return false;
  const QFileInfo entry(path);
  const QString name = entry.fileName();
  // A path that ends in a slash has an empty file name, and "." or ".." names a folder by way of
  // another one; the folder tested below would then not be the one holding the entry.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // The folder that holds the entry, with every link resolved, must lie in
  // the application's folder; the entry itself (a link too) is what goes.
  const QString folder = QFileInfo(entry.absolutePath()).canonicalFilePath();
  const QString root = QFileInfo(context_.applicationSupport).canonicalFilePath();
  // canonicalFilePath is empty for a folder that does not exist, and two empty strings would
  // compare as equal, so this has to come before the comparison.
  if (folder.isEmpty() || root.isEmpty()) return false;
  return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

// Callers may pass an empty path for a row without a picture; the check refuses it and nothing
// happens.
void VPStorageManager::deleteThumbnail(const QString& path) {
  if (isInsideApplicationFolder(path)) QFile::remove(path);
}

// A model listed from elsewhere on the disk keeps its file when its row is deleted, as its path
// fails the folder check.
void VPStorageManager::deleteModelPath(const QString& path) {
  if (QFileInfo::exists(path) && isInsideApplicationFolder(path)) QFile::remove(path);
}

// The result is the reason for a failure, so none means that the item was removed.
std::optional<QString> VPStorageManager::deleteItemAtPath(const QString& path) {
  if (!isInsideApplicationFolder(path)) {
    return storageTr("\"%1\" is not inside the application's folder and is not removed.").arg(path);
  }
  const QFileInfo info(path);
  // exists follows a link to its target and is false for a link whose target is gone; the second
  // test lets such a link be removed too.
  if (!info.exists() && !info.isSymLink()) return storageTr("\"%1\" does not exist.").arg(path);
  // A link to a folder is removed as a link: going into it recursively would delete contents that
  // may lie outside the application's folder.
  const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
  if (!removed) return storageTr("\"%1\" could not be removed.").arg(path);
  return std::nullopt;
}

// ---- File kinds and units --------------------------------------------------

bool VPStorageManager::isModelSupported(const QRNModel& row) const {
  return isModelSupportedWithFileName(row.modelFileName.value_or(QString()));
}

bool VPStorageManager::isModelSupportedWithFileName(const QString& fileName) {
  return StorageManagerFileTypes::isModelSupportedWithFileName(fileName);
}

bool VPStorageManager::isZPBModelWithFileName(const QString& fileName) {
  return StorageManagerFileTypes::isZPBModelWithFileName(fileName);
}

QString VPStorageManager::getUnits(bool inches) { return inches ? QStringLiteral("in") : QStringLiteral("mm"); }

// The product is worked out as a double and rounded to a float once. The factor is itself rounded,
// so 25.4 mm gives about 1.0000005 and not exactly 1; do not compare converted values for
// equality.
float VPStorageManager::convertToInches(float millimetres) {
  return static_cast<float>(static_cast<double>(millimetres) * kInchesPerMillimetre);
}

// Type 0 reads "0.200 mm" or "0.008 in", and type 1 reads "0.070 mm" or "0.003 in". The text uses
// the label value 0.2 and not the stored 0.1925, so it cannot be read back as the setting. An
// unknown type or unit gives an empty text.
QString VPStorageManager::layersStringForUnit(int unit, int layerType) {
  if (layerType != 0 && layerType != 1) return QString();
  const float thickness = layerType == 1 ? kFineLayer : kStandardLayerLabel;
  if (unit == 0) return QString::asprintf("%.03f %s", static_cast<double>(thickness), "mm");
  if (unit == 1) return QString::asprintf("%.03f %s", static_cast<double>(convertToInches(thickness)), "in");
  return QString();
}
