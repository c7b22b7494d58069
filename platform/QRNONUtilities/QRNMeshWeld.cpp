#include "platform/QRNONUtilities/QRNMeshWeld.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

std::uint32_t Bits(float f) {
  if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same point
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::uint64_t Hash(const ON_3fPoint& p) {
  std::uint64_t h = Bits(p.x) * 0x9E3779B97F4A7C15ull;
  h ^= Bits(p.y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
  h ^= Bits(p.z) * 0x165667B19E3779F9ull + (h >> 32);
  return h ^ (h >> 31);
}

bool Same(const ON_3fPoint& a, const ON_3fPoint& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

}  // namespace

QRNVertexWelder::QRNVertexWelder(std::size_t expected) {
  // Kept at most half full.
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
  m_table.assign(size, -1);
  m_mask = size - 1;
  m_vertices.reserve(expected);
}

std::size_t QRNVertexWelder::Slot(const ON_3fPoint& p) const {
  std::size_t slot = Hash(p) & m_mask;
  while (m_table[slot] >= 0 && !Same(m_vertices[m_table[slot]], p)) slot = (slot + 1) & m_mask;
  return slot;
}

int QRNVertexWelder::Add(const ON_3fPoint& p) {
  std::size_t slot = Slot(p);
  if (m_table[slot] >= 0) return m_table[slot];
  if ((m_vertices.size() + 1) * 2 > m_table.size()) {
    Grow();
    slot = Slot(p);
  }
  const int index = m_vertices.Count();
  m_vertices.push_back(p);
  m_table[slot] = index;
  return index;
}

void QRNVertexWelder::Grow() {
  m_table.assign(m_table.size() * 2, -1);
  m_mask = m_table.size() - 1;
  for (int i = 0; i < m_vertices.Count(); ++i) m_table[Slot(m_vertices[i])] = i;
}
