// The application's only road to NimraLib: every operation obtains the
// library's single manager anew and makes one (rarely two) calls into it,
// converting paths, cartridges, index lists and pictures on the way.
//
// One wrapper per 3D view, in every role of the viewer port (ModelViewer:
// scene, camera, tools, materials, export); the application makes one more
// at launch only to initialise the library. The manager serialises its own
// calls; drawing calls need the caller's OpenGL context current.
#pragma once

#include <vector>

#include "app/ports/ModelViewer.h"

struct QRNModelViewerMaterialData;

class QRNOpenGLWrapper : public ModelViewer {
 public:
  QRNOpenGLWrapper();
  ~QRNOpenGLWrapper() override;

  // The extruders' material records for the library, left before right:
  // none, one or two. The dominant flag goes to the left record when
  // `dominant` is 0 and to the right one otherwise.
  static std::vector<QRNModelViewerMaterialData> setUpExtruderInfo(const std::optional<ViewerCartridge>& left,
                                                                   const std::optional<ViewerCartridge>& right,
                                                                   int dominant);
  // "ABS" for 0, "PLA" for 1, "VRD" for any other material type.
  static const char* getMaterialType(const ViewerCartridge& cartridge);
  // Whether the library is initialised (between appInit and appExit).
  static bool appInitialised();
  // The print bed file the views load: "korvoplatform.3dm" beside the
  // program unless another was set.
  static QString platformFilePath();
  static void setPlatformFilePath(const QString& path);

  // ViewerScene
  void appInit() override;
  void appExit() override;
  void startRender() override;
  void stopRender() override;
  void renderView() override;
  void resize(int width, int height) override;
  int loadModelInMemory(const QString& path, bool append, float scale) override;
  void loadModelInGraphicsViewer() override;
  void unLoadModelFromGraphicsViewer() override;
  void unloadModelFromMemory() override;
  std::array<double, 3> getExtentsOfAllParts() override;
  std::array<double, 3> getExtentsOfRecentParts() override;

  // ViewerCamera
  void zoomIn() override;
  void zoomOut() override;
  void zoomToExtends() override;
  float getZoomPercentage() override;
  void setZoomPercentage(float percentage) override;
  void resetCamera() override;
  void startPan() override;
  void endPan() override;
  void panPlatform(float x, float y) override;
  void startRotatePlatform() override;
  void endRotatePlatform() override;
  void setPlatformAngles(float x, float y, float z) override;
  int getXRotatePlatformAngle() override;
  int getYRotatePlatformAngle() override;
  int getZRotatePlatformAngle() override;
  void loadTopView() override;
  void loadSideView() override;
  void loadFrontView() override;
  void loadIsometricView() override;
  void changeProjectionToPerspective() override;
  void changeProjectionToOrthographic() override;
  void centerObjects() override;

  // ViewerTools
  int selectObjectAtPointerPosition(int x, int y) override;
  void hoverOverTheObject(int x, int y) override;
  void hoverOverTheObject(int x, int y, int extruderIndex) override;
  void endHover() override;
  void selectModelWithLoadIndex(int index) override;
  void deselectObjectAtIndex(int index) override;
  void deselectAllObjects() override;
  QList<int> deleteCurrentlySelectedObjects() override;
  void deleteObjectsByIndex(const QList<int>& indexes) override;
  void getDisplayExtends() override;
  double assignReferenceValueX() const override { return xRefValue_; }
  double assignReferenceValueY() const override { return yRefValue_; }
  double assignReferenceValueZ() const override { return zRefValue_; }
  void setMode(ViewerMode mode) override;
  void startTranslateSelectedObjects() override;
  bool translateSelectedObjects(float x, float y) override;
  void endTranslateSelectedObjects() override;
  void translateSelectedObjectToPosition(int x, int y) override;
  int startMoveObjectOnPointerPosition(int x, int y) override;
  int moveObjectOnPointerPosition(int x, int y) override;
  int endMoveObjectOnPointerPosition() override;
  void startRotateSelectedObjects() override;
  void rotateSelectedObjects(float degrees, int axis) override;
  void stopRotateSelectedObjects() override;
  int startScaleSelectedObjects() override;
  int endScaleSelectedObjects() override;
  void scaleSelectedObjects(float x, float y, float z) override;
  int scaleByPercentage(float percent) override;
  void setScale(double x, double y, double z) override;
  void startRecordingTransforms() override;
  void commitRecorderTransforms() override;
  int undoPerformedOperations() override;
  int redoPerformedOperations() override;
  int getStackCountUndo() override;
  int getStackCountRedo() override;

  // ViewerMaterials
  void assignExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                          int dominant) override;
  void forceAssignExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                               int dominant) override;
  void updateExtruderData(const std::optional<ViewerCartridge>& left,
                          const std::optional<ViewerCartridge>& right) override;
  void setColorForObjectAtLocation(int x, int y, int extruderIndex) override;
  int paintModel(int x, int y) override;
  void beginCreaseSelect(int x, int y, int extruder) override;
  void expandCreaseSelect(int x, int y, int dy, int extruder) override;
  void finalizeCreaseSelect(int x, int y, int dy, int extruder) override;

  // ViewerExport
  int loadThumbnailModelInMemory(const QString& path, float scale) override;
  void setupFrameBuffer(int width, int height) override;
  int loadModelForThumbnail(const QString& path) override;
  int loadThumbnailModelInGraphicsViewer() override;
  void unLoadThumbnailModelFromGraphicsViewer() override;
  void unloadThumbnailModelInMemory() override;
  void renderThumbnail() override;
  std::array<double, 3> getExtentsOfThumbnailParts() override;
  void renderThumbnailForZPB(ViewerCameraFocus focus, bool panToBase) override;
  float getObjectFillHeight() const override;
  ViewerImage getThumbnailImage() override;
  ViewerImage getThumbnailImage(int width, int height) override;
  ViewerImage getThumbnailImageForBMP(int width, int height) override;
  bool saveImage(const ViewerImage& image, const QString& path, const char* format) override;
  int exportToStlFiles(const QString& folder, const QString& base) override;
  bool isModelsOutofPlatformBoundingBox() override;
  QList<ModelOutsidePlate> modelsOutsidePlate() override;

  int startCount() const { return startcount_; }

 private:
  int thumbnailWidth_ = 0;
  int thumbnailHeight_ = 0;
  double objectFillHeight_ = 0.0;
  double xRefValue_ = 0.0;
  double yRefValue_ = 0.0;
  double zRefValue_ = 0.0;
  int currentExtruderIndex_ = 0;
  // Recordings started minus committed on this wrapper; only logged.
  int startcount_ = 0;
};
