// Stand-in for the shelf's store until the shelf keeps its models in the
// object store: models are kept for this session only.
#pragma once

#include "app/ports/ShelfRepository.h"

class ShelfRepositoryStub : public ShelfRepository {
 public:
  void insertModel(const std::shared_ptr<QRNModel>& model) override { models_.append(model); }
  void deleteModel(const std::shared_ptr<QRNModel>& model) override { models_.removeAll(model); }
  bool save() override { return true; }
  QList<std::shared_ptr<QRNModel>> models() const override { return models_; }

 private:
  QList<std::shared_ptr<QRNModel>> models_;
};
