// The shell's process-wide state, one record: the store pages' navigation
// records. Made on first use, on the main thread. The areas below the shell
// keep their own (the login state in account, the named value transformers
// in shelf).
#pragma once

#include "app/core/shell/StoreNavigationRecords.h"

namespace VelmoraApp {

struct AppProcessState {
  StoreNavigation::SharedRecords storeNavigation;
};

AppProcessState& State();

}  // namespace VelmoraApp
