/*
 * Collects, as one text per fault, the reasons a job cannot be built. JobRefusals makes a
 * short-lived Checker whose run() looks at the layer thickness text, the model list and the raft
 * and supports extruders, then takes each model through its extruder, its triangles and its
 * placement. Faults are appended to one shared list instead of ending the check, so a single pass
 * can report several. Within a model the order matters: placement is judged only after the
 * triangles are known to exist and to be finite.
 */
#include "korvoit/job/JobCheck.h"

#include "formats/PrinterTypes.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/job/MaterialCodes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Velmora {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// A number as the messages show it.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The whole text must be the number: from_chars skips no blanks and takes no plus sign, and stop
// == end turns down "0.2mm". It does accept "inf" and "nan", which isfinite then rejects.
bool IsPositiveNumber(const std::string& text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value) && value > 0.0f;
}

bool HasNonFiniteCoordinate(const Model& model) {
  for (const Triangle& t : model.triangles)
    for (const auto& corner : t.vertices)
      for (float c : corner)
        if (!std::isfinite(c)) return true;
  return false;
}

class Checker {
 public:
  explicit Checker(const JobToCheck& check)
      : check_(check),
        global_(check.config.global),
        extruders_(PrinterExtruders(global_.KorvoModel)) {}

  // Good for one call, since it moves the list out of the checker.
  std::vector<std::string> run() {
    if (check_.job.layerThicknessText && !IsPositiveNumber(*check_.job.layerThicknessText))
      refuse("the layer thickness \"" + *check_.job.layerThicknessText +
             "\" is not a positive number");
    if (check_.models.empty()) refuse("the job names no model");
    // An ID of zero or less skips the check; the same holds for supports.
    if (const int raft = global_.default_raft_extruderID; raft > 0)
      checkExtruder("the raft extruder " + std::to_string(raft), raft);
    if (const int supports = global_.default_supports_extruderID; supports > 0)
      checkExtruder("the supports extruder " + std::to_string(supports), supports);
    for (const auto& model : check_.models) checkModel(*model);
    return std::move(reasons_);
  }

 private:
  void refuse(std::string reason) { reasons_.push_back(std::move(reason)); }

  // An extruder must be one of the printer's and hold a known material;
  // subject names it in the reason ("the raft extruder 2").
  void checkExtruder(const std::string& subject, int extruder) {
    if (extruder < 1 || extruder > extruders_) {
      refuse(subject + " is not one of the printer's " + std::to_string(extruders_) + " extruders");
      return;
    }
    // Both lists are indexed by the extruder number itself, with no shift to zero.
    const auto e = static_cast<std::size_t>(extruder);
    if (check_.materialCodes[e] != kNoMaterialCode) return;
    const std::string& material = check_.job.materialNames[e];
    refuse(subject + (material.empty() ? std::string(" has no material")
                                       : " has the unknown material \"" + material + "\""));
  }

  void checkModel(const Model& model) {
    const std::string name = "the model " + model.sourcePath;
    checkExtruder("the extruder " + std::to_string(model.extruder) + " of " + name, model.extruder);
    if (model.triangles.empty()) {
      refuse(name + " holds no triangles");
      return;
    }
    // Comparisons with NaN are false, so a NaN extent would slip through the placement tests.
    if (HasNonFiniteCoordinate(model)) {
      refuse(name + " has coordinates that are not finite numbers");
      return;
    }
    checkPlacement(model, name);
  }

  // The model as it is printed: its extents after placement, grown from their
  // lowest corner by the shrink factors of its print mode.
  void checkPlacement(const Model& model, const std::string& name) {
    const bool millimetres = model.units == 1;
    // The volume comes in inches and is brought to the model's unit: 10 in becomes 254 for a model
    // in millimetres.
    const double scale = millimetres ? kMillimetresPerInch : 1.0;
    const char* unit = millimetres ? " mm" : " in";
    const std::array<float, 3> volumeInches = global_.buildVolumeInches();
    // checkModel goes on after refusing an extruder, so the number may be out of range here: a
    // negative one wraps to a huge index, fails the size test and gets kMaterialTypeNone.
    const auto e = static_cast<std::size_t>(model.extruder);
    const int materialType = e < check_.materialCodes.size()
                                 ? GetMaterialByCode(check_.materialCodes[e])
                                 : kMaterialTypeNone;
    const PrintMode& mode = JobPrintMode(check_.config, check_.settings, materialType);
    const double shrink[3] = {mode.ShrinkFactorX, mode.ShrinkFactorY, mode.ShrinkFactorZ};

    double low[3], high[3], volume[3];
    bool fits = true;
    for (int a = 0; a < 3; ++a) {
      low[a] = model.extentsMin[a];
      // Only the size scales while the lowest corner stays put: low 10, high 110 and factor 1.02
      // give 10 + 100 * 1.02 = 112.
      high[a] = low[a] + (model.extentsMax[a] - low[a]) * shrink[a];
      volume[a] = volumeInches[static_cast<std::size_t>(a)] * scale;
    }
    const double tolerance = kBedToleranceMM / kMillimetresPerInch * scale;
    for (int a = 0; a < 2; ++a)
      if (low[a] < -tolerance || high[a] > volume[a] + tolerance) fits = false;
    // Only the top counts here; a low Z gets its own reason further down.
    if (high[2] > volume[2] + tolerance) fits = false;
    if (!fits) {
      refuse(name + " does not fit the build volume of " + Number(volume[0]) + " x " +
             Number(volume[1]) + " x " + Number(volume[2]) + unit + ": printed, it spans " +
             Number(high[0] - low[0]) + " x " + Number(high[1] - low[1]) + " x " +
             Number(high[2] - low[2]) + unit);
    }
    // Resting on the bed is the platform's own rule, with the bed at 0.
    const double layer =
        millimetres ? mode.KORVO_LAYER_THICKNESS : mode.KORVO_LAYER_THICKNESS / kMillimetresPerInch;
    const double resting = platform_rest_height(0.0f, layer, !millimetres);
    // Heights from -tolerance up to resting pass without a reason.
    if (low[2] < -tolerance) {
      refuse(name + " reaches " + Number(-low[2]) + unit + " below the bed");
    } else if (low[2] > resting && !global_.CreateSupports) {
      refuse(name + " floats " + Number(low[2]) + unit + " above the bed and supports are off");
    }
  }

  const JobToCheck& check_;
  const GlobalConfig& global_;
  // Computed from global_, so it must stay declared after it.
  const int extruders_;
  std::vector<std::string> reasons_;
};

}  // namespace

std::vector<std::string> JobRefusals(const JobToCheck& check) { return Checker(check).run(); }

}  // namespace Velmora
