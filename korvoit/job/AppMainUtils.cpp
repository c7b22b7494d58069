/*
 * Turns a job file or a single mesh file into models centred on the build plate, and removes a
 * model's stage files afterwards. importXML() opens the job folder, reads the job and its models,
 * places them and then asks for refusals; its result is 0 or 1, with the reasons gathered in
 * failures. Layer thickness, units and build volume come from configuration, which must hold them
 * before models are loaded.
 */
#include "korvoit/job/AppMainUtils.h"

#include "korvoit/job/ApplicationDirectories.h"
#include "korvoit/job/JobCheck.h"
#include "korvoit/job/KorvoitLog.h"
#include "korvoit/job/MaterialCodes.h"
#include "korvoit/job/VmXMLConfig.h"

#include <cstdio>
#include <filesystem>

namespace {

// Millimetres per inch: plate extents are configured in inches.
constexpr double kMillimetresPerInch = 25.4;
// Extents before any model widened them.
constexpr double kNoExtent = 1e30;

}  // namespace

AppMainUtils::AppMainUtils(Velmora::PipelineStages& stages) : stages_(stages) {}

const std::string& AppMainUtils::applicationDir() {
  // A separate flag marks the lookup as done, so even an empty result is not looked up again.
  if (!applicationDirKnown_) {
    applicationDir_ = ApplicationDirectories().applicationDir();
    applicationDirKnown_ = true;
  }
  return applicationDir_;
}

void AppMainUtils::fail(const std::string& reason) { failures.push_back(reason); }

void AppMainUtils::importConfiguration(const std::string& path) {
  ::importConfiguration(configuration, path);
}

int AppMainUtils::GetMaterialByCode(int code) { return ::GetMaterialByCode(code); }

int AppMainUtils::GetCodeFromName(const std::string& name) { return ::GetCodeFromName(name); }

int AppMainUtils::materialTypeOfExtruder(int extruder) {
  // With two material codes, extruders 0 and 1 are valid; any other gives -1, which
  // modeOfExtruder() hands on as the material type.
  if (extruder < 0 || extruder >= static_cast<int>(materialCodes.size())) return -1;
  return GetMaterialByCode(materialCodes[static_cast<std::size_t>(extruder)]);
}

const Velmora::PrintMode& AppMainUtils::modeOfExtruder(int extruder) {
  return Velmora::JobPrintMode(configuration, jobSettings, materialTypeOfExtruder(extruder));
}

int AppMainUtils::importXML(const std::string& path) {
  std::string why;
  if (!jobFolder_.open(path, why)) {
    fail("cannot use the job file " + path + ": " + why);
    return 1;
  }
  JobFileContents job;
  if (importJobFile(path, configuration, materialCodes, job) != 0) {
    fail("cannot read the job file " + path);
    return 1;
  }
  // Checked before the model loop, so a job with a rejected entry has none of its models read.
  if (job.rejectedEntries > 0) {
    fail("the job file " + path + " names " + std::to_string(job.rejectedEntries) +
         " model file(s) it may not use");
    return 1;
  }
  jobSettings = job.settings;
  const Velmora::GlobalConfig& global = configuration.global;
  bool allRead = true;
  for (const JobPart& part : job.parts) {
    auto model = std::make_unique<Velmora::Model>(global.ModelLayerThickness, Velmora::PART_MODEL,
                                                  part.extruder);
    model->units = global.DefaultUnits;
    model->sourcePath = part.sourcePath;
    model->extruder = part.extruder;
    model->setModelWorkName(part.sourcePath);
    const int status = model->ReadSTL(part.sourcePath);
    if (status != 0) {
      KorvoitLogf("File read failed! (%d)", status);
      fail("cannot read the model " + part.sourcePath + ": " + model->lastError);
      // The loop goes on after a failed read, so one run reports each unreadable model instead of
      // just the first.
      allRead = false;
    }
    models.push_back(std::move(model));
  }
  if (!allRead) return 1;
  // Placement needs the extents of all models, and the refusal check after it sees them at their
  // final places.
  autoPartPlacement();
  std::vector<std::string> refusals =
      Velmora::JobRefusals({configuration, jobSettings, materialCodes, job, models});
  // Moving the strings out empties them but not the vector, so refusals.empty() below still tells
  // whether there were any.
  for (std::string& reason : refusals) fail(std::move(reason));
  return refusals.empty() ? 0 : 1;
}

// Shifts all models by one common offset in X and Y; Z stays as it is. On a plate 200 wide, models
// spanning 10 to 50 have their middle at 30, so dx is 100 - 30 = 70 and they end up spanning 80 to
// 120.
void AppMainUtils::autoPartPlacement() {
  if (models.empty()) return;
  const Velmora::GlobalConfig& global = configuration.global;
  // The plate must be in the same units as the model extents: with DefaultUnits 1, a width of 8
  // inches becomes 203.2 mm.
  const double scale = global.DefaultUnits == 1 ? kMillimetresPerInch : 1.0;
  const std::array<float, 3> volume = global.buildVolumeInches();
  const double plateX = volume[0] * scale;
  const double plateY = volume[1] * scale;
  // The limits start inverted, so the first model replaces all four.
  double minX = kNoExtent, minY = kNoExtent, maxX = -kNoExtent, maxY = -kNoExtent;
  for (const auto& model : models) {
    if (model->extentsMin[0] < minX) minX = model->extentsMin[0];
    if (model->extentsMin[1] < minY) minY = model->extentsMin[1];
    if (model->extentsMax[0] > maxX) maxX = model->extentsMax[0];
    if (model->extentsMax[1] > maxY) maxY = model->extentsMax[1];
  }
  // The group is centred as a whole: models keep their places relative to
  // each other.
  const double dx = plateX / 2.0 - (minX + maxX) / 2.0;
  const double dy = plateY / 2.0 - (minY + maxY) / 2.0;
  for (auto& model : models) model->RelativeTranslate(dx, dy);
}

void AppMainUtils::readSTL(const std::string& path, int units) {
  const Velmora::GlobalConfig& global = configuration.global;
  auto model = std::make_unique<Velmora::Model>(global.ModelLayerThickness, Velmora::PART_MODEL, 0);
  model->units = units;
  model->sourcePath = path;
  model->setModelWorkName(applicationDir() + "/" + std::filesystem::path(path).filename().string());
  const int status = model->ReadSTL(path);
  if (status != 0) KorvoitLogf("File read failed! (%d)", status);
  if (model->units != global.DefaultUnits) {
    // Units of 1 are millimetres and are divided down to inches; other units are multiplied up to
    // millimetres.
    const double factor = model->units == 1 ? 1.0 / model->mmPerInch : model->mmPerInch;
    model->XYZScaleParts(factor, factor, factor);
    updateModelTriangles(model.get());
  }
  if (model->pendingScale != 1.0f) {
    const double factor = model->pendingScale;
    model->XYZScaleParts(factor, factor, factor);
    updateModelTriangles(model.get());
    // Back to the neutral factor, so the same scale is not applied a second time.
    model->pendingScale = 1.0f;
  }
  const float* rotation = model->pendingRotation;
  if (rotation[0] != 0.0f || rotation[1] != 0.0f || rotation[2] != 0.0f) {
    model->RotateAboutExtentsCenter(rotation[0], rotation[1], rotation[2], 0, 0, 0);
    updateModelTriangles(model.get());
    model->pendingRotation[0] = model->pendingRotation[1] = model->pendingRotation[2] = 0.0f;
  }
  // Taken before the move, which leaves model null; the object itself stays where it is when its
  // unique_ptr moves into the vector.
  Velmora::Model* loaded = model.get();
  models.push_back(std::move(model));
  autoPartPlacement();
  updateModelTriangles(loaded);
}

// Called after each scaling, rotation or placement in readSTL(), so one transform is applied and
// the matrix list reset before the next begins.
void AppMainUtils::updateModelTriangles(Velmora::Model* model) {
  if (model == nullptr) return;
  model->ApplyModelMatrix();
  model->ResetMatrixList();
}

bool AppMainUtils::removeStageFile(const std::string& path) {
  // Files are removed only where the job keeps its own files.
  if (jobFolder_.isOpen() && !jobFolder_.contains(path)) {
    KorvoitLog("Remove failed");
    KorvoitLog("Not removing " + path + ": it lies outside the job folder");
    return false;
  }
  // std::remove also fails for a file that does not exist, which is why removeStageFilesLeft()
  // tests for existence first.
  const bool removed = std::remove(path.c_str()) == 0;
  KorvoitLog(removed ? "Remove successful" : "Remove failed");
  return removed;
}

void AppMainUtils::removeStageFilesLeft(const Velmora::Model& model) {
  const std::string files[] = {model.workName,         model.getCTLFileName(),
                               model.getODFFileName(), model.getSupportFileName(),
                               model.getCRGFileName(), model.getSLIFileName(),
                               model.getMSGFileName()};
  for (const std::string& file : files) {
    std::error_code error;
    // With the error_code overload a failed query returns false instead of throwing, so that file
    // is passed over and the loop goes on.
    if (std::filesystem::exists(file, error)) removeStageFile(file);
  }
}
