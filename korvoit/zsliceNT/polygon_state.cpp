#include "korvoit/zsliceNT/polygon_state.h"

namespace korvoit::polygon {

State& state() {
  static State s;
  return s;
}

}  // namespace korvoit::polygon
