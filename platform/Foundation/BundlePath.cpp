/*
 * Finds program folders through Linux's /proc link, with an environment override for the tool
 * folder.
 */
#include "platform/Foundation/BundlePath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Foundation {

std::string ExecutableDirectory() {
  std::error_code ec;
  // Passing ec makes a failed read return here instead of throwing.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string();
}

std::string ToolDirectory() {
  const char* overridden = std::getenv("KORVOIT_TOOL_DIR");
  if (overridden && *overridden) return overridden;
  return ExecutableDirectory();
}

}  // namespace Foundation
