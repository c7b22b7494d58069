// The object store's rows of the package update check (the entity
// `PackageUpdateModel`): fetched, inserted and deleted in the store's one
// context, written by the store's save. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "app/ports/StoreEntities.h"

class PackageUpdateStore {
 public:
  virtual ~PackageUpdateStore() = default;
  virtual std::shared_ptr<PackageUpdateModel> insertPackageUpdateModel() = 0;
  virtual void deletePackageUpdateModel(const std::shared_ptr<PackageUpdateModel>& row) = 0;
  // Every row; nothing with the reason when the store cannot answer.
  virtual std::optional<QList<std::shared_ptr<PackageUpdateModel>>> fetchPackageUpdateModels(QString* error) = 0;
  // Writes every change of the store in one transaction.
  virtual bool save(QString* reason) = 0;
};
