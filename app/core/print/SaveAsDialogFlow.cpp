/*
 * Gives a print file the name the user typed, inside the same folder, or deletes it on cancel. The
 * constructor works out the proposed name and the current path. saveFile then checks the typed
 * name, moves the file and only afterwards reports it to the shelf.
 */
#include "app/core/print/SaveAsDialogFlow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/print/PrintFileShelf.h"
#include "app/core/shelf/ShelfNames.h"
#include "app/logging/QRNLogging.h"

SaveAsDialogFlow::SaveAsDialogFlow(Context context, const QString& fileName, bool printerBusy)
    : context_(std::move(context)), printerBusy_(printerBusy) {
  // Cuts at the first dot: "part.v2.korvo3" proposes "part".
  suggestedName_ = fileName.section(QLatin1Char('.'), 0, 0);
  QRNLogInfo(QStringLiteral("Suggested File name=%1").arg(suggestedName_));
  oldFilePath_ = QDir(context_.printFilesFolder).filePath(fileName);
}

bool SaveAsDialogFlow::isSafeFileName(const QString& name) {
  if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
  for (const QChar c : name) {
    // The backslash is refused on every platform, not only where it separates folders.
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

SaveAsDialogFlow::Result SaveAsDialogFlow::saveFile(const QString& typedName) {
  if (!isSafeFileName(typedName)) return Result::NameRefused;
  if (context_.shelfNames && context_.shelfNames->hasModelNamed(typedName)) return Result::NameTaken;
  const QString newPath = QDir(context_.printFilesFolder).filePath(typedName + QStringLiteral(".korvo3"));
  // Keeping the current name skips the rename; otherwise the exists check on newPath would find
  // the file itself and fail the save.
  if (newPath != oldFilePath_) {
    // Never over another file: the folder may hold one the shelf does not
    // know.
    if (!QFileInfo::exists(oldFilePath_) || QFileInfo::exists(newPath) || !QFile::rename(oldFilePath_, newPath)) {
      QRNLogError(QStringLiteral("saveasdialog: cannot move \"%1\" to \"%2\"").arg(oldFilePath_, newPath));
      return Result::MoveFailed;
    }
  } else if (!QFileInfo::exists(oldFilePath_)) {
    return Result::MoveFailed;
  }
  if (context_.shelf) context_.shelf->addSavedPrintFile(newPath);
  return Result::Saved;
}

void SaveAsDialogFlow::cancelClicked() { QFile::remove(oldFilePath_); }
