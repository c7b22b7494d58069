// The per-user application-support folder "com.dralvik.Velmora" shared by the
// slicing tool and the application. One resolver serves both programs.
#pragma once

#include <string>

namespace Foundation {

// Name of the support folder below the user's data folder.
inline constexpr const char* kSupportFolderName = "com.dralvik.Velmora";

// Resolves the support folder: $VELMORA_SUPPORT_DIR when set and not empty,
// else $XDG_DATA_HOME/com.dralvik.Velmora, else
// $HOME/.local/share/com.dralvik.Velmora. The folder is not created.
std::string ApplicationSupportDirectory();

// Same as ApplicationSupportDirectory() followed by "/" and the given name.
std::string ApplicationSupportPath(const std::string& name);

// Creates the folder and its parents; returns true when it exists afterwards.
bool CreateDirectories(const std::string& path);

}  // namespace Foundation
