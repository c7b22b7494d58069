// The object store's data model "VelmoraPrint": its schema steps, oldest
// first. The shelf and application-state tables add theirs here.
#pragma once

#include <vector>

#include "app/adapters/store/QRNObjectStore.h"

namespace VelmoraPrintSchema {
constexpr const char* kStoreFileName = "Velmora_Print.storedata";
const std::vector<QRNStoreMigration>& migrations();
}  // namespace VelmoraPrintSchema
