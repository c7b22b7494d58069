/*
 * Keeps one process-wide count of library starts, which an unmatched End leaves at zero.
 */
#include "platform/opennurbs/opennurbs_base.h"

#include "platform/opennurbs/opennurbs_state.h"

namespace opennurbs {

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace opennurbs

using opennurbs::State;

void ON::Begin() { ++State().beginCount; }

void ON::End() {
  int count = State().beginCount.load();
  // A failed exchange reloads count, so the test against zero always sees the current value.
  while (count > 0 && !State().beginCount.compare_exchange_weak(count, count - 1)) {
  }
}

int ON::BeginCount() { return State().beginCount.load(); }
