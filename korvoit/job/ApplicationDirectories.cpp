/*
 * Finds, creates and fills the per-user support folder. Every method goes through
 * applicationDirectory(), which creates the folder afresh if needed, so no call has to come before
 * another. Without the folder the string getters answer an empty string and the install step does
 * nothing.
 */
#include "korvoit/job/ApplicationDirectories.h"

#include "korvoit/job/KorvoitLog.h"
#include "platform/Foundation/ApplicationSupport.h"
#include "platform/Foundation/BundlePath.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Files the program carries that the support folder needs.
constexpr const char* kInstalledFiles[] = {"configuration.xml", "velmora.srg",
                                           "FinePLA_velmora.srg", "FineABS_velmora.srg"};

}  // namespace

std::optional<std::string> ApplicationDirectories::applicationDirectory() const {
  const std::string folder = Foundation::ApplicationSupportDirectory();
  std::error_code error;
  fs::create_directories(folder, error);
  // The second test catches a path that is not a folder though creation reported no error; the log
  // then says "not a folder".
  if (error || !fs::is_directory(folder, error)) {
    KorvoitLog("Error creating application support directory " + folder + ": " +
               (error ? error.message() : std::string("not a folder")));
    return std::nullopt;
  }
  return folder;
}

std::string ApplicationDirectories::applicationDir() const {
  return applicationDirectory().value_or(std::string());
}

std::string ApplicationDirectories::temporaryDir() const {
  const std::optional<std::string> folder = applicationDirectory();
  if (!folder) return std::string();
  // Only names the path; nothing is created here. The process id keeps runs at the same time
  // apart.
  return (fs::path(*folder) / ("Velmora.tmp." + std::to_string(::getpid()))).string();
}

void ApplicationDirectories::installFilesIfNeeded() const {
  const std::optional<std::string> folder = applicationDirectory();
  const std::string resources = Foundation::ExecutableDirectory();
  if (!folder || resources.empty()) return;
  for (const char* name : kInstalledFiles) {
    const fs::path target = fs::path(*folder) / name;
    std::error_code error;
    // A file already there is kept, whatever its content.
    if (fs::exists(target, error)) continue;
    fs::copy_file(fs::path(resources) / name, target, error);
  }
}
