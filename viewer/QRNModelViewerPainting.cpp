// Painting a region of a part's surface in an extruder's colour: a press on
// a face starts a stroke that colours the smooth surface around it, dragging
// up or down widens or narrows the region by the crease angle at which it
// stops growing, and the release fixes it with enclosed holes filled. The
// colours are the mesh's vertex colours in the main model, so writing and
// export carry them.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNViewerCreaseAngle.h"
#include "viewer/QRNViewerErrorConvention.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

// Equals CreaseAngle(0), so the press and a drag that has not yet moved grow the same region and
// the first drag event causes no jump.
constexpr double kPressAngle = 2.0;

// Alpha is fixed at 255; only the three colour channels come from the material.
ON_Color PaintColour(const QRNModelViewerMaterialData& m) {
  return ON_Color(m.red, m.green, m.blue, 255);
}

}  // namespace

// Maps the drag distance to an angle that starts at 2 degrees and changes faster the further the
// pointer goes. A drag of 100 gives 199.5 * 0.025 + 2, about 7 degrees; -10 gives about 1.7.
// Downward drags reach the floor of 1 near -31, and the ceiling of 90 is met a little above 1200.
double NimraLib::CreaseAngle(int drag) {
  const double k = drag >= 0 ? 0.025 : -0.02;
  // The conversion to double comes before the absolute value, so the smallest int does not
  // overflow.
  const double angle = std::pow(std::abs(static_cast<double>(drag)), 1.15) * k + 2;
  return std::clamp(angle, 1.0, 90.0);
}

// Finds the stroke's mesh again for each event instead of keeping a pointer, and returns null when
// there is no stroke or the mesh no longer fits its saved state. Callers hold the lock and treat
// null as nothing to do.
ON_Mesh* QRNModelViewerManager::PaintMesh() {
  if (paintObject == ON_nil_uuid) return nullptr;
  ON_Object* object = nullptr;
  if (m_pOpenNURBSModelManager->GetGeometryObject(paintObject, object) != 0) return nullptr;
  ON_Mesh* mesh = ON_Mesh::Cast(object);
  if (!mesh || !mesh->HasVertexColors()) return nullptr;
  // The stroke's marks and saved colours are per vertex of this mesh.
  const std::size_t count = static_cast<std::size_t>(mesh->m_V.Count());
  if (paintedVertices.size() != count || paintSavedColours.size() != count) return nullptr;
  if (paintFace < 0 || paintFace >= mesh->m_F.Count()) return nullptr;
  return mesh;
}

// Must be asked before materials is indexed, since the painting methods dereference the entry
// directly.
bool QRNModelViewerManager::PaintExtruderValid(int extruderIndex) const {
  return extruderIndex >= 0 && extruderIndex < static_cast<int>(materials.size());
}

void QRNModelViewerManager::BeginCreaseSelect(int x, int y, int extruderIndex) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::BeginCreaseSelect:"), [&] {
    // The old stroke is dropped before anything can return. A press that misses, or one with a bad
    // extruder, leaves the nil object, and PaintMesh then turns the following drag and release
    // into no-ops.
    paintObject = ON_nil_uuid;
    paintFace = -1;
    paintRegion.Clear();
    const ON_3dRay ray = graphicsManager->GetSelectionRay(x, y);
    ON_UUID object;
    int face = -1;
    if (m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(object, face, ray) != 0) return;
    if (face < 0 || !PaintExtruderValid(extruderIndex)) return;
    ON_Object* geometry = nullptr;
    m_pOpenNURBSModelManager->GetGeometryObject(object, geometry);
    ON_Mesh* mesh = ON_Mesh::Cast(geometry);
    // HasVertexColors means one colour per vertex, so m_C can be indexed by vertex number below.
    // The stroke's members are set only after this check.
    if (!mesh || !mesh->HasVertexColors() || face >= mesh->m_F.Count()) return;

    paintObject = object;
    paintFace = face;
    paintedVertices.assign(static_cast<std::size_t>(mesh->m_V.Count()), false);
    // Must be copied before the loop below paints, because these are the colours a shrinking
    // region gets back.
    paintSavedColours.assign(mesh->m_C.Array(), mesh->m_C.Array() + mesh->m_C.Count());
    paintRegion.Grow(*mesh, {paintFace}, kPressAngle);
    const std::vector<std::uint8_t>& marks = paintRegion.VertexMarks();
    const ON_Color colour = PaintColour(*materials[extruderIndex]);
    for (std::size_t v = 0; v < marks.size(); ++v)
      if (marks[v]) {
        mesh->m_C[static_cast<int>(v)] = colour;
        paintedVertices[v] = true;
      }
    graphicsManager->ModifyGraphicsObjectColor({paintObject});
  });
}

void QRNModelViewerManager::ExpandCreaseSelect(int, int, int drag, int extruderIndex) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::ExpandCreaseSelect:"), [&] {
    ON_Mesh* mesh = PaintMesh();
    if (!mesh || !PaintExtruderValid(extruderIndex)) return;
    // Grown anew from the pressed face, so drag is the total distance since the press and not a
    // step. A drag to 100 followed by one to 50 ends with the region for about 4.2 degrees,
    // however wide it was before.
    paintRegion.Grow(*mesh, {paintFace}, NimraLib::CreaseAngle(drag));
    const std::vector<std::uint8_t>& marks = paintRegion.VertexMarks();
    if (marks.size() != paintedVertices.size()) return;
    const ON_Color colour = PaintColour(*materials[extruderIndex]);
    for (std::size_t v = 0; v < marks.size(); ++v) {
      const int i = static_cast<int>(v);
      // Three cases: a vertex inside the region is painted, one that has just left it is restored,
      // and one the stroke never touched is not written.
      if (marks[v]) {
        mesh->m_C[i] = colour;
        paintedVertices[v] = true;
      } else if (paintedVertices[v]) {
        // Left the region: back to its colour from before the stroke.
        mesh->m_C[i] = paintSavedColours[v];
        paintedVertices[v] = false;
      }
    }
    graphicsManager->ModifyGraphicsObjectColor({paintObject});
  });
}

void QRNModelViewerManager::FinalizeCreaseSelect(int, int, int drag, int extruderIndex) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::FinalizeCreaseSelect:"), [&] {
    ON_Mesh* mesh = PaintMesh();
    if (!mesh || !PaintExtruderValid(extruderIndex)) return;
    paintRegion.Grow(*mesh, {paintFace}, NimraLib::CreaseAngle(drag));
    std::vector<int> region = paintRegion.Faces();
    // Works on a copy of the faces and may add to it, so the region's own vertex marks no longer
    // describe the result. The marks are therefore rebuilt from the face list below.
    QRNOpenNURBSMesh::FillHolesInSelection(*mesh, region);
    std::vector<bool> marks(paintedVertices.size(), false);
    for (int face : region) {
      std::vector<int> vertices;
      QRNOpenNURBSMesh::GetVertexIndexesFromFace(*mesh, face, vertices);
      for (int v : vertices)
        if (v >= 0 && v < static_cast<int>(marks.size())) marks[static_cast<std::size_t>(v)] = true;
    }
    const ON_Color colour = PaintColour(*materials[extruderIndex]);
    // Vertices painted while dragging but outside the final region get their saved colours back.
    // The stroke's members stay set afterwards, until the next BeginCreaseSelect resets them.
    for (std::size_t v = 0; v < marks.size(); ++v) {
      const int i = static_cast<int>(v);
      if (marks[v])
        mesh->m_C[i] = colour;
      else if (paintedVertices[v])
        mesh->m_C[i] = paintSavedColours[v];
    }
    graphicsManager->ModifyGraphicsObjectColor({paintObject});
  });
}

// Writes extruderIndex only when a match is found, so the caller must set it beforehand to a value
// that means none.
void QRNModelViewerManager::GetExtruderIdFromLocation(int x, int y, int& extruderIndex) {
  const auto lock = Lock();
  const ON_3dRay ray = graphicsManager->GetSelectionRay(x, y);
  ON_UUID object;
  int face = -1;
  if (m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(object, face, ray) != 0) return;
  if (face < 0) return;
  const ON_Object* geometry = nullptr;
  m_pOpenNURBSModelManager->GetGeometryObject(object, geometry);
  const ON_Mesh* mesh = ON_Mesh::Cast(geometry);
  if (!mesh) return;
  std::vector<int> vertices;
  QRNOpenNURBSMesh::GetVertexIndexesFromFace(*mesh, face, vertices);
  // Also covers a mesh without vertex colours, where the count is 0 and no index is below it.
  if (vertices.empty() || vertices.front() >= mesh->m_C.Count()) return;
  const ON_Color& c = mesh->m_C[vertices.front()];
  // The face's first vertex speaks for the whole face. The match is exact in red, green and blue
  // and ignores alpha; of two materials with the same colour the lower index wins.
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const QRNModelViewerMaterialData& m = *materials[i];
    if (c.Red() == m.red && c.Green() == m.green && c.Blue() == m.blue) {
      extruderIndex = static_cast<int>(i);
      return;
    }
  }
}
