/*
 * Maps each distinct coordinate triple to one index, by open addressing with linear probing over a
 * power-of-two table of indexes into m_vertices. Add tries the recent vertices first, then lets
 * Find probe the table; a free slot there means the point is new and gets appended. Grow doubles
 * the table before it passes half full, so a probe always meets a free slot to stop at.
 */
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

std::uint64_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  std::uint64_t h = x * 0x9E3779B97F4A7C15ull;
  h ^= y * 0xC2B2AE3D27D4EB4Full + (h >> 29);
  h ^= z * 0x165667B19E3779F9ull + (h >> 32);
  return h ^ (h >> 31);
}

}  // namespace

QRNVertexWelder::QRNVertexWelder(std::size_t expected) {
  // Kept at most half full.
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
  // An expected 1000 gives 2048 slots and mask 2047; masking a hash works as a modulo only while
  // the size is a power of two.
  m_table.assign(size, -1);
  m_mask = size - 1;
  ClearRecent();
  m_vertices.reserve(expected);
}

void QRNVertexWelder::ClearRecent() {
  m_recent.assign(std::min(kRecent, m_table.size()), Recent{0, 0, 0, -1});
  m_recentMask = m_recent.size() - 1;
}

std::size_t QRNVertexWelder::Find(std::uint64_t hash, const ON_3fPoint& p) const {
  const std::uint32_t x = Bits(p.x), y = Bits(p.y), z = Bits(p.z);
  std::size_t slot = hash & m_mask;
  while (m_table[slot] >= 0) {
    const ON_3fPoint& q = m_vertices[m_table[slot]];
    if (Bits(q.x) == x && Bits(q.y) == y && Bits(q.z) == z) break;
    slot = (slot + 1) & m_mask;
  }
  return slot;
}

int QRNVertexWelder::Add(const ON_3fPoint& p) {
  const std::uint32_t x = Bits(p.x), y = Bits(p.y), z = Bits(p.z);
  const std::uint64_t hash = Hash(x, y, z);
  const Recent& recent = m_recent[(hash >> 40) & m_recentMask];
  if (recent.index >= 0 && recent.x == x && recent.y == y && recent.z == z) return recent.index;
  std::size_t slot = Find(hash, p);
  if (m_table[slot] < 0) {
    // With 16 slots the ninth vertex triggers this (18 > 16). Growing rehashes everything, so the
    // slot found before is stale.
    if ((m_vertices.size() + 1) * 2 > m_table.size()) {
      Grow();
      slot = Find(hash, p);
    }
    m_table[slot] = m_vertices.Count();
    m_vertices.push_back(p);
  }
  // Looked up again: growing may have made the recent vertices anew.
  m_recent[(hash >> 40) & m_recentMask] = {x, y, z, m_table[slot]};
  return m_table[slot];
}

void QRNVertexWelder::Grow() {
  m_table.assign(m_table.size() * 2, -1);
  m_mask = m_table.size() - 1;
  // Entries hold vertex indexes, not slots, so a full-sized recent table stays valid across
  // growth.
  if (m_recent.size() < kRecent) ClearRecent();
  for (int i = 0; i < m_vertices.Count(); ++i) {
    const ON_3fPoint& p = m_vertices[i];
    m_table[Find(Hash(Bits(p.x), Bits(p.y), Bits(p.z)), p)] = i;
  }
}
