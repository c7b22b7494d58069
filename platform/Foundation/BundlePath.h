// The folder of the running program stands for the application bundle's
// resource path and for the slicing tool's own folder.
#pragma once

#include <string>

namespace Foundation {

// Folder that holds the running program (from /proc/self/exe), without a
// trailing '/'. Empty when it cannot be determined.
std::string ExecutableDirectory();

// The slicing tool's folder: $KORVOIT_TOOL_DIR when set and not empty, else
// ExecutableDirectory().
std::string ToolDirectory();

}  // namespace Foundation
