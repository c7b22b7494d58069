/*
 * Offers the repository's models to a view as a list with named roles. The rows are fetched at
 * construction and again in reload(), which must be called for the view to learn of a changed
 * list.
 */
#include "app/core/shelf/ShelfModel.h"

ShelfModel::ShelfModel(ShelfRepository& repository, QObject* parent)
    : QAbstractListModel(parent), repository_(repository), rows_(repository.models()) {}

int ShelfModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ShelfModel::data(const QModelIndex& index, int role) const {
  // Turns away an index beyond the present rows before rows_ is read.
  if (!index.isValid() || index.row() >= count()) return {};
  const QRNModel& model = *rows_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return model.modelName;
    case FileNameRole:
      return model.modelFileName;
    case IsPrintFileRole:
      return model.isKorvoFile;
    default:
      return {};
  }
}

QHash<int, QByteArray> ShelfModel::roleNames() const {
  return {{NameRole, "name"}, {FileNameRole, "fileName"}, {IsPrintFileRole, "isPrintFile"}};
}

void ShelfModel::reload() {
  // The swap lies inside the reset, so that views drop the indexes they held.
  beginResetModel();
  rows_ = repository_.models();
  endResetModel();
}

std::shared_ptr<QRNModel> ShelfModel::at(int row) const { return row >= 0 && row < count() ? rows_[row] : nullptr; }
