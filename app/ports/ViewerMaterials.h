// The viewer's materials: the cartridges' colours on the models and
// painting faces of one 3D view (ModelViewer); extruder index 0 is the
// left extruder, 1 the right one. Calls need the view's OpenGL context
// current; GUI thread only.
#pragma once

#include <array>
#include <optional>

// What the viewer needs of a cartridge to colour an extruder's models.
struct ViewerCartridge {
  int materialType = 0;  // 0 ABS, 1 PLA, any other value the edition material
  // Red, green, blue, alpha in 0..1; none for a cartridge without a known
  // colour (painted white).
  std::optional<std::array<double, 4>> color;
};

class ViewerMaterials {
 public:
  virtual ~ViewerMaterials() = default;

  virtual void assignExtruderData(const std::optional<ViewerCartridge>& left,
                                  const std::optional<ViewerCartridge>& right, int dominant) = 0;
  virtual void forceAssignExtruderData(const std::optional<ViewerCartridge>& left,
                                       const std::optional<ViewerCartridge>& right, int dominant) = 0;
  virtual void updateExtruderData(const std::optional<ViewerCartridge>& left,
                                  const std::optional<ViewerCartridge>& right) = 0;
  virtual void setColorForObjectAtLocation(int x, int y, int extruderIndex) = 0;
  // The extruder whose colour the face under the point carries; the last
  // one found when nothing is hit.
  virtual int paintModel(int x, int y) = 0;
  virtual void beginCreaseSelect(int x, int y, int extruder) = 0;
  virtual void expandCreaseSelect(int x, int y, int dy, int extruder) = 0;
  virtual void finalizeCreaseSelect(int x, int y, int dy, int extruder) = 0;
};
