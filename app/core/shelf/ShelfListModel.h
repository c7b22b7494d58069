// The shelf's rows as a list for a view: one item per row of the store, in
// the order of the last listing, named by the row's modelName and showing
// the picture its modelThumbnailPath names. Whether an item can be
// selected follows the row's `selectable`. Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include <memory>

#include "app/ports/StoreEntities.h"

Q_DECLARE_METATYPE(std::shared_ptr<QRNModel>)

class ValueTransformer;

class ShelfListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    // The row itself (std::shared_ptr<QRNModel>).
    ModelRole = Qt::UserRole + 1,
    // The picture's path, empty while none is drawn.
    ThumbnailPathRole,
    IsPrintFileRole,
    IsVerdaloPrintFileRole,
    // The model is not validated for printing on the Korvo 3.
    NotValidatedRole,
  };

  explicit ShelfListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void setRows(const QList<std::shared_ptr<QRNModel>>& rows);
  const QList<std::shared_ptr<QRNModel>>& rows() const { return rows_; }
  std::shared_ptr<QRNModel> rowAt(int index) const;
  int indexOf(const std::shared_ptr<QRNModel>& row) const;
  // The row's values changed (its picture, its name).
  void rowChanged(const std::shared_ptr<QRNModel>& row);
  // Every row's selectable flag may have changed.
  void selectabilityChanged();

 private:
  QList<std::shared_ptr<QRNModel>> rows_;
  std::shared_ptr<ValueTransformer> notValidated_;
};
