// The shelf's models as one list model over the shelf's store, with the
// selections the shell keeps: the shelf's current selection, the models the
// print tab loads next, and what a cloud sync brought or is bringing.
// Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <memory>

#include "app/ports/ShelfRepository.h"

class ShelfModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    NameRole = Qt::UserRole + 1,
    FileNameRole,
    IsPrintFileRole,
  };

  explicit ShelfModel(ShelfRepository& repository, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Reads the store's models again.
  void reload();
  std::shared_ptr<QRNModel> at(int row) const;
  int count() const { return static_cast<int>(rows_.size()); }

  // The shelf's current selection (a copy).
  QList<std::shared_ptr<QRNModel>> shelfSelectedModels;
  // The models the print tab loads next.
  QList<std::shared_ptr<QRNModel>> selectedModels;
  // The models loaded in the print tab.
  QList<std::shared_ptr<QRNModel>> globalModelsList;
  // What shelf syncs downloaded, and the store ids of rows being downloaded.
  QList<std::shared_ptr<QRNModel>> syncedModels;
  QStringList modelsCurrentlySyncing;

 private:
  ShelfRepository& repository_;
  QList<std::shared_ptr<QRNModel>> rows_;
};
