// Stand-in for the shelf's thumbnail generator until the 3D view draws
// them: no picture is drawn; each queued row is marked as passed over (its
// picture path stays unset, so a generator draws it later) and the run
// ends at once. The shelf shows its placeholder picture.
#pragma once

#include <QObject>

#include "app/core/shelf/ShelfThumbnails.h"

class ShelfThumbnailsStub : public QObject, public ShelfThumbnails {
  Q_OBJECT
 public:
  void setDelegate(ShelfThumbnailDelegate* delegate) override { delegate_ = delegate; }
  void generateThumbnailForModel(const std::shared_ptr<QRNModel>& row) override;
  void generateThumbnailsForModels(const QList<std::shared_ptr<QRNModel>>& rows) override;

 private:
  ShelfThumbnailDelegate* delegate_ = nullptr;
};
