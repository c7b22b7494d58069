/*
 * Resolves the folder of a job file and tells whether a path lies in its tree. open() must succeed
 * first: until then folder_ is empty and contains() answers false.
 */
#include "korvoit/job/JobFiles.h"

#include <filesystem>
#include <system_error>

namespace Velmora {

namespace {

namespace fs = std::filesystem;

}  // namespace

bool JobFolder::open(const std::string& jobPath, std::string& why) {
  folder_.clear();
  fs::path folder = fs::path(jobPath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  const fs::path resolved = fs::canonical(folder, error);
  if (error) {
    why = "cannot resolve the job folder \"" + folder.string() + "\": " + error.message();
    return false;
  }
  if (!fs::is_directory(resolved, error)) {
    why = "the job folder \"" + folder.string() + "\" is not a folder";
    return false;
  }
  folder_ = resolved.string();
  return true;
}

bool JobFolder::isInside(const std::string& resolvedPath) const {
  if (folder_.empty()) return false;
  // The closing slash keeps "/jobs/ab" from counting as inside "/jobs/a"; the root folder already
  // ends in one.
  const std::string prefix = folder_.back() == '/' ? folder_ : folder_ + "/";
  return resolvedPath.size() > prefix.size() && resolvedPath.compare(0, prefix.size(), prefix) == 0;
}

bool JobFolder::contains(const std::string& path) const {
  if (folder_.empty() || path.empty()) return false;
  const fs::path entry(path);
  const fs::path name = entry.filename();
  if (name.empty() || name == "." || name == "..") return false;
  fs::path parent = entry.parent_path();
  // A bare name such as "part.txt" has no parent and is refused.
  if (parent.empty()) return false;
  std::error_code error;
  // Only the parent is resolved, so the entry need not exist yet, but its parent must.
  const fs::path real = fs::canonical(parent, error);
  if (error) return false;
  return real.string() == folder_ || isInside(real.string());
}

}  // namespace Velmora
