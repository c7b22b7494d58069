// The object store on SQLite as the application opens and saves it: the
// file "Velmora_Print.storedata" in the support folder, made with its folder
// when missing, and one context per entity over it. A damaged store is
// moved aside under a dated name with its -wal and -shm files (never
// deleted) and made anew; a store that cannot be reached is an error.
// Main thread only.
#pragma once

#include <QString>

#include <memory>

#include "app/adapters/store/ObjectContext.h"
#include "app/adapters/store/ObjectStore.h"
#include "app/ports/PackageUpdateStore.h"
#include "app/ports/ShelfRepository.h"

class SqliteApplicationStore : public ShelfRepository, public PackageUpdateStore {
 public:
  // The domain of the store stack's own errors, and their codes.
  static constexpr const char* kErrorDomain = "YOUR_ERROR_DOMAIN";
  static constexpr int kErrorFileInPlaceOfFolder = 101;
  static constexpr int kErrorStoreNotInitialized = 9999;

  // The store in the given support folder.
  explicit SqliteApplicationStore(QString supportFolder);
  ~SqliteApplicationStore() override;

  // false with error 101 when the support folder is a file, 9999 when the
  // store cannot be made or opened.
  bool open(AppError* error) override;
  bool isOpen() const override { return store_ != nullptr; }
  QString movedAsidePath() const override { return movedAside_; }
  bool hasChanges() const override;
  bool save(QString* reason) override;
  bool saveModel(const std::shared_ptr<QRNModel>& row, QString* reason,
                 Durability durability = Durability::Normal) override;

  std::shared_ptr<QRNModel> insertModel() override;
  void deleteModel(const std::shared_ptr<QRNModel>& row) override;
  bool containsModel(const std::shared_ptr<QRNModel>& row) const override;
  std::optional<QList<std::shared_ptr<QRNModel>>> fetchModels(const StoreFetch& fetch, QString* error) override;

  std::shared_ptr<VelmoraPrintModel> insertPrintModel() override;
  std::optional<QList<std::shared_ptr<VelmoraPrintModel>>> fetchPrintModels(QString* error) override;

  std::shared_ptr<PackageUpdateModel> insertPackageUpdateModel() override;
  void deletePackageUpdateModel(const std::shared_ptr<PackageUpdateModel>& row) override;
  std::optional<QList<std::shared_ptr<PackageUpdateModel>>> fetchPackageUpdateModels(QString* error) override;

  // The open store; null before open() succeeded.
  ObjectStore* objectStore() const { return store_.get(); }
  QString storePath() const;

 private:
  // Every context forgets the writes of a failed transaction.
  // Commits what was flushed, or rolls the whole try back when anything failed.
  bool commitOrRollBack(bool flushed, QString* reason, Durability durability = Durability::Normal);
  void rolledBack();

  QString supportFolder_;
  QString movedAside_;
  std::unique_ptr<ObjectStore> store_;
  std::unique_ptr<ObjectContext<QRNModel>> models_;
  std::unique_ptr<ObjectContext<VelmoraPrintModel>> printModels_;
  std::unique_ptr<ObjectContext<PackageUpdateModel>> packageUpdates_;
};
