// Integer support vertices as the tests write and compare them, and the
// temporary streams the vertex and line record tests read and write.
#pragma once

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/base/list.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace vertex_fixture {

struct Pt {
  std::int32_t x, y, z;
  bool operator==(const Pt& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator<(const Pt& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

inline void PrintTo(const Pt& p, std::ostream* os) {
  *os << "(" << p.x << "," << p.y << "," << p.z << ")";
}

inline N2_VERTEX* Vx(LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }

// An open line of the type through the points.
inline std::unique_ptr<N_POLYLINE> Line(const std::vector<Pt>& points, int type = kLineSupport) {
  auto line = std::make_unique<N_POLYLINE>();
  line->type = type;
  for (const Pt& p : points) line->vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  return line;
}

// A list holding one closed rectangle at height z, corners in that order.
inline std::unique_ptr<N_POLYLIST> Rectangle(int x0, int y0, int x1, int y1, int z) {
  auto outline = std::make_unique<N_POLYLIST>();
  auto ring = Line({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  ring->close();
  outline->polylines.append(ring.release());
  return outline;
}

// The same rectangle on a line of the default type.
inline std::unique_ptr<N_POLYLIST> PlainRectangle(int x0, int y0, int x1, int y1, int z) {
  auto outline = std::make_unique<N_POLYLIST>();
  auto ring = std::make_unique<N_POLYLINE>();
  const int corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (const auto& c : corners) ring->vertices.append(new_N2_VERTEX(c[0], c[1], z));
  ring->close();
  outline->polylines.append(ring.release());
  return outline;
}

// The line at index in the list, or null past its end.
inline N_POLYLINE* At(const N_POLYLIST& list, int index) {
  LIST_ITEM* it = list.polylines.first;
  for (int i = 0; i < index && it; ++i) it = it->next;
  return it ? static_cast<N_POLYLINE*>(it->data) : nullptr;
}

// The line's vertices, first to last.
inline std::vector<Pt> Points(const N_POLYLINE& line) {
  std::vector<Pt> out;
  for (LIST_ITEM* it = line.vertices.first; it; it = it == line.vertices.last ? nullptr : it->next)
    out.push_back({Vx(it)->x, Vx(it)->y, Vx(it)->z});
  return out;
}

// The x of each of the line's vertices, first to last.
inline std::vector<int> Xs(const N_POLYLINE* line) {
  std::vector<int> xs;
  const LIST& v = line->vertices;
  for (LIST_ITEM* it = v.first; it != nullptr; it = it == v.last ? nullptr : it->next) {
    xs.push_back(static_cast<const N2_VERTEX*>(it->data)->x);
  }
  return xs;
}

// The points of every line of the list, line by line.
inline std::vector<std::vector<Pt>> AllPoints(const N_POLYLIST& list) {
  std::vector<std::vector<Pt>> out;
  for (int i = 0; i < list.polylines.count; ++i) out.push_back(Points(*At(list, i)));
  return out;
}

// Sets every cell of the grid to height z.
template <class Grid>
void Fill(Grid& grid, int z) {
  for (int i = 0; i < grid.x_num; ++i)
    for (int j = 0; j < grid.y_num; ++j) grid.set_height(i, j, static_cast<std::uint16_t>(z));
}

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// A temporary stream holding bytes, positioned at its start.
inline File StreamOf(const std::vector<unsigned char>& bytes) {
  File file(std::tmpfile(), &std::fclose);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

// Everything in the stream, read from its start.
inline std::vector<unsigned char> Contents(FILE* file) {
  std::rewind(file);
  std::vector<unsigned char> bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

// Everything written to a temporary stream by dump.
template <class Dump>
std::string Captured(Dump dump) {
  File file(std::tmpfile(), &std::fclose);
  dump(file.get());
  std::vector<unsigned char> bytes = Contents(file.get());
  return std::string(bytes.begin(), bytes.end());
}

// The 32-bit word stored at the offset, in host order.
inline std::uint32_t U32(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Appends the value's bytes as they lie in memory.
template <class T>
void Put(std::vector<unsigned char>& bytes, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

}  // namespace vertex_fixture
