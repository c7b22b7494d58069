/*
 * Connects the print tab's saving calls to their dialogs; a drive save goes through drive_, which
 * is given this object as its save panel.
 */
#include "app/ui/print/PrintFileSaveDialogs.h"

#include <QApplication>
#include <QFileDialog>

#include "app/ui/print/SaveAsDialog.h"

// context_ has to be declared before drive_, which is built from it once the argument has been
// moved away.
PrintFileSaveDialogs::PrintFileSaveDialogs(Context context)
    : context_(std::move(context)), drive_({context_.userDefaults, context_.alerts, this, context_.defaultFolder}) {}

void PrintFileSaveDialogs::saveGeneratedFile(const QString& printFilePath, bool printerBusy) {
  SaveAsDialog::open(QApplication::activeWindow(), {context_.printFilesFolder, context_.shelfNames, shelf_},
                     printFilePath, printerBusy);
}

void PrintFileSaveDialogs::saveToDrive(const QString& printFilePath) { drive_.saveZPBFileToUsb(printFilePath); }

// Returns an empty path when the user cancels.
QString PrintFileSaveDialogs::choosePath(const QString& folder, const QString& proposedName) {
  return QFileDialog::getSaveFileName(
      QApplication::activeWindow(),
      QCoreApplication::translate("PrintTabViewController", "Choose a location to save the print file."),
      folder + QLatin1Char('/') + proposedName + QStringLiteral(".korvo3"), QStringLiteral("*.korvo3"));
}
