// Whether a surface region lies enclosed by the part (a cavity's ceiling,
// whose supports could never be removed): five points of the surface, from
// its lowest to its highest box, asked of the interference detector. Only a
// run that checks supports against the part's voxels can tell; otherwise no
// region counts as enclosed.
#include "korvoit/SupportGeneration/surface_region.h"

#include "korvoit/SupportGeneration/interfere_detector.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/supports_state.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace {

// Heights of a box that can hold a probe point.
constexpr int kUsableHeight = 59999;
// A probe point not found keeps this height.
constexpr int kNotFoundHeight = 65000;
// More than this many of the five probe points inside makes the region
// enclosed.
constexpr int kEnclosedAbove = 2;
constexpr float kCheckScale = 1000.0f;

struct Probe {
  int x, y, z;
  bool same_place(const Probe& o) const { return x == o.x && y == o.y; }
};

}  // namespace

int SURFACE_REGION::DetermineIfInternalRegion() const {
  CInterfereDetector* detector = korvoit::supports::interference_detector();
  if (detector == nullptr || !outline || x_num <= 0 || y_num <= 0) return 0;
  const int g = korvoit::mesh::state().grid_size;
  if (g <= 0) return 0;

  int lo = 1000000, hi = -1000000;
  DetermineMinMaxZForRegion(lo, hi);
  const int mid = (lo + hi) / 2, lowq = (lo + mid) / 2, upq = (mid + hi) / 2;
  const int x0 = outline->min[0] - outline->min[0] % g;
  const int y0 = outline->min[1] - outline->min[1] % g;
  auto centre = [&](int i, int j, int z) {
    return Probe{static_cast<int>((i + 0.5) * g + x0), static_cast<int>((j + 0.5) * g + y0), z};
  };

  // lowest, highest, mid, lower quarter, upper quarter
  std::array<Probe, 5> p;
  p.fill(Probe{g, g, kNotFoundHeight});
  const int targets[3] = {mid, lowq, upq};
  int nearest[3] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                    std::numeric_limits<int>::max()};
  for (int i = 0; i < x_num; ++i)
    for (int j = 0; j < y_num; ++j) {
      const int h = height(i, j);
      if (h == lo) p[0] = centre(i, j, h);
      if (h == hi) p[1] = centre(i, j, h);
      if (h < lo || h > hi) continue;
      for (int t = 0; t < 3; ++t) {
        const int d = std::abs(h - targets[t]);
        if (d < nearest[t]) {
          nearest[t] = d;
          p[2 + t] = centre(i, j, h);
        }
      }
    }

  // Five distinct places: a point that repeats one before it takes the
  // first usable box that repeats none of them.
  for (std::size_t k = 1; k < p.size(); ++k) {
    bool repeats = false;
    for (std::size_t e = 0; e < k; ++e) repeats = repeats || p[k].same_place(p[e]);
    if (!repeats) continue;
    bool found = false;
    for (int i = 0; i < x_num && !found; ++i)
      for (int j = 0; j < y_num && !found; ++j) {
        const int h = height(i, j);
        if (h > kUsableHeight) continue;
        const Probe c = centre(i, j, h);
        bool clash = false;
        for (std::size_t e = 0; e < k; ++e) clash = clash || c.same_place(p[e]);
        if (clash) continue;
        p[k] = c;
        found = true;
      }
  }

  const int bottom = params.con_value("Support Bottom");
  int inside = 0;
  for (Probe& probe : p) {
    probe.z -= static_cast<int>(g / 1.5);
    if (probe.z == bottom) continue;
    const N2_VERTEX v(probe.x, probe.y, probe.z);
    int code = 0;
    if (detector->CheckInternalPoint(true, true, true, &v, kCheckScale, &code)) ++inside;
  }
  return inside > kEnclosedAbove ? 1 : 0;
}
