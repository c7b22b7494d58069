#include "app/adapters/store/VelmoraPrintSchema.h"

namespace VelmoraPrintSchema {

const std::vector<QRNStoreMigration>& migrations() {
  static const std::vector<QRNStoreMigration> steps;
  return steps;
}

}  // namespace VelmoraPrintSchema
