// Where shelf rows are kept. The storage subsystem keeps them in the object
// store; until it does, the rows live in memory for the session.
#pragma once

#include <QList>

#include <memory>

class QRNModel;

class ShelfStorage {
 public:
  virtual ~ShelfStorage() = default;
  virtual void insertModel(const std::shared_ptr<QRNModel>& model) = 0;
  virtual void deleteModel(const std::shared_ptr<QRNModel>& model) = 0;
  // Writes the pending changes; false when they could not be written.
  virtual bool save() = 0;
  virtual QList<std::shared_ptr<QRNModel>> models() const = 0;
};

class InMemoryShelfStorage : public ShelfStorage {
 public:
  void insertModel(const std::shared_ptr<QRNModel>& model) override { models_.append(model); }
  void deleteModel(const std::shared_ptr<QRNModel>& model) override { models_.removeAll(model); }
  bool save() override { return saveSucceeds; }
  QList<std::shared_ptr<QRNModel>> models() const override { return models_; }
  bool saveSucceeds = true;

 private:
  QList<std::shared_ptr<QRNModel>> models_;
};
