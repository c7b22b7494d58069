/*
 * Defines the record's special members where CconvergekorvoApp can be complete, as unique_ptr's
 * deleter needs, and creates the single record on the first state() call.
 */
#include "korvoit/job/JobRunnerState.h"

#include "korvoit/job/CconvergekorvoApp.h"

namespace Velmora {

State::State() = default;
State::~State() = default;
State::State(State&&) noexcept = default;
State& State::operator=(State&&) noexcept = default;

State& state() {
  static State record;
  return record;
}

}  // namespace Velmora
