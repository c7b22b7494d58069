// The application core's process-wide state, one record: the store pages'
// navigation records and the named value transformers. Made on first use,
// on the main thread.
#pragma once

#include "app/core/shelf/QRNValueTransformer.h"
#include "app/core/shell/StoreNavigationRecords.h"

namespace VelmoraApp {

struct AppProcessState {
  StoreNavigation::SharedRecords storeNavigation;
  QRNValueTransformerRegistry valueTransformers;
};

AppProcessState& State();

}  // namespace VelmoraApp
