// File handling of the job runner that keeps a job inside its own folder:
// the job file's folder decides where the tool writes and removes files, and
// every file it writes replaces its target through a fresh temporary file,
// so a link planted under a derived name is replaced, never followed.
#pragma once

#include <string>

#include "korvoit/base/file_replacing.h"

namespace Velmora {

class JobFolder {
 public:
  JobFolder() = default;

  // The folder of the job file at jobPath, resolved. False (with the reason)
  // when the folder cannot be resolved.
  bool open(const std::string& jobPath, std::string& why);

  bool isOpen() const { return !folder_.empty(); }
  // The resolved folder, without a trailing '/'.
  const std::string& path() const { return folder_; }

  // True when path names an entry inside the folder tree: its parent folder
  // resolves inside it. The entry itself is not followed.
  bool contains(const std::string& path) const;

 private:
  bool isInside(const std::string& resolvedPath) const;

  std::string folder_;
};

}  // namespace Velmora
