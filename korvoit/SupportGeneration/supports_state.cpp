#include "korvoit/SupportGeneration/supports_state.h"

namespace korvoit::supports {

State& state() {
  static State record;
  return record;
}

}  // namespace korvoit::supports
