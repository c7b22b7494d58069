// Putting a print file on the shelf: the one a Print press made, and the one
// the user saved under a name when the printer could not take it. The
// delegate implements it with its file importer. Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QRNModel;

class PrintFileShelf {
 public:
  virtual ~PrintFileShelf() = default;
  // Puts the new print file on the shelf and tells `added` its record, now
  // or later (null when it could not be added).
  virtual void addPrintFile(const QString& printFilePath, std::function<void(std::shared_ptr<QRNModel>)> added) = 0;
  // Puts the saved print file on the shelf and shows it there.
  virtual void addSavedPrintFile(const QString& printFilePath) = 0;
};
