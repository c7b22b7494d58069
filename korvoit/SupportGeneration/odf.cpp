#include "korvoit/SupportGeneration/odf.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

constexpr AsgError kOpenFailed = 4;
constexpr AsgError kWriteFailed = 6;

constexpr const char* kVersionSection = "VERSION section of odf.";
constexpr const char* kComponentSection = "COMPONENT section of odf.";

// An empty polyline list counts as closed; region finding never stores lines,
// so the lines bit stays off.
constexpr std::int32_t kEmptyListFlags = 1;
constexpr std::int32_t kEmptyListCount = 0;

// Pushes buffered text out so that a full disk shows up as a failure of the
// section just written, not later at close.
bool flushed(std::FILE* file) { return std::fflush(file) == 0 && !std::ferror(file); }

// The reader joins the name to the region file's folder and reads it up to
// the line end, so only a plain file name in the same folder is safe.
bool plain_file_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\n\r") == std::string::npos;
}

}  // namespace

ODF::~ODF() = default;

std::FILE* ODF::open_odf(const std::string& ctl_path) {
  path = odf_name(ctl_path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) ErrorMsg(kOpenFailed, path);
  return file;
}

void ODF::cleanup(std::FILE* file) {
  if (file != nullptr) std::fclose(file);
  if (!path.empty() && isfile(path)) std::remove(path.c_str());
}

int ODF::fail_header(std::FILE* file, const char* section) {
  std::fclose(file);
  ErrorMsg(kWriteFailed, section);
  cleanup(nullptr);
  return 1;
}

int ODF::write_version(std::FILE* file, float version, short grid) {
  const bool ok = std::fprintf(file, "VERSION %4.3f ", static_cast<double>(version)) >= 0 &&
                  std::fprintf(file, "GRIDSIZE %2d ", grid) >= 0 && flushed(file);
  if (!ok) return fail_header(file, kVersionSection);
  if (korvoit::mesh::state().debug) korvoit::print_output(stdout, "GRIDSIZE %d\n", grid);
  return 0;
}

int ODF::write_component(std::FILE* file, const std::string& ctl_path) {
  const std::size_t slash = ctl_path.rfind('/');
  const std::string base = slash == std::string::npos ? ctl_path : ctl_path.substr(slash + 1);
  const bool ok = plain_file_name(base) &&
                  std::fprintf(file, "COMPONENT %s\n", base.c_str()) >= 0 && flushed(file);
  if (!ok) return fail_header(file, kComponentSection);
  return 0;
}

int ODF::write_units(std::FILE* file) {
  const char* line = *inch_part() ? "UNITS INCH\n" : "UNITS MM\n";
  return std::fputs(line, file) >= 0 ? 0 : 1;
}

int ODF::write_global_params(std::FILE* file) {
  if (std::fputs("PARAMETERS \n", file) < 0) return 1;
  parameters.ascii_dump_all(file);
  return flushed(file) ? 0 : 1;
}

int ODF::isfile(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) ? 1 : 0;
}

std::string odf_name(const std::string& ctl_path) {
  std::string base;
  std::string suffix;
  snap_name(ctl_path, base, suffix);
  return base + ".odf";
}

int write_an_empty_support_lines(std::FILE* file) {
  const std::int32_t block[2] = {kEmptyListFlags, kEmptyListCount};
  const bool ok = std::fwrite(kSupportLinesMarker, 1, sizeof kSupportLinesMarker, file) ==
                      sizeof kSupportLinesMarker &&
                  std::fwrite(block, sizeof block[0], 2, file) == 2;
  return ok ? 0 : -1;
}
