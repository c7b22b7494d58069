// The binary build form's writer and the small helpers of the build-file
// writer that the build itself does not use.
#include "korvoit/job/kvf.h"

#include "korvoit/SupportGeneration/matrices.h"
#include "korvoit/job/BinaryKorvo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943;
constexpr float kCollinearLimit = 1e-6f;
constexpr float kLayerMatch = 1e-4f;

}  // namespace

int kvf::OutputBinaryKorvo(std::istream& text, const std::string& path) {
  // The inner scope destroys the stream before the file may be removed, since some platforms
  // refuse to delete a file that is still open.
  bool ok = false;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ok = out && WriteBinaryKorvo(text, out);
    // Closing by hand flushes the last buffered bytes, so a full disk shows up in fail() below;
    // the destructor would swallow that error.
    out.close();
    ok = ok && !out.fail();
  }
  if (!ok) std::remove(path.c_str());
  return ok ? 0 : 1;
}

void kvf::kvfCommandStr(std::ostream& out, const std::string& text) { out << text << "\n"; }

// Twice the signed area, positive when p, q, r turn counterclockwise: (0,0), (1,0), (0,1) gives 1,
// though the triangle covers 0.5.
float kvf::area_Tri(float px, float py, float qx, float qy, float rx, float ry) {
  return (ry - py) * (qx - px) - (qy - py) * (rx - px);
}

bool kvf::collinear(float px, float py, float qx, float qy, float rx, float ry) {
  // The limit applies to the doubled area, not to a distance, so very short triangles also count
  // as collinear.
  const float cross = area_Tri(px, py, qx, qy, rx, ry);
  return cross > -kCollinearLimit && cross < kCollinearLimit;
}

// The first record within the tolerance wins; -1 means that no layer lies at this height.
int kvf::getLayerNumber(float z) const {
  for (std::size_t i = 0; i < layerRecords.size(); ++i)
    if (std::fabs(layerRecords[i].z - z) < kLayerMatch) return static_cast<int>(i);
  return -1;
}

void kvf::determineZExtents() { moveMinZ = moveMaxZ = 0.0f; }

void kvf::AddTimeandDist(float x, float y, float speed) {
  const double dx = static_cast<double>(x) - pathX, dy = static_cast<double>(y) - pathY;
  const double distance = std::sqrt(dx * dx + dy * dy);
  pathDistance += static_cast<float>(distance);
  // A move without a positive speed still adds to the distance but adds no time, which also avoids
  // dividing by zero.
  if (speed > 0.0f) pathTime += static_cast<float>(distance / speed);
  pathX = x;
  pathY = y;
}

std::pair<float, float> kvf::calculatePointOnCircle(float r, float degrees) {
  const double a = degrees * kRadiansPerDegree;
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

// The distance d is not clamped to the segment: from (0,0) towards (3,4), d = 10 gives (6,8),
// beyond the end point.
std::pair<float, float> kvf::calculatePoint(float x0, float y0, float x1, float y1, float d) {
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Coincident points give no direction, so the start is returned instead of dividing by zero.
  if (length == 0.0) return {x0, y0};
  return {static_cast<float>(x0 + dx * d / length), static_cast<float>(y0 + dy * d / length)};
}

void kvf::matmult(float r[4][4], const float a[4][4], const float b[4][4]) {
  MATRICES::matmult(r, a, b);
}
void kvf::MatVecMult(float r[4], const float m[4][4], const float v[4]) {
  MATRICES::MatVecMult(r, m, v);
}
void kvf::EquateMatrices(float d[4][4], const float s[4][4]) { MATRICES::EquateMatrices(d, s); }
void kvf::InitToIdentity(float m[4][4]) { MATRICES::InitToIdentity(m); }
void kvf::ExtractRotationMatrix(float r3[3][3], const float m[4][4]) {
  MATRICES::ExtractRotationMatrix(r3, m);
}
void kvf::MatVecMult3x3(float r[3], const float r3[3][3], const float v[3]) {
  MATRICES::MatVecMult3x3(r, r3, v);
}
void kvf::TransMatInverse(float r[4][4], const float m[4][4]) { MATRICES::TransMatInverse(r, m); }

void kvf::summaryOutput(std::istream& source, std::ostream& destination) {
  for (std::string line; std::getline(source, line);) {
    // Dropping the carriage return first keeps CRLF input from ending in two of them, as the
    // output adds its own.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('^') != std::string::npos) destination << line << "\r\n";
  }
}

// Unlike std::stoi this does not throw on text without a leading number; it gives 0.
int kvf::stoi(const std::string& text) { return std::atoi(text.c_str()); }
