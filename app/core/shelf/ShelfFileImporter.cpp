#include "app/core/shelf/ShelfFileImporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/FileCopy.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/UserContentFolder.h"
#include "app/ports/Account.h"
#include "app/ports/Alerts.h"
#include "app/ports/ShelfRepository.h"

namespace {

QString importText(const char* text) { return QCoreApplication::translate("AppDelegate", text); }

// The text before the last '.', or the whole name without one.
QString withoutExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString extensionWithDot(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString secondsSince1970() {
  return QString::number(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'f', 6);
}

}  // namespace

QString ShelfFileImporter::modelNameForPath(const QString& path) {
  const QString last = path.section(QLatin1Char('/'), -1);
  return withoutExtension(last).replace(QStringLiteral("%20"), QStringLiteral(" "));
}

bool ShelfFileImporter::isAcceptableFileName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String(".."))) return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

QString ShelfFileImporter::filePathInAppBundle() const {
  const Account* account = context_.account;
  const QString folder = account && account->isLoggedIn()
                             ? UserContentFolder::getCurrentUserDirectory(context_.applicationSupport,
                                                                         account->userName())
                             : UserContentFolder::publicModelsDirectory(context_.applicationSupport);
  if (!QDir().mkpath(folder)) QRNLogWarn(QStringLiteral("appdelegate: cannot create the folder %1").arg(folder));
  return folder;
}

void ShelfFileImporter::showError(const QString& message, const QString& fileName) {
  if (!context_.alerts) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Critical;
  request.icon = QStringLiteral("Actions-failed");
  request.message = message;
  request.informativeText = fileName;
  request.buttons = {importText("OK")};
  context_.alerts->runModal(request);
}

std::optional<QString> ShelfFileImporter::showRenameDialog(const QString& fileName) {
  const QString folder = filePathInAppBundle();
  const QString extension = extensionWithDot(fileName);
  QString name = fileName;
  while (QFileInfo::exists(folder + QLatin1Char('/') + name)) {
    AlertRequest request;
    request.style = AlertRequest::Style::Informational;
    request.message = importText("File exists");
    request.informativeText =
        importText("The file '%1' with same name exists in our app. Would you like to rename the file.").arg(name);
    request.buttons = {importText("Rename"), importText("Cancel")};
    const std::optional<QString> typed =
        context_.alerts ? context_.alerts->askForName(request, withoutExtension(name)) : std::nullopt;
    if (!typed) return std::nullopt;
    const QString candidate = withoutExtension(typed->trimmed()) + extension;
    // A name that would leave the folder or hide the file is asked again.
    if (!isAcceptableFileName(withoutExtension(typed->trimmed())) || !isAcceptableFileName(candidate)) continue;
    name = candidate;
  }
  return name;
}

void ShelfFileImporter::addLocalFileToShelf(const QString& sourcePath, bool copyIntoAppFolder, QObject* context,
                                            Done done) {
  ShelfAddResult failed;
  QString rowPath = sourcePath;
  bool copied = false;
  if (copyIntoAppFolder) {
    const QString folder = filePathInAppBundle();
    const std::optional<QString> name = showRenameDialog(QFileInfo(sourcePath).fileName());
    if (!name) {
      failed.status = ShelfAddResult::Status::Cancelled;
      done(failed);
      return;
    }
    rowPath = folder + QLatin1Char('/') + *name;
    QString reason;
    if (!copyFileToNewPath(sourcePath, rowPath, &reason)) {
      QRNLogError(QStringLiteral("appdelegate: could not copy %1 to %2: %3").arg(sourcePath, rowPath, reason));
      showError(importText("The file could not be copied to the shelf."), QFileInfo(sourcePath).fileName());
      done(failed);
      return;
    }
    copied = true;
  }

  auto row = std::make_shared<QRNModel>();
  const QFileInfo info(rowPath);
  row->modelName = modelNameForPath(rowPath);
  row->modelPath = rowPath;
  row->modelFileName = info.fileName();
  row->modelThumbnailPath.clear();
  row->isModelSupported = StorageManagerFileTypes::isModelSupportedWithFileName(row->modelFileName);
  row->isFromCloud = false;
  if (context_.account && context_.account->isLoggedIn()) row->username = context_.account->userName();
  row->modelCreator = info.owner();
  const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  row->dateCreated = created;
  row->dateModified = created;
  QRNLogDebug((row->isModelSupported ? QStringLiteral("Model supported =%1") : QStringLiteral("Model unsupported =%1"))
                  .arg(row->modelName));
  row->isModelPresent = row->isModelSupported;

  if (!StorageManagerFileTypes::isZPBModelWithFileName(row->modelFileName)) {
    row->isKorvoFile = false;
    keep(row, done);
    return;
  }
  QString isometric;
  QString front;
  choosePicturePaths(*row, isometric, front);
  const QString shownName = info.fileName();
  auto read = [this, row, copied, rowPath, shownName, done](int result, const PrintFileHeader& header) {
    if (result != 0) {
      // Nothing of an unreadable print file stays behind.
      if (copied) QFile::remove(rowPath);
      showError(readError(result).description, shownName);
      done(ShelfAddResult{});
      return;
    }
    fillFromHeader(*row, header);
    row->isKorvoFile = true;
    if (context_.account) context_.account->syncCloudDataEnabled(true);
    keep(row, done);
  };
  if (!context_.packer) {
    read(-1, PrintFileHeader{});
    return;
  }
  context_.packer->readKorvoZPBFile(row->modelPath, isometric, front, context, std::move(read));
}

void ShelfFileImporter::keep(const std::shared_ptr<QRNModel>& row, const Done& done) {
  if (context_.storage) {
    context_.storage->insertModel(row);
    if (!context_.storage->save()) {
      QRNLogError(QStringLiteral("appdelegate: could not save the shelf row of %1").arg(row->modelFileName));
    }
  }
  ShelfAddResult added;
  added.status = ShelfAddResult::Status::Added;
  added.model = row;
  done(added);
}

void ShelfFileImporter::choosePicturePaths(QRNModel& row, QString& isometric, QString& front) const {
  if (row.isThumbnailGenerated) return;
  const QString thumbnails = context_.applicationSupport + QStringLiteral("/Thumbnails");
  QDir().mkpath(thumbnails);
  row.isometricThumbnailPath = thumbnails + QStringLiteral("/%1_%2_Isometric.png").arg(secondsSince1970(), row.modelName);
  row.frontViewThumbnailPath = thumbnails + QStringLiteral("/%1_%2_FrontView.png").arg(secondsSince1970(), row.modelName);
  isometric = row.isometricThumbnailPath;
  front = row.frontViewThumbnailPath;
}

void ShelfFileImporter::fillFromHeader(QRNModel& row, const PrintFileHeader& header) {
  if (header.printTime > 0) row.korvoPrintTime = header.printTime;
  row.geometryExtentsX = header.xSize;
  row.geometryExtentsY = header.ySize;
  row.geometryExtentsZ = header.modelHeight;
  row.material1 = CartridgeModel::getColorNameFromCode(header.materialCodeE1);
  row.material2 = CartridgeModel::getColorNameFromCode(header.materialCodeE2);
  row.fillPercentage = header.percentFillup;
  row.modelSupports = header.supports;
  row.modelRafts = header.rafts;
  row.modelDensity = header.density;
  row.modelLayerThickness = header.layerHeight;
  row.modelFillPattern = header.printPattern;
  row.modelThumbnailPath = row.isometricThumbnailPath;
  row.isThumbnailGenerated = true;
  row.isModelPresent = true;
}

AppError ShelfFileImporter::readError(int result) {
  AppError error;
  error.domain = QLatin1String(kVarEzeErrorDomain);
  error.code = result;
  error.description = importText("Error parsing ZPB file");
  return error;
}
