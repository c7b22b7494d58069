#include "platform/opennurbs/opennurbs_base.h"

#include <atomic>

namespace {

// The library's process-wide state: how many Begin calls are not yet ended.
struct LibraryState {
  std::atomic<int> beginCount{0};
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace

void ON::Begin() { ++State().beginCount; }

void ON::End() {
  int count = State().beginCount.load();
  while (count > 0 && !State().beginCount.compare_exchange_weak(count, count - 1)) {
  }
}

int ON::BeginCount() { return State().beginCount.load(); }
