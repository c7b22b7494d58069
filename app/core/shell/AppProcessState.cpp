/*
 * Keeps one shared record in a function-local static, built on the first call.
 */
#include "app/core/shell/AppProcessState.h"

namespace VelmoraApp {

AppProcessState& State() {
  static AppProcessState state;
  return state;
}

}  // namespace VelmoraApp
