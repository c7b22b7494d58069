#include "korvoit/SupportGeneration/gusset_base.h"

#include "korvoit/SupportGeneration/asg_error.h"

namespace {

constexpr AsgError kTroubleReading = 5;

}  // namespace

GUSSET_BASE::GUSSET_BASE(const N_POLYLINE* line, const float* normal) : vline(line) {
  direction[0] = normal[0];
  direction[1] = normal[1];
}

GUSSET_BASE::GUSSET_BASE(FILE* stream) {
  read_status = vline.fp_read(stream);
  if (read_status != 0) return;
  // Support design builds every gusset from the leg's top vertex, so a leg
  // without one is as corrupt as a short record.
  if (vline.vertices.count == 0) {
    ErrorMsg(kTroubleReading, "gusset base without a wall leg");
    read_status = -1;
    return;
  }
  if (std::fread(direction, sizeof direction, 1, stream) != 1) {
    ErrorMsg(kTroubleReading, "gusset base direction missing");
    vline.wipe_out();
    direction[0] = direction[1] = 0.0f;
    read_status = -1;
  }
}

int GUSSET_BASE::file_dump(FILE* stream) {
  if (vline.file_dump(stream) != 0) return -1;
  return std::fwrite(direction, sizeof direction, 1, stream) == 1 ? 0 : -1;
}
