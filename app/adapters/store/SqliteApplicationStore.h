// The object store on SQLite as the application opens and saves it: the
// file "Velmora_Print.storedata" in the support folder, made with its folder
// when missing. A damaged store is moved aside under a dated name (never
// deleted) and made anew; a store that cannot be reached is an error.
#pragma once

#include <QString>

#include <memory>

#include "app/adapters/store/QRNObjectStore.h"
#include "app/ports/ApplicationStore.h"

class SqliteApplicationStore : public ApplicationStore {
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
  bool hasChanges() const override { return store_ && store_->hasChanges(); }
  bool save(QString* reason) override;
  void replaceDefaultModel() override;

  // The open store; null before open() succeeded.
  QRNObjectStore* objectStore() const { return store_.get(); }

 private:
  QString supportFolder_;
  std::unique_ptr<QRNObjectStore> store_;
};
