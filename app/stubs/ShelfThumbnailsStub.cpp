/*
 * Answers thumbnail requests without drawing, by marking rows as generated and telling the
 * delegate from the event loop.
 */
#include "app/stubs/ShelfThumbnailsStub.h"

#include <QMetaObject>

#include "app/ports/StoreEntities.h"

void ShelfThumbnailsStub::generateThumbnailForModel(const std::shared_ptr<QRNModel>& row) {
  generateThumbnailsForModels({row});
}

void ShelfThumbnailsStub::generateThumbnailsForModels(const QList<std::shared_ptr<QRNModel>>& rows) {
  // Reported from the main loop, as the generator reports.
  QMetaObject::invokeMethod(
      this,
      [this, rows] {
        // A row listed twice is reported once, because the first pass sets its flag. The final
        // call comes even for an empty list.
        for (const auto& row : rows) {
          if (!row || row->isThumbnailGenerated) continue;
          row->isThumbnailGenerated = true;
          if (delegate_) delegate_->didFinishThumbnailForModel(row);
        }
        if (delegate_) delegate_->didFinishLoadingThumbnails();
      },
      Qt::QueuedConnection);
}
