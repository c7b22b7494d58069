#include "korvoit/SupportGeneration/mesh_state.h"

namespace korvoit::mesh {

State& state() {
  static State record;
  return record;
}

}  // namespace korvoit::mesh
