// The application core's process-wide state, one record: the store pages'
// navigation records, the named value transformers and the login state. Made on first use,
// on the main thread.
#pragma once

#include "app/core/account/SharedLoginState.h"
#include "app/core/shelf/QRNValueTransformer.h"
#include "app/core/shell/StoreNavigationRecords.h"

namespace VelmoraApp {

struct AppProcessState {
  StoreNavigation::SharedRecords storeNavigation;
  QRNValueTransformerRegistry valueTransformers;
  SharedLoginState loginState;
};

AppProcessState& State();

}  // namespace VelmoraApp
