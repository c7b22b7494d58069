// What makes a job impossible to build. korvoit checks a job once it is read
// and its models are placed on the plate, before it writes anything, so a
// refused job leaves no file behind and keeps the build file of an earlier
// run of the same job.
#pragma once

#include "korvoit/job/JobSettings.h"
#include "korvoit/job/VelmoraConfig.h"
#include "korvoit/job/VelmoraModel.h"
#include "korvoit/job/VmXMLParams.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// How far (mm) a model may reach below the bed or beyond the build volume:
// exporters leave rounding noise well below this, while a model this far
// below the bed would cut into its first layer. Above the bed a model rests
// on it within one layer, as region finding takes it (its first layer is
// then printed on the bed); higher, it floats.
inline constexpr double kBedToleranceMM = 0.05;

struct JobToCheck {
  const Config& config;
  const JobSettings& settings;
  const MaterialCodeList& materialCodes;
  const JobFileContents& job;
  const std::vector<std::unique_ptr<Model>>& models;
};

// One reason per fault, each naming the model, extruder or setting at fault;
// empty when the job can be built. A model must hold triangles with finite
// coordinates, lie on an extruder of the printer with a known material and,
// as printed (its print mode's shrink factors applied), inside the build
// volume and on the bed, within one layer above it (or higher with supports
// on). Raft and supports
// need an extruder of the printer with a known material; no model has to use
// it. The layer thickness the job names must be a positive number.
std::vector<std::string> JobRefusals(const JobToCheck& check);

}  // namespace Velmora
