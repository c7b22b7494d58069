// Installs the slicing tool's folder: the copy beside the program replaces
// whatever stands at the destination (a folder, a file or a link). The new
// folder is assembled beside the destination and moved into place, so a
// failed copy leaves no half folder behind. Failures are logged; none stops
// the launch.
#pragma once

#include <QString>

namespace KorvoitInstaller {

// The tool program inside the folder.
inline constexpr const char* kToolProgramName = "korvoit";

// Returns whether the folder is in place with an executable tool program.
bool install(const QString& source, const QString& destination);

}  // namespace KorvoitInstaller
