#include "korvoit/SupportGeneration/supports_state.h"

#include "korvoit/SupportGeneration/interfere_detector.h"

namespace korvoit::supports {

State& state() {
  static State record;
  return record;
}

CInterfereDetector* interference_detector() { return state().pvmApi.detector.get(); }

}  // namespace korvoit::supports
