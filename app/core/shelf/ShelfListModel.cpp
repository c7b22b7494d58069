/*
 * Serves the shelf's rows to a Qt view, answering each role from the row object itself. A row can
 * therefore change without the view knowing, until rowChanged or selectabilityChanged tells it to
 * ask again. setRows swaps the whole list inside a model reset. data and flags both find their row
 * through rowAt, whose null stands for an index outside the list.
 */
#include "app/core/shelf/ShelfListModel.h"

#include "app/core/shelf/ModelNotValidatedTransformer.h"

ShelfListModel::ShelfListModel(QObject* parent)
    : QAbstractListModel(parent), notValidated_(std::make_shared<ModelNotValidatedTransformer>()) {}

int ShelfListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: items have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ShelfListModel::data(const QModelIndex& index, int role) const {
  const std::shared_ptr<QRNModel> row = rowAt(index.row());
  if (!index.isValid() || !row) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return row->description();
    case Qt::ToolTipRole:
      // The same transformer answers NotValidatedRole, so the tooltip and that role agree.
      return notValidated_->transformedValue(QVariant::fromValue(row)).toBool()
                 ? row->description() + QLatin1Char('\n') + tr("Not validated for printing on the Korvo 3")
                 : row->description();
    case ModelRole:
      return QVariant::fromValue(row);
    case ThumbnailPathRole:
      return row->modelThumbnailPath.value_or(QString());
    case IsPrintFileRole:
      return row->isKorvoFile.value_or(false);
    case IsVerdaloPrintFileRole:
      return row->isVrdPrintFile.value_or(false);
    case NotValidatedRole:
      return notValidated_->transformedValue(QVariant::fromValue(row));
    default:
      return QVariant();
  }
}

Qt::ItemFlags ShelfListModel::flags(const QModelIndex& index) const {
  const std::shared_ptr<QRNModel> row = rowAt(index.row());
  if (!row) return Qt::NoItemFlags;
  // A row that cannot be selected stays enabled.
  return row->selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

void ShelfListModel::setRows(const QList<std::shared_ptr<QRNModel>>& rows) {
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

std::shared_ptr<QRNModel> ShelfListModel::rowAt(int index) const {
  return index >= 0 && index < rows_.size() ? rows_.at(index) : nullptr;
}

// Compares pointers: another object with the same values is not found and gives -1.
int ShelfListModel::indexOf(const std::shared_ptr<QRNModel>& row) const { return static_cast<int>(rows_.indexOf(row)); }

void ShelfListModel::rowChanged(const std::shared_ptr<QRNModel>& row) {
  const int at = indexOf(row);
  if (at < 0) return;
  emit dataChanged(index(at), index(at));
}

void ShelfListModel::selectabilityChanged() {
  // An empty list would make the last index -1 below.
  if (rows_.isEmpty()) return;
  // Three rows give the range 0 to 2; the empty role list means that any role may have changed.
  emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), {});
}
