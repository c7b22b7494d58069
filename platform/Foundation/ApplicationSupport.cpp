/*
 * Resolves per-user folder paths from environment variables, read again on each call; only
 * CreateDirectories touches the disk.
 */
#include "platform/Foundation/ApplicationSupport.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Foundation {

namespace {

// Turns an unset variable into an empty string, so callers need only test empty().
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string ApplicationSupportDirectory() {
  std::string overridden = Env("VELMORA_SUPPORT_DIR");
  if (!overridden.empty()) return overridden;

  std::string dataHome = Env("XDG_DATA_HOME");
  if (dataHome.empty()) {
    std::string home = Env("HOME");
    if (home.empty()) home = "/tmp";
    dataHome = home + "/.local/share";
  }
  return dataHome + "/" + kSupportFolderName;
}

std::string ApplicationSupportPath(const std::string& name) {
  return ApplicationSupportDirectory() + "/" + name;
}

bool CreateDirectories(const std::string& path) {
  std::error_code ec;
  // The return value is ignored because it is also false for a folder that already exists; the
  // is_directory check decides.
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

}  // namespace Foundation
