// The dialog that saves a print file the printer could not take: it asks
// for a name (the proposed one filled in) and keeps asking while the name
// is refused or taken; Cancel deletes the file. It opens window-modal and
// returns at once: nothing waits for the user's answer.
#pragma once

#include <QInputDialog>

#include <memory>

#include "app/core/print/SaveAsDialogFlow.h"

class SaveAsDialog : public QInputDialog {
  Q_OBJECT
 public:
  // Opens the dialog over the parent; it deletes itself when it closes.
  static SaveAsDialog* open(QWidget* parent, SaveAsDialogFlow::Context context, const QString& printFilePath,
                            bool printerBusy);

 private:
  SaveAsDialog(QWidget* parent, std::unique_ptr<SaveAsDialogFlow> logic);
  void done(int result) override;

  std::unique_ptr<SaveAsDialogFlow> logic_;
};
