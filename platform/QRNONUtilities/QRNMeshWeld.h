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
  // expected: about how many distinct vertices there will be (sizes the
  // table; it grows when there are more).
  explicit QRNVertexWelder(std::size_t expected);

  // The index of the vertex with exactly these coordinates (+0 and -0 are
  // one), adding it when it is new.
  int Add(const ON_3fPoint& point);

  ON_SimpleArray<ON_3fPoint>& Vertices() { return m_vertices; }

 private:
  struct Recent {
    std::uint32_t x, y, z;
    std::int32_t index;  // -1 when free
  };
  void Grow();
  std::size_t Find(std::uint64_t hash, const ON_3fPoint& p) const;

  ON_SimpleArray<ON_3fPoint> m_vertices;
  std::vector<std::int32_t> m_table;  // vertex index per slot, -1 when free
  std::size_t m_mask = 0;
  // The vertices met last, by hash, with their coordinates: a mesh file
  // lists neighbouring faces near each other, so most corners repeat a
  // recent vertex, found here in cache without touching the large table
  // and the vertex array (most of the welding time on large parts). No
  // larger than the table, so that a small mesh costs little to weld.
  static constexpr std::size_t kRecent = 1 << 14;
  std::vector<Recent> m_recent;
  std::size_t m_recentMask = 0;
  void ClearRecent();
};
