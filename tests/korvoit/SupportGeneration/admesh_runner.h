// Runs admesh, the STL checker, on a file as a child process: the tests use it
// as an independent reader of the STL files the tool writes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace admesh_runner {

constexpr const char* kAdmesh = "/usr/bin/admesh";

struct AdmeshResult {
  int status = -1;  // exit status; -1 when admesh is missing or did not end normally
  int facets = -1;  // the facet count it reports; -1 when it reports none
};

// admesh [option output_path] path; what it printed goes to *printed when
// given.
inline AdmeshResult RunAdmesh(const std::string& path, const char* option = nullptr,
                              const std::string& output_path = std::string(),
                              std::string* printed = nullptr) {
  AdmeshResult result;
  int ends[2];
  if (access(kAdmesh, X_OK) != 0 || pipe(ends) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
    close(ends[1]);
    if (option)
      execl(kAdmesh, kAdmesh, option, output_path.c_str(), path.c_str(),
            static_cast<char*>(nullptr));
    else
      execl(kAdmesh, kAdmesh, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int wait_status = 0;
  if (child < 0 || waitpid(child, &wait_status, 0) != child) return result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (printed) *printed = output;
  // "Number of facets                 :    12                  12"
  const std::size_t label = output.find("Number of facets");
  const std::size_t colon = label == std::string::npos ? label : output.find(':', label);
  if (colon != std::string::npos) result.facets = std::atoi(output.c_str() + colon + 1);
  return result;
}

// The first number after the label's ':' or '=' in admesh's report ("Number
// of parts", "Volume", "Min Z", "Total disconnected facets", ...); NaN when
// the label is missing.
inline double ReportNumber(const std::string& printed, const std::string& label) {
  const std::size_t at = printed.find(label);
  if (at == std::string::npos) return std::nan("");
  const std::size_t sign = printed.find_first_of(":=", at + label.size());
  if (sign == std::string::npos) return std::nan("");
  return std::strtod(printed.c_str() + sign + 1, nullptr);
}

}  // namespace admesh_runner
