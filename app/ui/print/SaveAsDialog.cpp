/*
 * Asks for a name under which to keep a print file and hands it to SaveAsDialogFlow. The dialog
 * closes on a successful save or on cancel; a failed save changes the label and leaves it open for
 * another try.
 */
#include "app/ui/print/SaveAsDialog.h"

#include <QFileInfo>

SaveAsDialog* SaveAsDialog::open(QWidget* parent, SaveAsDialogFlow::Context context, const QString& printFilePath,
                                 bool printerBusy) {
  auto logic = std::make_unique<SaveAsDialogFlow>(std::move(context), QFileInfo(printFilePath).fileName(), printerBusy);
  auto* dialog = new SaveAsDialog(parent, std::move(logic));
  // Shows the dialog window-modally and returns at once. The qualified name is needed because the
  // static open hides the inherited one.
  dialog->QDialog::open();
  return dialog;
}

SaveAsDialog::SaveAsDialog(QWidget* parent, std::unique_ptr<SaveAsDialogFlow> logic)
    : QInputDialog(parent), logic_(std::move(logic)) {
  setObjectName(QStringLiteral("saveAsDialog"));
  // The dialog deletes itself when closed, so callers must not use the returned pointer after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Save Print File"));
  setLabelText(logic_->showsPrinterBusyMessage() ? tr("The printer is busy. Save the print file to print it later as:")
                                                 : tr("Save the print file as:"));
  setTextValue(logic_->suggestedName());
}

void SaveAsDialog::done(int result) {
  if (result != QDialog::Accepted) {
    logic_->cancelClicked();
    QInputDialog::done(result);
    return;
  }
  // Surrounding blanks are dropped first, so " part " is saved as "part".
  switch (logic_->saveFile(textValue().trimmed())) {
    case SaveAsDialogFlow::Result::Saved:
      QInputDialog::done(result);
      return;
    case SaveAsDialogFlow::Result::NameTaken:
      setLabelText(tr("A model of that name is on the shelf. Choose another name:"));
      return;
    case SaveAsDialogFlow::Result::NameRefused:
      setLabelText(tr("That name cannot be a file name. Choose another name:"));
      return;
    case SaveAsDialogFlow::Result::MoveFailed:
      setLabelText(tr("The print file could not be saved under that name. Choose another name:"));
      return;
  }
}
