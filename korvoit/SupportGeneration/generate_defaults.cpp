#include "korvoit/SupportGeneration/generate_defaults.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/enhanced_support_params.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/part_surfaces.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_manager.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_stl.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr AsgError kTroubleOpening = 4;
constexpr AsgError kTroubleWriting = 6;
constexpr AsgError kUsage = 23;
constexpr AsgError kGridExtents = 38;
constexpr AsgError kNoUpfacing = 41;
constexpr AsgError kNoDownfacing = 42;

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// The platform limits are kept in thousandths of an inch; the job runner
// gives the build extents in inches.
constexpr float kThousandthsPerInch = 1000.0f;

// Where a region of no known kind is reported from.
constexpr const char* kAnyRegionLocation = "SupportGeneration/generate_defaults : 441";

// What the option scan found.
struct Options {
  std::string param_file{kDefaultParamFName};
  bool use_rules = false;
  std::string rules_file;
  bool version = false;
};

Options ScanOptions(int argc, const char* const* argv) {
  Options options;
  if (argv == nullptr) return options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    if (arg == "-p") {
      // A "-p" without a following name names nothing.
      if (i + 1 < argc && argv[i + 1] != nullptr) options.param_file = argv[++i];
    } else if (arg == "-debug") {
      korvoit::mesh::state().debug = 1;
    } else if (arg == "-verbose") {
      korvoit::mesh::state().verbose = 1;
    } else if (arg == "-norules") {
      options.use_rules = false;
    } else if (arg == "-version") {
      options.version = true;
      return options;
    } else if (arg == "-reportstatus") {
      korvoit::supports::state().reportstatus = 1;
    } else if (arg == "-userules") {
      options.use_rules = true;
      options.rules_file.clear();
    } else if (arg == "-r") {
      if (i + 1 >= argc || argv[i + 1] == nullptr) break;
      options.rules_file = argv[++i];
      options.use_rules = true;
    }
  }
  return options;
}

// The region file's name without its extension; a '.' in a folder name
// never cuts.
std::string Stem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// "G" + the region file's base name with its extension replaced by ".msg",
// in the current folder.
std::string MessageFileName(const std::string& region_file) {
  return stage_message_file_name('G', region_file);
}

// Progress lines go to standard error (with -verbose or -reportstatus) and
// into the message file (with -reportstatus).
class ProgressReport {
 public:
  explicit ProgressReport(const std::string& region_file) {
    if (korvoit::supports::state().reportstatus)
      file_.reset(std::fopen(MessageFileName(region_file).c_str(), "w"));
  }

  void region_line(int number, REGION_TYPE type) {
    if (!korvoit::mesh::state().verbose && !korvoit::supports::state().reportstatus) return;
    const char* name = region_type_name(type);
    korvoit::print_output(stderr, "Creating supports for Region # %4d , type = %s \n", number,
                          name);
    if (file_) {
      std::fprintf(file_.get(), "Creating supports for Region # %4d , type = %s \n", number, name);
      std::fflush(file_.get());
    }
  }

  void done() {
    if (!korvoit::supports::state().reportstatus) return;
    korvoit::print_output(stderr, "Done! \n");
    if (file_) std::fprintf(file_.get(), "Done! \n");
    file_.reset();
  }

 private:
  StdioFile file_;
};

// The part's voxels and detector for one run: built at the start when the
// run checks its supports, discarded when the run ends however it ends.
class VoxelsForRun {
 public:
  VoxelsForRun(bool wanted, const std::string& ctl_path) : wanted_(wanted) {
    if (!wanted_) return;
    CVoxelManApi& api = korvoit::supports::state().pvmApi;
    api.newPPV_PID();
    if (api.voxels->SetCTL(ctl_path.c_str()) != 0) {
      api.deletePPV_PID();
      return;
    }
    const int built = api.voxels->UpdateVoxels();
    api.voxels->deleteCTL();
    if (built == -1) api.deletePPV_PID();
  }
  ~VoxelsForRun() {
    if (wanted_) korvoit::supports::state().pvmApi.deletePPV_PID();
  }
  VoxelsForRun(const VoxelsForRun&) = delete;
  VoxelsForRun& operator=(const VoxelsForRun&) = delete;

 private:
  bool wanted_;
};

// How a run treats each region: the parameters and web switch it gives it,
// and whether the region gets supports at all.
class RegionChoice {
 public:
  virtual ~RegionChoice() = default;
  // Called once the region file is read and the stage parameters are set;
  // false ends the run (the reason already reported).
  virtual bool prepare(const REGION_MANAGER& /*manager*/) { return true; }
  // Whether the run builds the part's voxels to check web supports.
  virtual bool check_part() const = 0;
  // Sets the region's parameters and web switch; false: no supports for it.
  virtual bool choose(REGION& region) const = 0;
};

// Every region alike: the stage parameters, the caller's web switch.
class SameForEveryRegion final : public RegionChoice {
 public:
  explicit SameForEveryRegion(int web_mode) : web_mode_(web_mode) {}
  bool check_part() const override {
    return web_mode_ == 1 &&
           korvoit::supports::state().defaultParams.con_value("Check Part Support Interfere") != 0;
  }
  bool choose(REGION& region) const override {
    region.params.inherit_from(korvoit::supports::state().defaultParams);
    region.web_mode = web_mode_;
    return true;
  }

 private:
  int web_mode_;
};

// The platform and the region switches every region of a run gets.
struct StageSettings {
  float size_x;
  float size_y;
  float size_z;
  int use_edge_distance;
  int braces_allowed;
};

int RunStage(int argc, const char* const* argv, const StageSettings& settings,
             RegionChoice& choice) {
  REGION_MANAGER manager;
  const Options options = ScanOptions(argc, argv);
  if (options.version) {
    korvoit::print_output(stdout, "%s\n", std::string(GDreleaseNum).c_str());
    return kFailure;
  }
  if (argc < 2 || argv == nullptr || argv[1] == nullptr) {
    ErrorMsg(kUsage, "");
    return kFailure;
  }
  const std::string region_file = argv[1];
  StdioFile odf(std::fopen(region_file.c_str(), "rb"));
  if (!odf) {
    ErrorMsg(kTroubleOpening, region_file);
    return kFailure;
  }
  ProgressReport report(region_file);

  // A short or corrupt region file is not designed from what was read of it,
  // nor one whose grids would be beyond the box limit.
  clear_grid_refusal();
  const int read = manager.read_odf(region_file, odf.get(), false);
  odf.reset();
  if (grid_refusal().columns != 0) ErrorMsg(kGridExtents, grid_refusal_text());
  if (read < 0 || grid_refusal().columns != 0) return kFailure;

  korvoit::supports::state().defaultParams = PARAMETERS();
  korvoit::supports::state().defaultParams.inherit_from_overwrite(manager.parameters);

  if (manager.num_upfaces() == 0) ErrorMsg(kNoUpfacing, "");
  if (manager.num_regions() == 0) {
    ErrorMsg(kNoDownfacing, "");
    return kFailure;
  }
  if (!choice.prepare(manager)) return kFailure;

  const std::string stl_name = Stem(region_file) + "_s.stl";
  std::FILE* raw_stl = nullptr;
  manager.create_stl_head(raw_stl, stl_name);
  StdioFile stl(raw_stl);
  if (!stl) {
    ErrorMsg(kTroubleOpening, stl_name);
    return kFailure;
  }

  // One rule table per region kind, each reading its own section.
  std::unique_ptr<EnhanceSupportParams> surface_rules, line_rules, point_rules;
  if (options.use_rules) {
    const char* rules_file = options.rules_file.empty() ? nullptr : options.rules_file.c_str();
    surface_rules = std::make_unique<EnhanceSupportParams>(rules_file, REGION_TYPE::Surface);
    line_rules = std::make_unique<EnhanceSupportParams>(rules_file, REGION_TYPE::Line);
    point_rules = std::make_unique<EnhanceSupportParams>(rules_file, REGION_TYPE::Point);
  }
  // Web supports can be checked against the part's voxels, built from the
  // triangle list file region finding wrote beside the region file; a part
  // that cannot be voxelised is designed without the checks.
  VoxelsForRun voxels(choice.check_part(), Stem(region_file) + ".ctl");

  const int count = manager.num_regions();
  for (int i = 0; i < count; ++i) {
    if (korvoit::supports::state().abortGenDefaults.load() != 0) return kFailure;
    korvoit::supports::state().GenDefaultsProgress = static_cast<double>(i) / count * 100.0;
    REGION* region = manager.region(i);
    const bool supported = choice.choose(*region);
    region->use_edge_distance = settings.use_edge_distance;
    region->braces_allowed = settings.braces_allowed;
    region->SetPlatformMinMax(0.0f, 0.0f, 0.0f, settings.size_x, settings.size_y, settings.size_z,
                              kThousandthsPerInch);
    if (options.use_rules) {
      EnhanceSupportParams* table =
          region->GetRegionType() == REGION_TYPE::Surface ? surface_rules.get()
          : region->GetRegionType() == REGION_TYPE::Line  ? line_rules.get()
          : region->GetRegionType() == REGION_TYPE::Point ? point_rules.get()
                                                          : nullptr;
      region->rule_table = table;
      if (table != nullptr) table->set_region_type(region->GetRegionType());
    }
    if (region->GetRegionType() == REGION_TYPE::Any)
      korvoit::print_output(stdout, "%s\n", kAnyRegionLocation);
    report.region_line(i + 1, region->GetRegionType());
    if (!supported) continue;

    region->generate_lines();
    region->generate_triangles();
    // A design grid beyond the box limit was left empty: the region's
    // supports are not what they should be.
    if (grid_refusal().columns != 0) {
      ErrorMsg(kGridExtents, grid_refusal_text());
      return kFailure;
    }
    manager.append_stl(stl.get(), region, true);
    region->triangles.clear();
  }

  korvoit::regionfinding::state().solid_rep.reset();
  korvoit::regionfinding::state().part_surfaces.reset();
  const bool written = std::ferror(stl.get()) == 0;
  const bool closed = std::fclose(stl.release()) == 0;
  report.done();
  if (!written || !closed) {
    ErrorMsg(kTroubleWriting, stl_name);
    return kFailure;
  }
  return kSuccess;
}

// Parameters by height: a region takes the parameter file of the first band
// whose height lies above its top (the last band when none does); a band
// without a file leaves its regions unsupported, and a file other than a
// ".srg" one gives web supports.
class ByHeightBand final : public RegionChoice {
 public:
  ByHeightBand(const std::vector<float>& heights, const std::vector<std::string>& files)
      : heights_(heights), files_(files) {}

  bool prepare(const REGION_MANAGER& manager) override {
    to_region_units_ = manager.GetConversionFactorForRegionData();
    for (const std::string& file : files_) {
      Band band;
      if (!file.empty()) {
        // The reader takes a missing file for an empty one: these regions
        // would silently get the built-in values.
        if (!StdioFile(std::fopen(file.c_str(), "r"))) {
          ErrorMsg(kTroubleOpening, file);
          return false;
        }
        band.params = std::make_unique<PARAMETERS>();
        if (band.params->file_read(file) != 0) return false;
        band.web_mode = file.ends_with(".srg") ? 0 : 1;
      }
      bands_.push_back(std::move(band));
    }
    return true;
  }

  bool check_part() const override {
    for (const Band& band : bands_)
      if (band.params && band.web_mode == 1 &&
          band.params->con_value("Check Part Support Interfere") != 0)
        return true;
    return false;
  }

  bool choose(REGION& region) const override {
    int x = 0, y = 0, top = std::numeric_limits<int>::min();
    region.get_max(&x, &y, &top);
    std::size_t i = 0;
    while (i + 1 < bands_.size() && !(static_cast<double>(heights_[i]) * to_region_units_ > top))
      ++i;
    const Band& band = bands_[i];
    if (!band.params) return false;
    region.params.inherit_from(*band.params);
    region.web_mode = band.web_mode;
    return true;
  }

 private:
  struct Band {
    std::unique_ptr<PARAMETERS> params;  // null: no supports
    int web_mode = 0;
  };
  const std::vector<float>& heights_;
  const std::vector<std::string>& files_;
  std::vector<Band> bands_;
  double to_region_units_ = 1.0;
};

}  // namespace

int GenerateDefaults(int argc, const char* const* argv, int web_mode, int /*unused1*/,
                     int /*unused2*/, int /*unused3*/, float size_x, float size_y, float size_z,
                     float /*unused4*/, float /*unused5*/, float /*layer_thickness*/,
                     int use_edge_distance, int braces_allowed) {
  SameForEveryRegion choice(web_mode);
  return RunStage(argc, argv, {size_x, size_y, size_z, use_edge_distance, braces_allowed}, choice);
}

int GenerateHybridDefaults(int argc, const char* const* argv, const std::vector<float>& heights,
                           const std::vector<std::string>& param_files, float size_x, float size_y,
                           float size_z, int use_edge_distance, int braces_allowed) {
  if (heights.empty() || heights.size() != param_files.size()) {
    ErrorMsg(kUsage, "");
    return kFailure;
  }
  ByHeightBand choice(heights, param_files);
  return RunStage(argc, argv, {size_x, size_y, size_z, use_edge_distance, braces_allowed}, choice);
}

double GetGenDefaultsProgress() { return korvoit::supports::state().GenDefaultsProgress.load(); }

void ClearGenDefaultsProgress() { korvoit::supports::state().GenDefaultsProgress = 0.0; }

void AbortGenDefaults(int abort) {
  korvoit::supports::state().abortGenDefaults = static_cast<unsigned char>(abort);
}
