// The per-user application-support folder as the slicing tool sees it: the
// folder "com.dralvik.Velmora" that holds the tool folder "korvoit".
#pragma once

#include <optional>
#include <string>

class ApplicationDirectories {
 public:
  // The support folder, created with any missing parents; none (after
  // "Error creating application support directory ..." in the log) when it
  // cannot be created.
  std::optional<std::string> applicationDirectory() const;
  // Its path text; empty when there is none.
  std::string applicationDir() const;
  // The support folder followed by "Velmora.tmp.<process id>".
  std::string temporaryDir() const;
  // Copies the configuration and support parameter files from the program's
  // folder into the support folder where they are missing there.
  void installFilesIfNeeded() const;
};
