// The slicing step as the application runs it: the job file and its STL
// files in the hand-off folder, korvoit installed in the support folder's
// korvoit/ and started there as a child process with the job file's path and
// its own path, its output relayed, its end awaited within a bound, and the
// job and STL files removed afterwards, whatever the outcome.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace print_sample {

// The application's folders below the support folder.
struct SupportFolders {
  std::string support;     // the support folder itself
  std::string korvoit;     // <support>/korvoit: the tool and its data files
  std::string printFiles;  // <support>/KorvoFiles: the print files made
  std::string handOff;     // <support>/KorvoFiles/ZPBArchive

  static SupportFolders Resolve();
};

// Replaces the destination with a copy of the tool folder (assembled beside
// it and moved into place). False with the reason when it cannot.
bool InstallKorvoit(const std::string& source, const std::string& destination, std::string& why);

// A job placed in the hand-off folder.
struct StagedJob {
  std::string modelName;            // the job file's name without ".xml"
  std::string jobFile;              // <hand-off>/<model>.xml
  std::vector<std::string> models;  // the STL files copied beside it
  std::string buildFile;            // what korvoit writes: <hand-off>/<model>.korvo3
  std::string summaryFile;          // <hand-off>/<model>_summary.xml
};

// Copies the job file and the STL files it names into the hand-off folder.
// The job must name its models relative to its own folder, inside it (as the
// application writes them), since the copy keeps the job's text. False with
// the reason when the job cannot be read or a model cannot be copied.
bool StageJob(const std::string& jobPath, const std::string& handOff, StagedJob& staged,
              std::string& why);

struct KorvoitOutcome {
  bool started = false;   // false: the program could not be started
  bool timedOut = false;  // ended by the tool after the bound
  int exitStatus = -1;    // -1 when it did not exit by itself
  int signal = 0;         // the signal that ended it, if one did
  std::string lastError;  // korvoit's last message on standard error
  std::string errors;     // all it wrote on standard error
};

// Runs <korvoitFolder>/korvoit on the job with the folder as the current
// folder; ends it (SIGTERM, then SIGKILL) when it runs longer than the limit.
KorvoitOutcome RunKorvoit(const std::string& korvoitFolder, const std::string& jobFile,
                          std::chrono::seconds limit);

// Deletes the files; failures are ignored.
void RemoveFiles(const std::vector<std::string>& paths);
// Deletes every entry of the folder and keeps the folder; nothing when it is
// missing.
void CleanUpDirectory(const std::string& folder);

}  // namespace print_sample
