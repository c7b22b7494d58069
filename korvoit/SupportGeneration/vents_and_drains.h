// The flat up-facing and down-facing triangles of a mesh, where vents
// (on top) and drains (at the bottom) of a hollowed part may be placed, and
// the vents and drains chosen among them.
#pragma once

#include <vector>

// A flat triangle of the mesh, by index, and whether it is chosen.
struct VDTriangle {
  int triangle = 0;
  bool selected = false;
};

// A vent or drain; a new one is all zero.
struct VentOrDrain {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float radius = 0.0f;
  bool selected = false;
};

class CVentsAndDrains {
 public:
  virtual ~CVentsAndDrains() = default;

  void UnselectedAllVentTriangles() { SetSelected(ventTriangles, false); }
  void UnselectedAllDrainTriangles() { SetSelected(drainTriangles, false); }
  void UnselectedAllVents() { SetSelected(vents, false); }
  void UnselectedAllDrains() { SetSelected(drains, false); }
  void SelectedAllVents() { SetSelected(vents, true); }
  void SelectedAllDrains() { SetSelected(drains, true); }
  void ClearAll() {
    ventTriangles.clear();
    vents.clear();
    drainTriangles.clear();
    drains.clear();
  }

  std::vector<VDTriangle> ventTriangles;  // up-facing
  std::vector<VentOrDrain> vents;
  std::vector<VDTriangle> drainTriangles;  // down-facing
  std::vector<VentOrDrain> drains;

 private:
  template <class T>
  static void SetSelected(std::vector<T>& items, bool selected) {
    for (T& item : items) item.selected = selected;
  }
};
