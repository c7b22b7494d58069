// Test double of the shelf's store: rows in memory, a save that answers as
// told.
#pragma once

#include "app/ports/ShelfRepository.h"

class FakeShelfRepository : public ShelfRepository {
 public:
  void insertModel(const std::shared_ptr<QRNModel>& model) override { rows.append(model); }
  void deleteModel(const std::shared_ptr<QRNModel>& model) override { rows.removeAll(model); }
  bool save() override {
    ++saves;
    return saveSucceeds;
  }
  QList<std::shared_ptr<QRNModel>> models() const override { return rows; }

  QList<std::shared_ptr<QRNModel>> rows;
  bool saveSucceeds = true;
  int saves = 0;
};
