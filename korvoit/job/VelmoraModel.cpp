/*
 * Builds up a model's placement without touching its vertices: each transform is multiplied onto
 * the latest matrix and the product appended, so the last matrix holds the whole placement.
 * Translations shift the bounding box too, while rotation and scaling leave it as it was until
 * ComputeExtents or ApplyModelMatrix measures it again. Moves to a position are worked out from
 * that box, so it must be current first. Stage file names derive from workName, which
 * setModelWorkName sets.
 */
#include "korvoit/job/VelmoraModel.h"

#include "korvoit/base/KeyText.h"

#include <cmath>
#include <locale>
#include <numbers>
#include <sstream>

namespace Velmora {

namespace {

// Extents before any vertex widened them.
constexpr float kNoExtent = 1e30f;

// Later names cut only the extension, so out/part.stl becomes out/part_velmora.stl and its slicer
// argument file out/part_velmora.crg.
constexpr const char* kWorkSuffix = "_velmora.stl";

}  // namespace

std::string StripExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

Model::Model() { init(); }

Model::Model(float thickness, MODEL_TYPE modelKind, int /*extruder: set by the caller*/) {
  init();
  layerThickness = thickness;
  kind = modelKind;
  resetExtents();
  triangleCount = 0;
  matrices.assign(1, VmModelMatrix());
}

// Leaves matrices and kind alone; the job-model constructor sets both after this call. The
// settings here repeat the member initializers in the header, so a default has to change in both
// places.
void Model::init() {
  header.fill(0);
  triangleCount = 0;
  triangles.clear();
  resetExtents();
  workName.clear();
  crgFileName.clear();
  sliFileName.clear();
  smfFileName.clear();
  mmPerInch = 25.4f;
  keyText = KorvoitKeyText();
  fractureDepth = 5.0f;
  fractureOffset = 0.25f;
  raftOverride = false;
  skinsDB = 2;
  skinsUB = 2;
  sourcePath.clear();
  units = 0;
  multipleBoundaries = 2;
  lineWidthCompensation = 0.0f;
  multipleBoundariesOffset = 0.4f;
  newComp = false;
  raft = true;
  supports = true;
  supportAngle = 30.0f;
  layerThickness = 0.25f;
  randomizePolylists = false;
  supportOverride = false;
  pendingScale = 1.0f;
  pendingRotation[0] = pendingRotation[1] = pendingRotation[2] = 0.0f;
  extruder = 0;
  lastError.clear();
}

void Model::setModelWorkName(const std::string& path) {
  workName = StripExtension(path) + kWorkSuffix;
}

std::string Model::stageName(const char* suffix) const { return StripExtension(workName) + suffix; }

std::string Model::getCTLFileName() const { return stageName(".ctl"); }
std::string Model::getODFFileName() const { return stageName(".odf"); }
std::string Model::getSupportFileName() const { return stageName("_s.stl"); }
std::string Model::getCRGFileName() const { return stageName(".crg"); }
std::string Model::getSLIFileName() const { return stageName(".sli"); }
std::string Model::getMSGFileName() const { return stageName(".smf"); }

std::string Model::UnScrambleKey(const std::string& text) { return ::UnScrambleKey(text); }

// Turns the box inside out, so that the first vertex, within these limits, becomes both its
// minimum and its maximum.
void Model::resetExtents() {
  for (int k = 0; k < 3; ++k) {
    extentsMin[k] = kNoExtent;
    extentsMax[k] = -kNoExtent;
  }
}

// The two tests are separate because the first vertex after a reset must set both sides. A NaN
// coordinate fails both and leaves the box alone.
void Model::WidenBox(float min[3], float max[3], const float v[3]) {
  for (int k = 0; k < 3; ++k) {
    if (v[k] < min[k]) min[k] = v[k];
    if (v[k] > max[k]) max[k] = v[k];
  }
}

VmModelMatrix Model::currentMatrix() const {
  return matrices.empty() ? VmModelMatrix() : matrices.back();
}

// The new transform goes on the left, so it acts after those already there. As each entry is a
// full product, dropping the last restores the placement before it.
void Model::appendTransform(const VmModelMatrix& t) {
  VmModelMatrix next;
  next.multiply(t, currentMatrix());
  matrices.push_back(next);
}

void Model::RelativeTranslate(double dx, double dy, double dz) {
  appendTransform(VmModelMatrix::Translation(dx, dy, dz));
  const double d[3] = {dx, dy, dz};
  for (int k = 0; k < 3; ++k) {
    extentsMin[k] = static_cast<float>(extentsMin[k] + d[k]);
    extentsMax[k] = static_cast<float>(extentsMax[k] + d[k]);
  }
}

void Model::RelativeTranslate(double dx, double dy) {
  appendTransform(VmModelMatrix::Translation(dx, dy, 0.0));
  extentsMin[0] = static_cast<float>(extentsMin[0] + dx);
  extentsMax[0] = static_cast<float>(extentsMax[0] + dx);
  extentsMin[1] = static_cast<float>(extentsMin[1] + dy);
  extentsMax[1] = static_cast<float>(extentsMax[1] + dy);
}

void Model::TranslateToOrigion(float /*unused*/) {
  RelativeTranslate(-extentsMin[0], -extentsMin[1], -extentsMin[2]);
}

void Model::TranslateToCenter(float bedX, float bedY) {
  // Just above the plate, so the lowest layer is not cut exactly at z = 0.
  constexpr float kLiftAbovePlate = 0.0001f;
  const float dx = bedX / 2.0f - (extentsMin[0] + extentsMax[0]) / 2.0f;
  const float dy = bedY / 2.0f - (extentsMin[1] + extentsMax[1]) / 2.0f;
  const float dz = kLiftAbovePlate - extentsMin[2];
  RelativeTranslate(dx, dy, dz);
}

void Model::AbsoluteTranslate(double x, double y, double z) {
  RelativeTranslate(x - extentsMin[0], y - extentsMin[1], z - extentsMin[2]);
}

void Model::AbsoluteTranslate(double x, double y) {
  RelativeTranslate(x - extentsMin[0], y - extentsMin[1]);
}

// Angles are in degrees and turn about X first, then Y, then Z; the last three arguments are
// ignored.
void Model::RotateAboutExtentsCenter(double ax, double ay, double az, double, double, double) {
  const double toRadians = std::numbers::pi / 180.0;
  VmModelMatrix rotation;
  rotation.multiply(VmModelMatrix::RotationY(ay * toRadians),
                    VmModelMatrix::RotationX(ax * toRadians));
  rotation.multiply(VmModelMatrix::RotationZ(az * toRadians), rotation);
  RotateAboutExtentsCenter(rotation);
}

void Model::RotateAboutExtentsCenter(const VmModelMatrix& rotation) {
  const float c[3] = {(extentsMin[0] + extentsMax[0]) / 2.0f,
                      (extentsMin[1] + extentsMax[1]) / 2.0f,
                      (extentsMin[2] + extentsMax[2]) / 2.0f};
  VmModelMatrix t;
  // The rightmost factor acts first: the box centre goes to the origin, the part turns there, and
  // the centre goes back.
  t.multiply(rotation, VmModelMatrix::Translation(-c[0], -c[1], -c[2]));
  t.multiply(VmModelMatrix::Translation(c[0], c[1], c[2]), t);
  appendTransform(t);
}

// The minimum corner is the fixed point: with minimum 10 and factor 2, a vertex at 30 goes to 10 +
// 2 * 20 = 50.
void Model::XYZScaleParts(double sx, double sy, double sz) {
  const double m[3] = {extentsMin[0], extentsMin[1], extentsMin[2]};
  VmModelMatrix t;
  t.multiply(VmModelMatrix::Scaling(sx, sy, sz), VmModelMatrix::Translation(-m[0], -m[1], -m[2]));
  t.multiply(VmModelMatrix::Translation(m[0], m[1], m[2]), t);
  appendTransform(t);
}

// The matrix list stays, so a job model needs ResetMatrixList next; otherwise ComputeExtents or
// WriteSTL would apply the same transform to the moved vertices again.
void Model::ApplyModelMatrix() {
  const VmModelMatrix current = currentMatrix();
  resetExtents();
  for (Triangle& t : triangles) {
    for (auto& vertex : t.vertices) {
      // Copied because the result overwrites the vertex it is computed from.
      const float in[3] = {vertex[0], vertex[1], vertex[2]};
      current.getTransformedVertex(in, vertex);
      widenExtents(vertex);
    }
    t.find_normal();
  }
}

void Model::ComputeExtents() {
  const VmModelMatrix current = currentMatrix();
  resetExtents();
  for (const Triangle& t : triangles) {
    for (const auto& vertex : t.vertices) {
      float out[3];
      current.getTransformedVertex(vertex, out);
      widenExtents(out);
    }
  }
}

void Model::ResetMatrixList() {
  if (matrices.size() < 2) return;
  matrices.assign(1, VmModelMatrix());
  pendingScale = 1.0f;
  pendingRotation[0] = pendingRotation[1] = pendingRotation[2] = 0.0f;
}

// Keeps the first entry, the identity in a job model. The box is not moved back, so ComputeExtents
// has to follow before the extents are used.
void Model::RemoveMatrixTail() {
  if (matrices.size() < 2) return;
  matrices.pop_back();
}

void Model::Calculate_normals() {
  for (Triangle& t : triangles) t.find_normal();
}

// Adds to pieces without clearing it. Splitting "a,,b" at commas gives two pieces with trimEmpty,
// and three without, the middle one empty.
void Model::tokenize(const std::string& text, std::vector<std::string>& pieces,
                     const std::string& delimiters, bool trimEmpty) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = text.find_first_of(delimiters, start);
    const std::size_t end = cut == std::string::npos ? text.size() : cut;
    if (!trimEmpty || end > start) pieces.push_back(text.substr(start, end - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
}

// The classic locale keeps the decimal point a dot whatever the global locale is. Text after the
// number is ignored, so "1.5mm" gives 1.5; a number too large for a double fails the read and
// gives 0.
double Model::string_to_double(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value)) return 0.0;
  return value;
}

}  // namespace Velmora
