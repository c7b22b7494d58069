// One mesh as a reader hands it on before it becomes ours: corners and
// triangles by index, with nothing checked yet (an index may name no corner,
// a coordinate may not be finite). QRNMeshBuilder turns it into a welded
// ON_Mesh or refuses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QRNRawMesh {
  std::string name;                      // UTF-8; may be empty
  std::vector<float> positions;          // x, y, z per vertex, in the file's units
  std::vector<std::uint8_t> colours;     // red, green, blue, alpha per vertex, or empty
  std::vector<std::uint32_t> triangles;  // three vertex indexes each

  std::size_t VertexCount() const { return positions.size() / 3; }
  std::size_t TriangleCount() const { return triangles.size() / 3; }
};
