/*
 * Takes a file through check, rename, copy and row making, and hands the outcome to a callback.
 * addLocalFileToShelf has a model file checked first and passes a print file straight to
 * addCheckedFile, which copies the file if asked and fills a draft row. keep then puts the draft
 * into a row of the store and saves it. A print file's draft waits for its header before keep, so
 * a failed read leaves no row. On the way to the shelf, results that come later pass through
 * inTurn, so that they do not cut into an open question.
 */
#include "app/core/shelf/ShelfFileImporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/base/CriticalAlert.h"
#include "app/core/base/LocalizedString.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/FileCopy.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/OffscreenThumbnailGenerator.h"
#include "app/core/shelf/UserContentFolder.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/ModelFileCheck.h"
#include "app/ports/StoreEntities.h"

namespace {

QString importText(const char* text) { return QCoreApplication::translate("AppDelegate", text); }

// The text before the last '.', or the whole name without one.
QString withoutExtension(const QString& name) {
  // Only the last dot counts: "part.v2.stl" gives "part.v2".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString extensionWithDot(const QString& name) {
  // The dot stays with the extension, so this and withoutExtension split a name into two halves
  // that join up again; showRenameDialog relies on that.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

// The printer model of a print file made for the Verdalo edition.
constexpr int kVerdaloPrinterModel = 5;

QString secondsSince1970() {
  // The clock counts milliseconds, so the last three of the six decimals carry nothing:
  // 1700000000123 becomes "1700000000.123000". Two calls within one millisecond give the same
  // text.
  return QString::number(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'f', 6);
}

}  // namespace

QString ShelfFileImporter::modelNameForPath(const QString& path) {
  const QString last = path.section(QLatin1Char('/'), -1);
  // The extension goes first, then the blanks are put in: "/tmp/My%20Part.v2.stl" gives "My
  // Part.v2".
  return withoutExtension(last).replace(QStringLiteral("%20"), QStringLiteral(" "));
}

bool ShelfFileImporter::isAcceptableFileName(const QString& name) {
  // The ".." test looks at the whole name, so "a..b" is refused as well, and so is an empty name.
  if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String(".."))) return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

QString ShelfFileImporter::filePathInAppBundle() const {
  const VPStorageManager* storage = context_.storage;
  // The folder depends on the login at the moment of the call, so a login or logout between two
  // calls can change the answer.
  const QString folder = storage && storage->isLoggedIn()
                             ? UserContentFolder::getCurrentUserDirectory(
                                   context_.applicationSupport, storage->currentUserName().value_or(QString()))
                             : UserContentFolder::publicModelsDirectory(context_.applicationSupport);
  // A folder that cannot be made is only logged; its path is still returned, and the caller learns
  // of the trouble when it uses it.
  if (!QDir().mkpath(folder)) QRNLogWarn(QStringLiteral("appdelegate: cannot create the folder %1").arg(folder));
  return folder;
}

void ShelfFileImporter::inTurn(QObject* context, std::function<void()> step) {
  // Without an alerts port no question can be open, so the step runs at once, inside this call.
  if (context_.alerts) {
    context_.alerts->askInTurn(context, std::move(step));
  } else {
    step();
  }
}

void ShelfFileImporter::showError(const QString& message, const QString& fileName) {
  // Callers report the failure through `done` themselves, so nothing is lost to them when no alert
  // can be shown.
  if (!context_.alerts) return;
  context_.alerts->runModal(criticalAlert(message, fileName, importText("OK")));
}

std::optional<QString> ShelfFileImporter::showRenameDialog(const QString& fileName) {
  const QString folder = filePathInAppBundle();
  const QString extension = extensionWithDot(fileName);
  QString name = fileName;
  // A name that is free at the start is returned without a question. Each accepted new name is
  // tested against the folder again, so the loop ends only with a free name or with no answer.
  while (QFileInfo::exists(folder + QLatin1Char('/') + name)) {
    AlertRequest request;
    request.style = AlertRequest::Style::Informational;
    request.message = importText("File exists");
    request.informativeText =
        importText("The file '%1' with same name exists in our app. Would you like to rename the file.").arg(name);
    request.buttons = {importText("Rename"), importText("Cancel")};
    // With no alerts port there is nobody to ask, and a taken name counts as a cancel.
    const std::optional<QString> typed =
        context_.alerts ? context_.alerts->askForName(request, withoutExtension(name)) : std::nullopt;
    if (!typed) return std::nullopt;
    // The file keeps its own extension whatever is typed: "cube" or "cube.obj" typed for
    // "part.stl" both give "cube.stl".
    const QString candidate = withoutExtension(typed->trimmed()) + extension;
    // A name that would leave the folder or hide the file is asked again.
    if (!isAcceptableFileName(withoutExtension(typed->trimmed())) || !isAcceptableFileName(candidate)) continue;
    // A refused name never gets here, so `name` is unchanged and the next round puts the same
    // question again.
    name = candidate;
  }
  return name;
}

AlertRequest ShelfFileImporter::modelParseErrorAlert(const QString& modelName, const QString& text, int status) {
  const auto shelfText = [](const char* source) { return QCoreApplication::translate("ShelfViewController", source); };
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Actions-failed");
  request.message = shelfText("Failed to add model to shelf");
  // The three values go in with one arg() call: a model name that itself contains "%2" is then not
  // filled in by a later replacement. The code is hexadecimal with at least four digits, so status
  // 26 reads "001A".
  request.informativeText =
      shelfText("An error was encountered parsing '%1'. %2 (code %3). The file will not be added to the shelf.")
          .arg(modelName, text, QString::asprintf("%04X", static_cast<unsigned>(status)));
  request.buttons = {shelfText("OK")};
  return request;
}

QString ShelfFileImporter::loadErrorText(int status) const {
  // The checker is asked for details only when the status says that the reader did not start;
  // other statuses go straight to the viewer's own text.
  const std::optional<ModelFileCheck::ReaderStartFailure> failure =
      status == ModelFileCheck::kReaderNotStarted && context_.modelFiles
          ? context_.modelFiles->modelReaderStartFailure()
          : std::nullopt;
  if (!failure) return OffscreenThumbnailGenerator::textForStatus(status);
  QRNLogError(
      QStringLiteral("shelf: the model reader \"%1\" could not be started: %2").arg(failure->program, failure->reason));
  // Without a program path the sentence below would name nothing, so the general text for the
  // status is used. The reason is in the log by then.
  if (failure->program.isEmpty()) return OffscreenThumbnailGenerator::textForStatus(status);
  return localizedString("The model reader %1 could not be started").arg(failure->program);
}

void ShelfFileImporter::addLocalFileToShelf(const QString& sourcePath, bool copyIntoAppFolder, QObject* context,
                                            Done done) {
  const QString fileName = QFileInfo(sourcePath).fileName();
  // A print file needs no model check, since reading its header decides whether it is accepted.
  // This branch goes on within the call, while the other waits for the checker.
  if (!context_.modelFiles || StorageManagerFileTypes::isZPBModelWithFileName(fileName)) {
    addCheckedFile(sourcePath, copyIntoAppFolder, context, std::move(done));
    return;
  }
  // A model the 3D view cannot load stops here, before the rename question,
  // the copy and the row.
  context_.modelFiles->checkModelFile(
      sourcePath, context, [this, sourcePath, copyIntoAppFolder, context, done = std::move(done)](int status) {
        // An alert may have opened while the check ran, so the rest waits for its turn. The
        // callbacks hold a bare `this`: the importer must live at least as long as `context`.
        inTurn(context, [this, sourcePath, copyIntoAppFolder, context, done, status] {
          if (status == 0) {
            addCheckedFile(sourcePath, copyIntoAppFolder, context, done);
            return;
          }
          const AlertRequest alert = modelParseErrorAlert(modelNameForPath(sourcePath), loadErrorText(status), status);
          QRNLogWarn(QStringLiteral("Showing model parse error: %1").arg(alert.informativeText));
          if (context_.alerts) context_.alerts->runModal(alert);
          // A default ShelfAddResult already has the status Failed and no model.
          done(ShelfAddResult{});
        });
      });
}

void ShelfFileImporter::addCheckedFile(const QString& sourcePath, bool copyIntoAppFolder, QObject* context, Done done) {
  // Starts out as Failed; only the cancelled rename below changes the status.
  ShelfAddResult failed;
  QString rowPath = sourcePath;
  // Tells whether the file at rowPath was made here. Later failures delete it only then, because
  // otherwise rowPath is the user's original file.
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
      // No row points at a file that is not there.
      showError(importText("The file could not be copied to the shelf."),
                importText("'%1': %2").arg(QFileInfo(sourcePath).fileName(), reason));
      done(failed);
      return;
    }
    copied = true;
  }

  // The row is made whole before it enters the store.
  auto draft = std::make_shared<QRNModel>();
  // Everything from here on is taken from rowPath, so a copied file gives the row its new name and
  // the copy's owner and dates, not those of the source.
  const QFileInfo info(rowPath);
  draft->modelName = modelNameForPath(rowPath);
  draft->modelPath = rowPath;
  draft->modelFileName = info.fileName();
  draft->modelThumbnailPath.reset();
  // An unsupported file still gets a row, but is marked as neither supported nor present.
  const bool supported = StorageManagerFileTypes::isModelSupportedWithFileName(info.fileName());
  draft->isModelSupported = supported;
  draft->isFromCloud = false;
  if (context_.storage && context_.storage->isLoggedIn()) draft->username = context_.storage->currentUserName();
  draft->modelCreator = info.owner();
  // Not every file system records a creation time; the last change stands in for it.
  const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  draft->dateCreated = created;
  draft->dateModified = created;
  QRNLogDebug((supported ? QStringLiteral("Model supported =%1") : QStringLiteral("Model unsupported =%1"))
                  .arg(draft->description()));
  draft->isModelPresent = supported;

  // A model file is complete at this point and is stored within this call. A print file still
  // lacks the values of its header.
  if (!StorageManagerFileTypes::isZPBModelWithFileName(info.fileName())) {
    draft->isKorvoFile = false;
    keep(*draft, copied, done);
    return;
  }
  QString isometric;
  QString front;
  // The paths must be chosen before the read, as the packer is handed them together with the file.
  choosePicturePaths(*draft, isometric, front);
  const QString shownName = info.fileName();
  // The callback shares ownership of the draft, which keeps it alive until the header arrives. The
  // store knows nothing of the file until keep runs.
  auto read = [this, draft, copied, rowPath, shownName, done](int result, const PrintFileHeader& header) {
    if (result != 0) {
      // Nothing of an unreadable print file stays behind.
      if (copied) QFile::remove(rowPath);
      showError(readError(result).description, shownName);
      done(ShelfAddResult{});
      return;
    }
    fillFromHeader(*draft, header);
    draft->isKorvoFile = true;
    keep(*draft, copied, done);
  };
  // Having no packer takes the same path as a failed read: the copy is removed, the error shown
  // and `done` told, all before this call returns.
  if (!context_.packer) {
    read(-1, PrintFileHeader{});
    return;
  }
  // Read off the main thread: what follows waits for a question opened
  // meanwhile.
  context_.packer->readKorvoZPBFile(rowPath, isometric, front, context,
                                    [this, context, read = std::move(read)](int result, const PrintFileHeader& header) {
                                      inTurn(context, [read, result, header] { read(result, header); });
                                    });
}

void ShelfFileImporter::readZPB(const std::shared_ptr<QRNModel>& row, QObject* context,
                                std::function<void(bool)> done) {
  // Unlike addCheckedFile, this writes straight into the given row, which gets its picture paths
  // even if the read then fails. It neither saves nor shows an error; both are left to the caller.
  QString isometric;
  QString front;
  choosePicturePaths(*row, isometric, front);
  auto read = [row, done](int result, const PrintFileHeader& header) {
    // After a failed read the header fields keep the values they had.
    if (result == 0) fillFromHeader(*row, header);
    if (done) done(result == 0);
  };
  if (!context_.packer) {
    read(-1, PrintFileHeader{});
    return;
  }
  context_.packer->readKorvoZPBFile(row->modelPath.value_or(QString()), isometric, front, context, std::move(read));
}

void ShelfFileImporter::keep(const QRNModel& draft, bool copied, const Done& done) {
  std::shared_ptr<QRNModel> row = context_.storage ? context_.storage->insertModel() : nullptr;
  if (!row) {
    // Without a row nothing would refer to the copy, so it is removed; a file shelved where it
    // stands is left alone.
    if (copied) QFile::remove(draft.modelPath.value_or(QString()));
    showError(importText("The shelf is not available."), draft.modelFileName.value_or(QString()));
    done(ShelfAddResult{});
    return;
  }
  // The assignment below overwrites every field, the id included. The id the store gave the new
  // row is kept aside and put back, or the row would carry the draft's.
  const qint64 id = row->objectID;
  *row = draft;
  row->objectID = id;
  // The cloud copy of the shelf is out of date from the moment the row is
  // stored, and the mark is saved with it: a model the program ends with
  // before its picture is drawn (and its sync asked for) still goes to the
  // cloud at the next start. A failed save is logged; the row stays and
  // goes out with the next save.
  context_.storage->syncCloudDataEnabled(true);
  context_.storage->saveContext();
  ShelfAddResult added;
  added.status = ShelfAddResult::Status::Added;
  added.model = std::move(row);
  done(added);
}

void ShelfFileImporter::choosePicturePaths(QRNModel& row, QString& isometric, QString& front) const {
  // Both names stay empty for a row that has its pictures, and its stored paths are not touched.
  if (row.isThumbnailGenerated) return;
  const QString thumbnails = context_.applicationSupport + QStringLiteral("/Thumbnails");
  QDir().mkpath(thumbnails);
  // The name is one file-name component, whatever the model is called.
  const QString name = UserContentFolder::userFolderComponent(row.description());
  // The clock is read once for each name, so the two stamps may differ. The pictures belong
  // together through the row's two path fields, not through their names.
  isometric = thumbnails + QStringLiteral("/%1_%2_Isometric.png").arg(secondsSince1970(), name);
  front = thumbnails + QStringLiteral("/%1_%2_FrontView.png").arg(secondsSince1970(), name);
  row.isometricThumbnailPath = isometric;
  row.frontViewThumbnailPath = front;
}

void ShelfFileImporter::fillFromHeader(QRNModel& row, const PrintFileHeader& header) {
  // A print time of zero or less counts as unknown and leaves the row's value as it is.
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
  // Both marks are cleared first, so a row read a second time cannot end up with both set.
  row.isVrdPrintFile.reset();
  row.isKorvoPrintFile.reset();
  if (header.printerModel == kVerdaloPrinterModel) {
    row.isVrdPrintFile = true;
  } else {
    row.isKorvoPrintFile = true;
  }
  // The three counts are added up: 1, 0 and 2 are stored as 3.0.
  row.recycledBottleCount =
      static_cast<double>(header.recycledBottlesE1 + header.recycledBottlesE2 + header.recycledBottlesE3);
  // The isometric picture becomes the shelf's picture. The flag set next makes choosePicturePaths
  // skip this row from now on, so choosePicturePaths must have run before.
  row.modelThumbnailPath = row.isometricThumbnailPath;
  row.isThumbnailGenerated = true;
  row.isModelPresent = true;
}

AppError ShelfFileImporter::readError(int result) {
  AppError error;
  error.domain = QLatin1String(kVarEzeErrorDomain);
  // The description is the same for every result; only the code tells the failures apart.
  error.code = result;
  error.description = importText("Error parsing ZPB file");
  return error;
}
