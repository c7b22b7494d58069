/*
 * Builds, replaces and hands out the slicer's state record and each thread's own part of it.
 * Replacing goes in layers: join the worker, take the fresh values, then reset the contour
 * storage, which itself stays in place.
 */
#include "korvoit/zsliceNT/slicer_state.h"

#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/segment.h"
#include "korvoit/zsliceNT/soluble_support.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/vertex.h"

namespace korvoit::slicer {

ContourStorage::ContourStorage()
    : vertexBlocks(sizeof(VERTEX)),
      polylineBlocks(sizeof(POLYLINE)),
      segmentBlocks(sizeof(SEGMENT)),
      vertexFreeList(vertexBlocks),
      polylineFreeList(polylineBlocks),
      segmentFreeList(segmentBlocks) {}

void ContourStorage::reset() {
  vertexFreeList.release_all();
  polylineFreeList.release_all();
  segmentFreeList.release_all();
}

// Defaulted here, where the types behind the unique_ptr members are complete; the header only
// declares them.
RunValues::RunValues() = default;

RunValues::~RunValues() = default;

RunValues& RunValues::operator=(RunValues&&) = default;

RunState& RunState::operator=(RunState&& fresh) {
  // Values go first: dropping the old contour lists gives their objects back, so the reset can
  // then release the blocks.
  RunValues::operator=(std::move(fresh));
  ContourStorage::reset();
  return *this;
}

State& State::operator=(State&& fresh) {
  // The worker must not see its state replaced under it.
  hZsliceThread.join();
  RunState::operator=(std::move(fresh));
  return *this;
}

ThreadState::ThreadState()
    : vertexFreeList(state().vertexBlocks),
      polylineFreeList(state().polylineBlocks),
      segmentFreeList(state().segmentBlocks) {}

ThreadState& thread_state() {
  thread_local ThreadState s;
  return s;
}

}  // namespace korvoit::slicer
