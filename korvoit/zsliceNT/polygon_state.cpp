/*
 * Builds a thread's State on its first call, then returns that one.
 */
#include "korvoit/zsliceNT/polygon_state.h"

namespace korvoit::polygon {

State& state() {
  thread_local State s;
  return s;
}

}  // namespace korvoit::polygon
