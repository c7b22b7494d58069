/*
 * Holds the application's SQLite store and three object contexts, one per entity, that share its
 * single connection. open() must succeed first; until then the other methods answer without
 * touching the database. Saving flushes changed objects from the contexts into the pending
 * transaction and then commits it. A failed flush, commit or fetch rolls that transaction back and
 * tells all three contexts, since it may hold writes from any of them.
 */
#include "app/adapters/store/SqliteApplicationStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/adapters/store/VelmoraPrintSchema.h"
#include "app/logging/QRNLogging.h"

namespace {
// The English text is the lookup key and also the result when no translation exists. Placeholders
// such as %1 are filled after the lookup, so a translation can move them.
QString storeText(const char* text) { return QCoreApplication::translate("AppDelegate", text); }
}  // namespace

SqliteApplicationStore::SqliteApplicationStore(QString supportFolder) : supportFolder_(std::move(supportFolder)) {}

// packageUpdates_ is declared after store_, so reverse member destruction ends it before the store
// as well.
SqliteApplicationStore::~SqliteApplicationStore() {
  // The contexts refer to the store: they go first.
  models_.reset();
  printModels_.reset();
}

// Everything is built in locals and moved into the members only after all loads succeed. A failed
// call therefore leaves store_ null, and open() can be called again.
bool SqliteApplicationStore::open(AppError* error) {
  if (error) *error = AppError();
  if (store_) return true;
  movedAside_.clear();
  const QString& folder = supportFolder_;
  const QFileInfo info(folder);
  // Checked before mkpath, so that a file in the folder's place gets its own error code.
  if (info.exists() && !info.isDir()) {
    if (error) {
      error->domain = QLatin1String(kErrorDomain);
      error->code = kErrorFileInPlaceOfFolder;
      error->description = storeText("Expected a folder to store application data, found a file (%1).").arg(folder);
    }
    return false;
  }
  if (!info.exists() && !QDir().mkpath(folder)) {
    if (error) {
      error->domain = QLatin1String(kErrorDomain);
      error->code = kErrorStoreNotInitialized;
      error->description = storeText("Failed to initialize the store");
      error->failureReason = storeText("The folder %1 cannot be created.").arg(folder);
    }
    return false;
  }

  const QString path = storePath();
  auto store = std::make_unique<ObjectStore>(path, VelmoraPrintSchema::migrations());
  QString message;
  ObjectStore::OpenStatus status = store->open(&message);
  // Only an unusable store is moved aside. With Failed the file may be intact, so it stays where
  // it is and the error is reported.
  if (status == ObjectStore::OpenStatus::Unusable) {
    QRNLogWarn(QStringLiteral("persistentStoreCoordinator: could not open store: %1").arg(message));
    // The old contents stay on disk under a dated name: nothing is deleted.
    QString moveMessage;
    const QString aside = ObjectStore::moveAside(path, &moveMessage);
    if (aside.isEmpty()) {
      QRNLogWarn(QStringLiteral("persistentStoreCoordinator: could not move the store aside: %1").arg(moveMessage));
      // The status stays Unusable here, so the failed move becomes the reason given to the caller
      // below.
      message = moveMessage;
    } else {
      QRNLogWarn(QStringLiteral("persistentStoreCoordinator: unusable store kept as %1").arg(aside));
      movedAside_ = aside;
      // The path is free now, so this second open creates a new file. It is tried once: another
      // failure ends in the error below.
      status = store->open(&message);
    }
  }
  auto models = std::make_unique<ObjectContext<QRNModel>>(*store, VelmoraPrintSchema::modelEntity());
  auto printModels = std::make_unique<ObjectContext<VelmoraPrintModel>>(*store, VelmoraPrintSchema::printModelEntity());
  auto packageUpdates =
      std::make_unique<ObjectContext<PackageUpdateModel>>(*store, VelmoraPrintSchema::packageUpdateEntity());
  // Loading needs an open connection, so the status is tested first. The chain stops at the first
  // failed load, which keeps that load's message.
  if (status == ObjectStore::OpenStatus::Opened &&
      (!models->load(&message) || !printModels->load(&message) || !packageUpdates->load(&message))) {
    status = ObjectStore::OpenStatus::Failed;
  }
  if (status != ObjectStore::OpenStatus::Opened) {
    if (error) {
      error->domain = QLatin1String(kErrorDomain);
      error->code = kErrorStoreNotInitialized;
      error->description = storeText("Failed to initialize the store");
      error->failureReason = storeText("There was an error building up the data file.") + QLatin1Char(' ') + message;
    }
    return false;
  }
  // Moving the unique_ptr does not move the ObjectStore itself, so the contexts built on *store
  // stay valid.
  store_ = std::move(store);
  models_ = std::move(models);
  printModels_ = std::move(printModels);
  packageUpdates_ = std::move(packageUpdates);
  return true;
}

QString SqliteApplicationStore::storePath() const {
  return supportFolder_ + QLatin1Char('/') + QLatin1String(VelmoraPrintSchema::kStoreFileName);
}

// Asks the contexts rather than the store, whose own flag only tells whether a transaction is
// open. The contexts are set together with store_, so its null check covers them.
bool SqliteApplicationStore::hasChanges() const {
  return store_ && (models_->hasChanges() || printModels_->hasChanges() || packageUpdates_->hasChanges());
}

bool SqliteApplicationStore::save(QString* reason) {
  // Before the store was opened there is nothing to save. One pass over the
  // rows finds and writes the changes; with none, no transaction opens and
  // nothing is committed.
  if (!store_) return true;
  return commitOrRollBack(models_->flush(reason) && printModels_->flush(reason) && packageUpdates_->flush(reason),
                          reason);
}

// Flushes one row only, but the commit takes in whatever else the shared transaction already
// holds.
bool SqliteApplicationStore::saveModel(const std::shared_ptr<QRNModel>& row, QString* reason, Durability durability) {
  if (!store_) return true;
  return commitOrRollBack(models_->flush(row, reason), reason, durability);
}

// A failed flush skips the commit and goes straight to the rollback. After a commit all three
// contexts are told, whichever of them was flushed.
bool SqliteApplicationStore::commitOrRollBack(bool flushed, QString* reason, Durability durability) {
  const auto commit = durability == Durability::Durable ? ObjectStore::Commit::Durable : ObjectStore::Commit::Normal;
  if (flushed && store_->save(reason, commit)) {
    models_->committed();
    printModels_->committed();
    packageUpdates_->committed();
    return true;
  }
  // Nothing of this try stays in the file; the objects keep their changes
  // and the next save writes them again.
  rolledBack();
  return false;
}

// Needs an open store, as nothing is checked for null here.
void SqliteApplicationStore::rolledBack() {
  store_->rollback();
  models_->rolledBack();
  printModels_->rolledBack();
  packageUpdates_->rolledBack();
}

std::shared_ptr<QRNModel> SqliteApplicationStore::insertModel() { return models_ ? models_->insert() : nullptr; }

void SqliteApplicationStore::deleteModel(const std::shared_ptr<QRNModel>& row) {
  if (models_) models_->remove(row);
}

bool SqliteApplicationStore::containsModel(const std::shared_ptr<QRNModel>& row) const {
  return models_ && models_->contains(row);
}

// nullopt means the fetch failed or the store is not open; a fetch that matches nothing is not an
// error.
std::optional<QList<std::shared_ptr<QRNModel>>> SqliteApplicationStore::fetchModels(const StoreFetch& fetch,
                                                                                    QString* error) {
  if (!models_) {
    if (error) *error = storeText("The store is not open.");
    return std::nullopt;
  }
  auto rows = models_->fetch(fetch, error);
  if (!rows) {
    // Writes made for this fetch are dropped with it; the objects keep them.
    rolledBack();
  }
  return rows;
}

std::shared_ptr<VelmoraPrintModel> SqliteApplicationStore::insertPrintModel() {
  return printModels_ ? printModels_->insert() : nullptr;
}

std::optional<QList<std::shared_ptr<VelmoraPrintModel>>> SqliteApplicationStore::fetchPrintModels(QString* error) {
  if (!printModels_) {
    if (error) *error = storeText("The store is not open.");
    return std::nullopt;
  }
  auto rows = printModels_->fetch(StoreFetch{}, error);
  // The rollback reaches past this entity: pending writes of the other two contexts go too.
  if (!rows) rolledBack();
  return rows;
}

std::shared_ptr<PackageUpdateModel> SqliteApplicationStore::insertPackageUpdateModel() {
  return packageUpdates_ ? packageUpdates_->insert() : nullptr;
}

void SqliteApplicationStore::deletePackageUpdateModel(const std::shared_ptr<PackageUpdateModel>& row) {
  if (packageUpdates_) packageUpdates_->remove(row);
}

std::optional<QList<std::shared_ptr<PackageUpdateModel>>> SqliteApplicationStore::fetchPackageUpdateModels(
    QString* error) {
  if (!packageUpdates_) {
    if (error) *error = storeText("The store is not open.");
    return std::nullopt;
  }
  auto rows = packageUpdates_->fetch(StoreFetch{}, error);
  if (!rows) rolledBack();
  return rows;
}
