// Generated parts for the benchmarks.
#pragma once

#include "platform/QRNONUtilities/QRNModelFileWriter.h"

#include <array>
#include <cmath>
#include <numbers>

namespace bench {

// A torus of 2 * n * m triangles (major radius 40, minor 15), centred at
// (0, 0, 15) so it stands on the bed.
inline QRNTriangleSoup Torus(int n, int m) {
  const auto point = [&](int i, int j) {
    const double u = 2 * std::numbers::pi * (i % n) / n, v = 2 * std::numbers::pi * (j % m) / m;
    return std::array<float, 3>{static_cast<float>((40 + 15 * std::cos(v)) * std::cos(u)),
                                static_cast<float>((40 + 15 * std::cos(v)) * std::sin(u)),
                                static_cast<float>(15 + 15 * std::sin(v))};
  };
  QRNTriangleSoup soup;
  soup.reserve(static_cast<std::size_t>(n) * m * 18);
  const auto put = [&](const std::array<float, 3>& p) {
    soup.insert(soup.end(), p.begin(), p.end());
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      put(point(i, j)), put(point(i + 1, j)), put(point(i + 1, j + 1));
      put(point(i, j)), put(point(i + 1, j + 1)), put(point(i, j + 1));
    }
  return soup;
}

// A box of twelve triangles, sx by sy by sz, with its lowest corner at the origin.
inline QRNTriangleSoup Box(float sx, float sy, float sz) {
  static const int triangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                       {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                       {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  QRNTriangleSoup soup;
  for (const auto& t : triangles)
    for (int k : t) soup.insert(soup.end(), {sx * (k & 1), sy * (k >> 1 & 1), sz * (k >> 2 & 1)});
  return soup;
}

}  // namespace bench
