/*
 * Links the shelf's rows to a thumbnail generator that knows only plain requests. Each request
 * gets a fresh key, and pending_ leads from the key in a result back to the row. The entries do
 * not own their rows: a row that is gone when its result arrives is passed over. The end of a
 * batch clears whatever entries are left.
 */
#include "app/core/shelf/ShelfThumbnailGenerator.h"

#include "app/ports/StoreEntities.h"

ShelfThumbnailGenerator::ShelfThumbnailGenerator(ThumbnailGenerator& generator) : generator_(generator) {
  generator_.setDelegate(this);
}

// The generator is only referenced here, so it must outlive this object and must not call it
// afterwards.
ShelfThumbnailGenerator::~ShelfThumbnailGenerator() { generator_.setDelegate(nullptr); }

ThumbnailRequest ShelfThumbnailGenerator::requestFor(const std::shared_ptr<QRNModel>& row) {
  ThumbnailRequest request;
  // A running number, not the store's id: a row requested twice has two entries, each with its own
  // answer.
  request.modelId = QString::number(nextKey_++);
  request.modelName = row->modelName.value_or(QString());
  request.modelFileName = row->modelFileName.value_or(QString());
  request.modelPath = row->modelPath.value_or(QString());
  request.modelThumbnailPath = row->modelThumbnailPath.value_or(QString());
  // An unset mark counts as present here, while an unset isKorvoFile counts as no print file.
  request.isModelPresent = row->isModelPresent.value_or(true);
  request.isKorvoFile = row->isKorvoFile.value_or(false);
  request.isThumbnailGenerated = row->isThumbnailGenerated;
  // Entered before the generator sees the request, so even an immediate answer finds its row.
  pending_.insert(request.modelId, row);
  return request;
}

void ShelfThumbnailGenerator::generateThumbnailForModel(const std::shared_ptr<QRNModel>& row) {
  if (row) generator_.generateThumbnailForModel(requestFor(row));
}

void ShelfThumbnailGenerator::generateThumbnailsForModels(const QList<std::shared_ptr<QRNModel>>& rows) {
  QList<ThumbnailRequest> requests;
  for (const auto& row : rows) {
    if (row) requests.append(requestFor(row));
  }
  generator_.generateThumbnailsForModels(requests);
}

std::shared_ptr<QRNModel> ShelfThumbnailGenerator::take(const QString& key) {
  const auto it = pending_.constFind(key);
  if (it == pending_.constEnd()) return nullptr;
  std::shared_ptr<QRNModel> row = it->lock();
  // The entry goes even when its row no longer exists, and a second answer under the same key
  // finds nothing.
  pending_.erase(it);
  return row;
}

void ShelfThumbnailGenerator::thumbnailGenerated(const ThumbnailResult& result) {
  const std::shared_ptr<QRNModel> row = take(result.modelId);
  if (!row) return;
  // No path leaves the row's picture alone, an empty one clears it, and any other replaces it.
  if (result.thumbnailPath) {
    if (result.thumbnailPath->isEmpty()) {
      row->modelThumbnailPath.reset();
    } else {
      row->modelThumbnailPath = *result.thumbnailPath;
    }
  }
  if (result.extents) {
    row->geometryExtentsX = (*result.extents)[0];
    row->geometryExtentsY = (*result.extents)[1];
    row->geometryExtentsZ = (*result.extents)[2];
  }
  // The mark is only ever set here; a result without it does not take it back.
  if (result.generated) row->isThumbnailGenerated = true;
  if (delegate_) delegate_->didFinishThumbnailForModel(row);
}

void ShelfThumbnailGenerator::modelParseError(const ThumbnailLoadError& error) {
  // Taken before the delegate is looked at, so the entry is gone even when nobody listens.
  const std::shared_ptr<QRNModel> row = take(error.modelId);
  if (!row || !delegate_) return;
  delegate_->modelParseError(row, AppError{QLatin1String(kThumbnailErrorDomain), error.code, error.text, QString()});
}

void ShelfThumbnailGenerator::didFinishLoadingThumbnails() {
  // Rows the generator passed over without a word are done too.
  pending_.clear();
  if (delegate_) delegate_->didFinishLoadingThumbnails();
}
