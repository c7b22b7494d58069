// What the shelf needs of the thumbnail generator: rows queued for a
// picture, and the generator's reports. The generator writes a row's
// picture path, extents and isThumbnailGenerated on the main thread and
// reports there; the shelf saves the rows it reports.
#pragma once

#include <QList>

#include <memory>

#include "app/ports/Alerts.h"

class QRNModel;

class ShelfThumbnailDelegate {
 public:
  virtual ~ShelfThumbnailDelegate() = default;
  // The row's picture was drawn (or the row was passed over) and its
  // fields were written.
  virtual void didFinishThumbnailForModel(const std::shared_ptr<QRNModel>& row) = 0;
  // The row's model could not be loaded; the error's code is the viewer's
  // load status and its description the text for the user.
  virtual void modelParseError(const std::shared_ptr<QRNModel>& row, const AppError& error) = 0;
  // The queue ran empty.
  virtual void didFinishLoadingThumbnails() = 0;
};

class ShelfThumbnails {
 public:
  virtual ~ShelfThumbnails() = default;
  virtual void setDelegate(ShelfThumbnailDelegate* delegate) = 0;
  virtual void generateThumbnailForModel(const std::shared_ptr<QRNModel>& row) = 0;
  virtual void generateThumbnailsForModels(const QList<std::shared_ptr<QRNModel>>& rows) = 0;
  // Pictures are drawn only while the shelf tab is shown.
  virtual void shelfTabSelected() {}
  virtual void shelfTabWillBeLeft() {}
};
