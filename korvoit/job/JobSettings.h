// What the job file decides for the whole build beyond the configuration's
// global values, computed once when the job is read, and the print mode
// each material prints with in the job. A print mode follows only from the
// configuration, the material and these settings: never from what an
// earlier step chose.
#pragma once

#include "korvoit/job/VelmoraConfig.h"

namespace Velmora {

struct JobSettings {
  // The resolution of every print mode of the job: standard when the job's
  // layer thickness is above kFineLayerLimitMM, fine otherwise.
  bool standardResolution = true;
};

// The settings of a job whose layer thickness (mm) is as given.
JobSettings JobSettingsFor(float jobLayerThicknessMM);

// The mode material type prints with: the configuration's print mode of that
// material at the job's resolution, or, where the configuration has none
// (printer types without print modes, a material of no known type), the
// job's default mode config.current.
const PrintMode& JobPrintMode(const Config& config, const JobSettings& job, int materialType);

}  // namespace Velmora
