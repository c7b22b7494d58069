// The shelf's thumbnails drawn by the thumbnail generator: each queued row
// is handed over as a copy, and the generator's results are written into
// the row they belong to (its picture, its extents, drawn or passed over)
// before the shelf hears of it. A row deleted meanwhile is passed over.
// Main thread only.
#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include "app/core/shelf/ShelfThumbnails.h"
#include "app/ports/ThumbnailGenerator.h"

class ShelfThumbnailGenerator : public ShelfThumbnails, public ThumbnailGeneratorDelegate {
 public:
  // The generator outlives this object; its reports come here from now on.
  explicit ShelfThumbnailGenerator(ThumbnailGenerator& generator);
  ~ShelfThumbnailGenerator() override;

  void setDelegate(ShelfThumbnailDelegate* delegate) override { delegate_ = delegate; }
  void generateThumbnailForModel(const std::shared_ptr<QRNModel>& row) override;
  void generateThumbnailsForModels(const QList<std::shared_ptr<QRNModel>>& rows) override;
  void shelfTabSelected() override { generator_.shelfTabSelected(); }
  void shelfTabWillBeLeft() override { generator_.shelfTabWillBeLeft(); }

  // ThumbnailGeneratorDelegate
  void thumbnailGenerated(const ThumbnailResult& result) override;
  void modelParseError(const ThumbnailLoadError& error) override;
  void didFinishLoadingThumbnails() override;

 private:
  ThumbnailRequest requestFor(const std::shared_ptr<QRNModel>& row);
  std::shared_ptr<QRNModel> take(const QString& key);

  ThumbnailGenerator& generator_;
  ShelfThumbnailDelegate* delegate_ = nullptr;
  // The rows handed over and not reported yet, by the key they were given.
  QHash<QString, std::weak_ptr<QRNModel>> pending_;
  quint64 nextKey_ = 1;
};
