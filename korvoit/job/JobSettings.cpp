/*
 * Turns the job's layer thickness into a resolution choice and looks up a material's print mode by
 * it, falling back to config.current.
 */
#include "korvoit/job/JobSettings.h"

namespace Velmora {

JobSettings JobSettingsFor(float jobLayerThicknessMM) {
  JobSettings settings;
  settings.standardResolution = jobLayerThicknessMM > kFineLayerLimitMM;
  return settings;
}

const PrintMode& JobPrintMode(const Config& config, const JobSettings& job, int materialType) {
  const PrintMode* mode = PrintModeFor(config, materialType, job.standardResolution);
  return mode != nullptr ? *mode : config.current;
}

}  // namespace Velmora
