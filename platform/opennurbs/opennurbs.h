// Temporary stand-in for the openNURBS value types, holding only the members
// the rendering framework uses. The model framework's own openNURBS layer
// replaces this file.
#pragma once

#include <cstdint>
#include <vector>

template <class T>
class ON_SimpleArray {
public:
  int Count() const { return static_cast<int>(m_items.size()); }
  void Reserve(std::size_t n) { m_items.reserve(n); }
  void Append(const T& item) { m_items.push_back(item); }
  T& operator[](int i) { return m_items[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }

private:
  std::vector<T> m_items;
};

struct ON_UUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
};

struct ON_3dPoint {
  double x = 0, y = 0, z = 0;
  ON_3dPoint() = default;
  ON_3dPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
};

struct ON_3dVector {
  double x = 0, y = 0, z = 0;
  ON_3dVector() = default;
  ON_3dVector(double px, double py, double pz) : x(px), y(py), z(pz) {}
};

struct ON_3fPoint {
  float x = 0, y = 0, z = 0;
};

struct ON_3fVector {
  float x = 0, y = 0, z = 0;
};

struct ON_3dRay {
  ON_3dPoint m_P;
  ON_3dVector m_V;
};

// Row-major: m_xform[row][column], applied to column vectors (x, y, z, 1).
struct ON_Xform {
  double m_xform[4][4] = {};
};

struct ON_BoundingBox {
  ON_3dPoint m_min{1, 0, 0};
  ON_3dPoint m_max{-1, 0, 0};
};

class ON_Color {
public:
  ON_Color() = default;
  ON_Color(int r, int g, int b) : m_r(r), m_g(g), m_b(b) {}
  int Red() const { return m_r; }
  int Green() const { return m_g; }
  int Blue() const { return m_b; }

private:
  int m_r = 0, m_g = 0, m_b = 0;
};

struct ON_MeshFace {
  int vi[4] = {0, 0, 0, 0};  // a triangle repeats its third index
};

class ON_Mesh {
public:
  ON_SimpleArray<ON_3fPoint> m_V;
  ON_SimpleArray<ON_MeshFace> m_F;
  ON_SimpleArray<ON_3fVector> m_N;
  ON_SimpleArray<ON_Color> m_C;
};
