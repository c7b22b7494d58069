// Helpers of the support generation tests: a real-looking part with a curved
// overhang (an arch), placing a test part, and reading a support STL back
// with admesh.
#pragma once

#include "korvoit/SupportGeneration/synthetic_meshes.h"
#include "korvoit/SupportGeneration/work_stl_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace support_fixture {

using work_stl_fixture::Mesh;
using work_stl_fixture::Triangle;

// An arch along Y, in inches, 2 wide, 1 deep and 1.3 high: two legs under a
// roof whose underside is a half ellipse.
inline Mesh Arch() {
  std::vector<synthetic_meshes::P2> profile = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.6f}};
  constexpr int kSteps = 12;
  for (int k = 1; k < kSteps; ++k) {
    const double angle = M_PI * (1.0 - static_cast<double>(k) / kSteps);
    profile.push_back({static_cast<float>(1.0 + 0.7 * std::cos(angle)),
                       static_cast<float>(0.6 + 0.5 * std::sin(angle))});
  }
  for (const auto& p : {synthetic_meshes::P2{1.7f, 0.6f}, {1.7f, 0.0f}, {2.0f, 0.0f},
                        {2.0f, 1.3f}, {0.0f, 1.3f}}) {
    profile.push_back(p);
  }
  return synthetic_meshes::ExtrudeXZ(profile, 0.0f, 1.0f);
}

// The mesh scaled about the origin, then moved by (dx, dy).
inline Mesh Placed(Mesh mesh, float scale, float dx = 0.0f, float dy = 0.0f) {
  for (Triangle& t : mesh) {
    for (auto& v : t.v) {
      for (float& c : v) c *= scale;
      v[0] += dx;
      v[1] += dy;
    }
  }
  return mesh;
}

// Runs admesh on the file: its exit status and the facet count it reports;
// {-1, -1} when admesh is not installed.
inline std::pair<int, int> Admesh(const std::string& path) {
  constexpr const char* kAdmesh = "/usr/bin/admesh";
  int ends[2];
  if (access(kAdmesh, X_OK) != 0 || pipe(ends) != 0) return {-1, -1};
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
    close(ends[1]);
    execl(kAdmesh, kAdmesh, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return {-1, -1};
  const std::size_t label = output.find("Number of facets");
  const std::size_t colon = label == std::string::npos ? label : output.find(':', label);
  const int facets = colon == std::string::npos ? -1 : std::atoi(output.c_str() + colon + 1);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, facets};
}

}  // namespace support_fixture
