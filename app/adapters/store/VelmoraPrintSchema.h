// The object store's data model "VelmoraPrint": its schema steps, oldest
// first, and the entities' attributes as the contexts read and write them.
// A step, once shipped, never changes: a later schema adds a step.
#pragma once

#include <vector>

#include "app/adapters/store/ObjectContext.h"
#include "app/adapters/store/ObjectStore.h"
#include "app/ports/StoreEntities.h"

namespace VelmoraPrintSchema {
constexpr const char* kStoreFileName = "Velmora_Print.storedata";
const std::vector<StoreMigration>& migrations();

const StoreEntity<QRNModel>& modelEntity();
const StoreEntity<VelmoraPrintModel>& printModelEntity();
const StoreEntity<PackageUpdateModel>& packageUpdateEntity();
}  // namespace VelmoraPrintSchema
