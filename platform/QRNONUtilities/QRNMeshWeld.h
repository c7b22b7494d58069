// Joins vertices with identical coordinates, so that faces share them. The
// reader library's own joining step takes ten times as long as the load
// itself on large meshes; an open-addressing hash on the exact coordinate
// bits does it in one pass.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/opennurbs/opennurbs.h"

class QRNVertexWelder {
 public:
  // expected: about how many vertices will be added (sizes the table).
  explicit QRNVertexWelder(std::size_t expected);

  // The index of the vertex with exactly these coordinates (+0 and -0 are
  // one), adding it when it is new.
  int Add(const ON_3fPoint& point);

  ON_SimpleArray<ON_3fPoint>& Vertices() { return m_vertices; }

 private:
  void Grow();
  std::size_t Slot(const ON_3fPoint& point) const;

  ON_SimpleArray<ON_3fPoint> m_vertices;
  std::vector<std::int32_t> m_table;  // vertex index per slot, -1 when free
  std::size_t m_mask = 0;
};
