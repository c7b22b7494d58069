// The viewer as the application sets it up, over framework doubles that
// record and wrap the real frameworks: the one manager, initialised with a
// 200 by 200 view and the 152.4 mm volume, and box-shaped parts loaded into
// its main model and shown as graphics layers.
#pragma once

#include "tests/viewer/viewer_doubles.h"
#include "viewer/QRNGraphicsLogger.h"
#include "viewer/QRNModelViewerManager.h"
#include "viewer/QRNViewerState.h"
#include "viewer/QRNViewerSubManagers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The manager's inner state, for tests.
struct QRNModelViewerManagerPeer {
  using M = QRNModelViewerManager;
  static std::vector<ON_UUID>& SelectedLayers(M& m) { return m.selectedLayers; }
  static std::vector<ON_UUID>& DraggedObjects(M& m) { return m.draggedObjects; }
  static std::vector<ON_UUID>& RecentLayers(M& m) { return m.recentLayers; }
  static Vec3<double>& PickedPoint(M& m) { return m.pickedPoint; }
  static ON_UUID& HoveredObject(M& m) { return m.hoveredObject; }
  static vec4& HighlightColor(M& m) { return m.highlightColor; }
  static int& ViewerMode(M& m) { return m.viewerMode; }
  static bool& MoveStarted(M& m) { return m.moveStarted; }
  static ON_3dPoint& LastMovePoint(M& m) { return m.lastMovePoint; }
  static bool& ShadersCreated(M& m) { return m.shadersCreated; }
  static std::vector<std::unique_ptr<QRNModelViewerMaterialData>>& Materials(M& m) {
    return m.materials;
  }
  static QRNOpenNURBSModelManager& MainModel(M& m) { return *m.m_pOpenNURBSModelManager; }
  static QRNGraphicsManager& Graphics(M& m) { return *m.graphicsManager; }
  static QRNOpenNURBSModelManager& ThumbnailModel(M& m) { return m.thumbnailModelManager->Model(); }
  static QRNOpenNURBSModelManager& PlatformModel(M& m) { return m.platformModelManager->Model(); }
  static QRNThumbnailModelManager& Thumbnails(M& m) { return *m.thumbnailModelManager; }
  static QRNScreenModelManager& Axes(M& m) { return *m.screenModelManager; }
  static Vec3<double>& DisplayExtents(M& m) { return m.displayExtents; }
  static ON_UUID& DisplayExtentsObject(M& m) { return m.displayExtentsObject; }
  static Vec3<double>& RotationAngle(M& m) { return m.rotationAngle; }
  static Vec3<double>& ThumbnailAngles(M& m) { return m.thumbnailAngles; }
  static bool& LayoutAfterLoad(M& m) { return m.layoutAfterLoad; }
};

namespace viewer_test {

using Peer = QRNModelViewerManagerPeer;

inline constexpr float kVolume = 152.4f;
inline constexpr QRNModelViewerColor kWhite{1, 1, 1, 1};
inline constexpr QRNModelViewerColor kBedColour{236.0f / 255, 237.0f / 255, 236.0f / 255, 1};

// A test name made of a case's description ("the first refuses" gives
// "the_first_refuses").
std::string CaseName(const std::string& description);

ON_BoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1);
// A binary STL file of the box's twelve triangles.
void WriteBoxStl(const std::filesystem::path& path, const ON_BoundingBox& box);

// Keeps every line the viewer's log writes while it lives (logging on).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> Lines() const;
};

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // AppInit as the application calls it at launch.
  void InitAsApplication();
  // Loads a box part into the main model and shows it; answers its layer.
  ON_UUID AddPart(const ON_BoundingBox& box);
  // Loads a box into one of the side models (thumbnail, platform).
  void LoadBox(QRNOpenNURBSModelManager& model, const ON_BoundingBox& box);
  ON_UUID FirstObject(const ON_UUID& layer);
  // A pixel of the 200 by 200 view whose ray passes through the point.
  std::pair<int, int> PixelAt(const ON_3dPoint& point);
  std::vector<ON_UUID> Layers();
  // The view transform's translation of a part, as the framework holds it.
  ON_3dVector Translation(const ON_UUID& layer);
  // A part's box where the view shows it.
  ON_BoundingBox ShownBox(const ON_UUID& layer);
  // Writes a box part's file for the viewer's own loading calls.
  ON_wString BoxFile(const ON_BoundingBox& box);

  QRNModelViewerManager* viewer = nullptr;
  ScriptedGraphics* graphics = nullptr;  // owned by the manager
  ScriptedModel* model = nullptr;        // the main model, owned by the manager
  std::vector<ScriptedModel*> sideModels;
  std::filesystem::path folder;

 private:
  int m_files = 0;
};

// Initialised as the application does, the manager's traces kept off the
// test output.
class QuietViewerTest : public ViewerTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Initialised, with three parts A, B and C (20 mm cubes) side by side along
// X at -40, 0 and 40, loaded in that order.
class ThreePartTest : public ViewerTest {
 protected:
  void SetUp() override;
  // A pixel on the front face of part i.
  std::pair<int, int> PixelOnPart(int i) { return PixelAt(ON_3dPoint(-40.0 + 40.0 * i, -10, 10)); }

  std::vector<ON_UUID> parts;
};

}  // namespace viewer_test
