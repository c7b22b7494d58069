#include "korvoit/zsliceNT/slicer_state.h"

#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/segment.h"
#include "korvoit/zsliceNT/soluble_support.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/vertex.h"

namespace korvoit::slicer {

RunState::RunState()
    : vertexFreeList(sizeof(VERTEX)),
      polylineFreeList(sizeof(POLYLINE)),
      segmentFreeList(sizeof(SEGMENT)) {}

RunState::~RunState() = default;

RunState& RunState::operator=(RunState&&) = default;

State& State::operator=(State&& fresh) {
  // The worker must not see its state replaced under it.
  hZsliceThread.join();
  RunState::operator=(std::move(fresh));
  return *this;
}

State& state() {
  static State s;
  return s;
}

ThreadState::ThreadState()
    : vertexFreeList(sizeof(VERTEX)),
      polylineFreeList(sizeof(POLYLINE)),
      segmentFreeList(sizeof(SEGMENT)) {}

ThreadState& thread_state() {
  thread_local ThreadState s;
  return s;
}

}  // namespace korvoit::slicer
