// Saving a print file that could not be sent: the name proposed for it,
// the check of the name the user typed (not empty, no folder or special
// file name, not a name the shelf holds), the rename inside the print-file
// folder, and the shelf told only once the file lies under its new name.
// Cancel deletes the print file. Main thread only.
#pragma once

#include <QString>

class PrintFileShelf;
class ShelfNames;

class SaveAsDialogFlow {
 public:
  enum class Result { Saved, NameTaken, NameRefused, MoveFailed };

  struct Context {
    // The print-file folder the file lies in (and stays in).
    QString printFilesFolder;
    // The names the shelf's models bear (none: every name is free).
    ShelfNames* shelfNames = nullptr;
    // Takes the saved print file (none: it is only renamed).
    PrintFileShelf* shelf = nullptr;
  };

  // fileName: the print file's name with its extension.
  SaveAsDialogFlow(Context context, const QString& fileName, bool printerBusy);

  // The name proposed: the file's name up to its first ".".
  const QString& suggestedName() const { return suggestedName_; }
  // The printer-busy message is shown (once, when the dialog opens).
  bool showsPrinterBusyMessage() const { return printerBusy_; }
  const QString& oldFilePath() const { return oldFilePath_; }

  // Saves under the typed name (without extension). On NameTaken and
  // NameRefused the dialog stays open; on MoveFailed the file stays where
  // it was and the shelf is not told.
  Result saveFile(const QString& typedName);
  // Deletes the print file.
  void cancelClicked();

  // A name that can be a file of the folder: not empty or blank, no folder
  // separator, no "." or ".." or leading dot, no control character.
  static bool isSafeFileName(const QString& name);

 private:
  Context context_;
  QString suggestedName_;
  QString oldFilePath_;
  bool printerBusy_ = false;
};
