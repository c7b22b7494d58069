#include "app/adapters/store/SqliteApplicationStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/adapters/store/VelmoraPrintSchema.h"
#include "app/Source/Common/Logging/QRNLogging.h"

namespace {
QString storeText(const char* text) { return QCoreApplication::translate("AppDelegate", text); }
}  // namespace

SqliteApplicationStore::SqliteApplicationStore(QString supportFolder) : supportFolder_(std::move(supportFolder)) {}

SqliteApplicationStore::~SqliteApplicationStore() = default;

bool SqliteApplicationStore::open(AppError* error) {
  if (error) *error = AppError();
  if (store_) return true;
  const QString& folder = supportFolder_;
  const QFileInfo info(folder);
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

  const QString path = folder + QLatin1Char('/') + QLatin1String(VelmoraPrintSchema::kStoreFileName);
  auto store = std::make_unique<QRNObjectStore>(path, VelmoraPrintSchema::migrations());
  QString message;
  QRNObjectStore::OpenStatus status = store->open(&message);
  if (status == QRNObjectStore::OpenStatus::Unusable) {
    QRNLogWarn(QStringLiteral("persistentStoreCoordinator: could not open store: %1").arg(message));
    // The old contents stay on disk under a dated name: nothing is deleted.
    QString moveMessage;
    const QString aside = QRNObjectStore::moveAside(path, &moveMessage);
    if (aside.isEmpty()) {
      QRNLogWarn(QStringLiteral("Could not delete persistent store: %1").arg(moveMessage));
      message = moveMessage;
    } else {
      QRNLogWarn(QStringLiteral("persistentStoreCoordinator: unusable store kept as %1").arg(aside));
      status = store->open(&message);
    }
  }
  if (status != QRNObjectStore::OpenStatus::Opened) {
    if (error) {
      error->domain = QLatin1String(kErrorDomain);
      error->code = kErrorStoreNotInitialized;
      error->description = storeText("Failed to initialize the store");
      error->failureReason = storeText("There was an error building up the data file.") + QLatin1Char(' ') + message;
    }
    return false;
  }
  store_ = std::move(store);
  return true;
}

bool SqliteApplicationStore::save(QString* reason) {
  // Before the store was opened there is nothing to save.
  if (!store_ || !store_->hasChanges()) return true;
  return store_->save(reason);
}

void SqliteApplicationStore::replaceDefaultModel() {
  // The shelf's rows are not kept in the store yet: no sample thumbnail to
  // clear.
  QRNLogDebug("Inside model replace");
}
