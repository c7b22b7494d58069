#include "korvoit/SupportGeneration/region_finding_state.h"

#include "korvoit/SupportGeneration/solid_rep.h"

namespace korvoit::regionfinding {

// Here, where the solid is a complete type.
State::State() = default;
State::State(State&&) noexcept = default;
State& State::operator=(State&&) noexcept = default;
State::~State() = default;

State& state() {
  static State record;
  return record;
}

}  // namespace korvoit::regionfinding
