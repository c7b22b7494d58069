// The object store where the shelf's models and the application state are
// kept between sessions. Rows are objects of one context: a row fetched
// twice is the same object (an identity map), changes are made on the
// objects themselves, and save() writes every change since the last good
// save in one transaction. A failed save keeps the changes for the next one;
// fetches see the changes made so far, saved or not. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "app/ports/Alerts.h"
#include "app/ports/StoreEntities.h"
#include "app/ports/StorePredicate.h"

class ShelfRepository {
 public:
  virtual ~ShelfRepository() = default;

  // Opens the store, making it when missing. A store that cannot be read is
  // moved aside (with its -wal and -shm files, never deleted) and a fresh one
  // is made; movedAsidePath() then names where the old one went. false with
  // the error when no store can be used.
  virtual bool open(AppError* error) = 0;
  virtual bool isOpen() const = 0;
  virtual QString movedAsidePath() const = 0;
  // Whether anything changed since the last good save.
  virtual bool hasChanges() const = 0;
  // Writes every change in one transaction; false with the reason, the
  // changes then kept for the next save.
  virtual bool save(QString* reason) = 0;
  // How far a save is carried before it returns: Normal may be lost to a
  // power cut that follows it (never damaging the store); Durable is on the
  // disk when it returns (a mark written just before a request leaves).
  enum class Durability { Normal, Durable };
  // Writes the changes of one row (and whatever an earlier fetch already
  // wrote) in one transaction, without comparing every other row; false
  // with the reason, the changes then kept for the next save.
  virtual bool saveModel(const std::shared_ptr<QRNModel>& row, QString* reason,
                         Durability durability = Durability::Normal) = 0;

  // A new shelf row in the context, saved with the next save.
  virtual std::shared_ptr<QRNModel> insertModel() = 0;
  // Deletes the row with the next save; it no longer appears in fetches.
  virtual void deleteModel(const std::shared_ptr<QRNModel>& row) = 0;
  // Whether the row belongs to the context: inserted or fetched, and not
  // deleted.
  virtual bool containsModel(const std::shared_ptr<QRNModel>& row) const = 0;
  // The rows the fetch selects, in its order; nothing with the reason when
  // the store cannot answer (a key that names no attribute is such a case).
  virtual std::optional<QList<std::shared_ptr<QRNModel>>> fetchModels(const StoreFetch& fetch, QString* error) = 0;

  virtual std::shared_ptr<VelmoraPrintModel> insertPrintModel() = 0;
  virtual std::optional<QList<std::shared_ptr<VelmoraPrintModel>>> fetchPrintModels(QString* error) = 0;
};
