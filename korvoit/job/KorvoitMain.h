// The korvoit command line: the first argument is the job file, whose
// extension selects what the run does; further arguments are options of the
// "stl" mode and are otherwise ignored.
#pragma once

#include "korvoit/job/PipelineStages.h"

#include <string>

// Exit statuses of a run: success, and a job that did not produce its
// complete build (the reason is in the log).
inline constexpr int kKorvoitSuccess = 0;
inline constexpr int kKorvoitJobFailed = 3;

// The mode text of a first argument: what follows the last '.' of its last
// path component, or the whole argument when that component has none.
std::string KorvoitModeOf(const std::string& argument);

// The build file of a job file: the job path cut at the last '.' of its last
// component, followed by ".korvo3" ("a.b.xml" gives "a.b.korvo3").
std::string BuildFilePathFor(const std::string& jobPath);

// One run of the tool over its arguments (argv[0] the program); the exit
// status.
int RunKorvoit(int argc, const char* const* argv, Velmora::PipelineStages& stages);
