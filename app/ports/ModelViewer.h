// The model viewer library as the application drives it: one object per 3D
// view (the print tab's view, the shelf's thumbnail generator), each making
// one or two calls into the library's single manager per operation and
// converting between the application's values and the library's.
//
// Screen positions are in backing pixels of the view, origin bottom left.
// Drawing calls need the view's OpenGL context current (ViewerSurface). The
// library serialises its own calls; every call here is made on the GUI
// thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// What the viewer needs of a cartridge to colour an extruder's models.
struct ViewerCartridge {
  int materialType = 0;  // 0 ABS, 1 PLA, any other value the edition material
  // Red, green, blue, alpha in 0..1; none for a cartridge without a known
  // colour (painted white).
  std::optional<std::array<double, 4>> color;
};

// Pixels read back from the drawing surface: RGBA, 8 bits per channel, rows
// in the order the surface gives them (bottom row first). `flipped` says
// the picture is meant to be shown with its first row at the bottom, which
// the two PNG pictures are and the BMP picture is not.
struct ViewerImage {
  int width = 0;
  int height = 0;
  QByteArray rgba;
  bool flipped = false;

  bool isNull() const { return width <= 0 || height <= 0 || rgba.size() != qsizetype(width) * height * 4; }
};

// The sides of the build volume a model crosses (bits); front is the side
// the view starts facing (-Y), left is -X, bottom is below the plate.
enum PlateSide : int {
  PlateSideLeft = 1,
  PlateSideRight = 2,
  PlateSideFront = 4,
  PlateSideBack = 8,
  PlateSideBottom = 16,
  PlateSideTop = 32,
};

// A model that does not lie inside the build volume.
struct ModelOutsidePlate {
  int loadIndex = -1;
  int sides = 0;  // PlateSide bits
  friend bool operator==(const ModelOutsidePlate&, const ModelOutsidePlate&) = default;
};

// Camera directions the application asks for.
enum class ViewerCameraFocus : int {
  Front = 1,
  Top = 3,
  Side = 5,
  Isometric = 7,
};

// Interaction modes the viewer knows.
enum class ViewerMode : int {
  Move = 2,
  Scale = 3,
  Rotate = 4,
};

class ModelViewer {
 public:
  virtual ~ModelViewer() = default;

  // --- Life cycle and drawing ---

  // Initialises the library once per process (a 200 by 200 view,
  // perspective, white background, a 152.4 mm build volume in the platform
  // colour); later calls do nothing until appExit.
  virtual void appInit() = 0;
  virtual void appExit() = 0;
  // Starts rendering in the current context and loads the print bed.
  virtual void startRender() = 0;
  virtual void stopRender() = 0;
  virtual void renderView() = 0;
  virtual void renderThumbnail() = 0;
  // One print-file picture of the main models with a white background; with
  // panToBase the fill height is kept (getObjectFillHeight).
  virtual void renderThumbnailForZPB(ViewerCameraFocus focus, bool panToBase) = 0;
  virtual float getObjectFillHeight() const = 0;
  virtual void resize(int width, int height) = 0;

  // --- Loading ---

  // The load status: 0, or the viewer's model-load error code.
  virtual int loadModelInMemory(const QString& path, bool append, float scale) = 0;
  virtual void loadModelInGraphicsViewer() = 0;
  virtual void unLoadModelFromGraphicsViewer() = 0;
  virtual void unloadModelFromMemory() = 0;
  virtual int loadThumbnailModelInMemory(const QString& path, float scale) = 0;
  virtual void setupFrameBuffer(int width, int height) = 0;
  // Loads a file as the thumbnail model with one white material.
  virtual int loadModelForThumbnail(const QString& path) = 0;
  // Builds the thumbnail's graphics and sets the thumbnail viewport.
  virtual int loadThumbnailModelInGraphicsViewer() = 0;
  virtual void unLoadThumbnailModelFromGraphicsViewer() = 0;
  virtual void unloadThumbnailModelInMemory() = 0;

  // --- Camera and view ---

  virtual void zoomIn() = 0;
  virtual void zoomOut() = 0;
  virtual void zoomToExtends() = 0;
  virtual float getZoomPercentage() = 0;
  virtual void setZoomPercentage(float percentage) = 0;
  virtual void resetCamera() = 0;
  virtual void startPan() = 0;
  virtual void endPan() = 0;
  virtual void panPlatform(float x, float y) = 0;
  virtual void startRotatePlatform() = 0;
  virtual void endRotatePlatform() = 0;
  virtual void setPlatformAngles(float x, float y, float z) = 0;
  // The plate angles in whole degrees, cut toward zero.
  virtual int getXRotatePlatformAngle() = 0;
  virtual int getYRotatePlatformAngle() = 0;
  virtual int getZRotatePlatformAngle() = 0;
  virtual void loadTopView() = 0;
  virtual void loadSideView() = 0;
  virtual void loadFrontView() = 0;
  virtual void loadIsometricView() = 0;
  virtual void changeProjectionToPerspective() = 0;
  virtual void changeProjectionToOrthographic() = 0;
  virtual void centerObjects() = 0;
  // The selection's extents after its transforms, kept for the three
  // reference values; unchanged when nothing is selected.
  virtual void getDisplayExtends() = 0;
  virtual double assignReferenceValueX() const = 0;
  virtual double assignReferenceValueY() const = 0;
  virtual double assignReferenceValueZ() const = 0;
  virtual std::array<double, 3> getExtentsOfAllParts() = 0;
  virtual std::array<double, 3> getExtentsOfRecentParts() = 0;
  virtual std::array<double, 3> getExtentsOfThumbnailParts() = 0;
  virtual bool isModelsOutofPlatformBoundingBox() = 0;
  // The models that make the test above true, in load order, measured as
  // it measures them; empty when all lie inside.
  virtual QList<ModelOutsidePlate> modelsOutsidePlate() = 0;

  // --- Selection, hover and deletion (models named by load index) ---

  // The load index of the model hit, -1 when nothing was hit.
  virtual int selectObjectAtPointerPosition(int x, int y) = 0;
  virtual void hoverOverTheObject(int x, int y) = 0;
  virtual void hoverOverTheObject(int x, int y, int extruderIndex) = 0;
  virtual void selectModelWithLoadIndex(int index) = 0;
  virtual void deselectObjectAtIndex(int index) = 0;
  virtual void deselectAllObjects() = 0;
  // The load indexes deleted, ascending.
  virtual QList<int> deleteCurrentlySelectedObjects() = 0;
  virtual void deleteObjectsByIndex(const QList<int>& indexes) = 0;

  // --- Transforms, recording, undo ---

  virtual void setMode(ViewerMode mode) = 0;
  virtual void startTranslateSelectedObjects() = 0;
  virtual void translateSelectedObjects(float x, float y) = 0;
  virtual void endTranslateSelectedObjects() = 0;
  virtual void translateSelectedObjectToPosition(int x, int y) = 0;
  virtual int startMoveObjectOnPointerPosition(int x, int y) = 0;
  virtual int moveObjectOnPointerPosition(int x, int y) = 0;
  virtual int endMoveObjectOnPointerPosition() = 0;
  virtual void startRotateSelectedObjects() = 0;
  // axis 1 X, 2 Y, 3 Z.
  virtual void rotateSelectedObjects(float degrees, int axis) = 0;
  virtual void stopRotateSelectedObjects() = 0;
  virtual int startScaleSelectedObjects() = 0;
  virtual int endScaleSelectedObjects() = 0;
  virtual void scaleSelectedObjects(float x, float y, float z) = 0;
  virtual int scaleByPercentage(float percent) = 0;
  virtual void setScale(double x, double y, double z) = 0;
  virtual void startRecordingTransforms() = 0;
  virtual void commitRecorderTransforms() = 0;
  // 0 on success.
  virtual int undoPerformedOperations() = 0;
  virtual int redoPerformedOperations() = 0;
  virtual int getStackCountUndo() = 0;
  virtual int getStackCountRedo() = 0;

  // --- Materials and painting (extruder index 0 left, 1 right) ---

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

  // --- Export and pictures ---

  // Writes "<folder>/<base>_Left.stl" and/or "<folder>/<base>_Right.stl":
  // the number of files written (1 or 2), or a negative status.
  virtual int exportToStlFiles(const QString& folder, const QString& base) = 0;
  // Reads the bound framebuffer back: thumbnail size, or the size given.
  virtual ViewerImage getThumbnailImage() = 0;
  virtual ViewerImage getThumbnailImage(int width, int height) = 0;
  virtual ViewerImage getThumbnailImageForBMP(int width, int height) = 0;
  // Writes a picture, turned upright, as "PNG" or "BMP" (atomically);
  // false when it could not be written.
  virtual bool saveImage(const ViewerImage& image, const QString& path, const char* format) = 0;
};

// A new viewer for one 3D view.
using ModelViewerFactory = std::function<std::unique_ptr<ModelViewer>()>;

// Where a viewer draws: one OpenGL context made current on the GUI thread.
class ViewerSurface {
 public:
  virtual ~ViewerSurface() = default;
  // Makes the context current with the surface's own framebuffer bound;
  // false when there is no context.
  virtual bool makeCurrent() = 0;
  virtual void doneCurrent() = 0;
  // Shows what was drawn (asks for the next frame).
  virtual void flush() = 0;
  // Binds an off-screen target of that pixel size for a picture; the
  // surface's own framebuffer comes back with endImage.
  virtual bool beginImage(int width, int height) = 0;
  virtual void endImage() = 0;
};
