// What the print tab's 3D view does, without the widget: the requests the
// GUI posts for the next frame and the fixed order a frame applies them in,
// what each mouse and scroll event does to the camera, the selection and
// the models, and the model operations the print tab and its popovers call
// (loading, selection, moves, rotations, scaling with undo recording,
// camera views, materials, STL export and the three print-file pictures).
//
// The view makes its viewer and hands each part the roles it uses: the
// camera (OpenGLViewCamera), the materials (OpenGLViewMaterials), the
// selection's tools (OpenGLViewTools), the export and pictures
// (OpenGLViewExport); the frame and the pointer's input are its own.
// Every viewer call is made with the view's context current (ViewerCalls):
// a frame is drawn with it current already; any other call makes it
// current, calls, and (where the operation shows its result) asks for the
// next frame. Everything runs on the GUI thread; messages to the delegate
// that follow a frame are posted, so that the delegate never runs inside a
// frame.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/print/OpenGLViewCamera.h"
#include "app/core/print/OpenGLViewExport.h"
#include "app/core/print/OpenGLViewMaterials.h"
#include "app/core/print/OpenGLViewTools.h"
#include "app/core/print/ViewerCalls.h"
#include "app/ports/ModelViewer.h"
#include "app/ports/ViewerSurface.h"

struct ScrollInput {
  double scrollingDeltaY = 0.0;
  // 0 none, 1 began, 8 ended (the momentum phases the view tells apart).
  int momentumPhase = 0;
};

class OpenGLViewDelegate {
 public:
  virtual ~OpenGLViewDelegate() = default;
  virtual void didLoadOpenGLView() {}
  // The load index of the model a click picked, -1 for none.
  virtual void didSelectObject(int index) { (void)index; }
  // Every scroll-wheel event, before the view handles it.
  virtual void scrollEvent(const ScrollInput& event) { (void)event; }
  virtual void saveZPBFrontViewImage(const ViewerImage& image) { (void)image; }
  virtual void saveZPBFrontViewImageAsBmp(const ViewerImage& image) { (void)image; }
  virtual void saveZPBIsometricImage(const ViewerImage& image) { (void)image; }
  // A pointer move of the selection is one undo step: the delegate opens
  // and commits its recording (and refreshes its undo controls); false
  // leaves that to the view.
  virtual bool startRecordingTransforms() { return false; }
  virtual bool commitRecorderTransforms() { return false; }
};

class OpenGLViewModel {
 public:
  static constexpr int kPictureSide = 300;
  static constexpr double kBmpPicturePoints = 156.0;
  static constexpr double kHalfTurn = OpenGLViewCamera::kHalfTurn;
  static constexpr double kTiltLimit = OpenGLViewCamera::kTiltLimit;
  static constexpr double kPanSpan = OpenGLViewCamera::kPanSpan;
  static constexpr float kZoomPercentage = OpenGLViewCamera::kZoomPercentage;
  static constexpr int kMomentumBegan = 1;
  static constexpr int kMomentumEnded = 8;

  // `post` runs a function later on the GUI thread (after the frame).
  OpenGLViewModel(ViewerSurface& surface, ModelViewerFactory makeViewer,
                  std::function<void(std::function<void()>)> post);
  ~OpenGLViewModel();

  void setDelegate(OpenGLViewDelegate* delegate) { delegate_ = delegate; }
  OpenGLViewDelegate* delegate() const { return delegate_; }
  ModelViewer* openGLWrapper() const { return viewer_.get(); }
  // The view's viewer in the roles the print tab asks of it directly (undo,
  // redo and the recording of transforms change no drawing; pictures are
  // saved as files); none before initGL.
  ViewerTools* viewerTools() const { return toolsRole_.get(); }
  ViewerExport* viewerExport() const { return exportRole_.get(); }
  // The models changed outside the view (undo, redo): the next frame shows
  // them and hovers again.
  void setNeedsDisplay() {
    calls_.setChanged(true);
    calls_.requestFrame();
  }

  // --- Life in the window ---

  // The context is current: the view's wrapper is made and the delegate
  // told; hover starts.
  void initGL();
  bool openGLPreparedAlready() const { return prepared_; }
  // The view's size in points and the screen's backing scale; the viewer
  // gets the size in backing pixels.
  void reshape(double widthPoints, double heightPoints, double backingScale);
  // One frame, with the context current.
  void drawView();
  // The render loop ends: no more frames reach the viewer.
  void stopOpenGLRendering() { rendering_ = false; }
  // The render loop runs again, with the viewer as it was left (its bed and
  // models stay loaded while the loop is stopped).
  void resumeOpenGLRendering() {
    rendering_ = true;
    calls_.requestFrame();
  }
  bool isRendering() const { return rendering_; }

  // --- Input ---

  void mouseMoved(ViewPoint at);
  void mouseDown(ViewPoint at, int clickCount);
  void mouseDragged(ViewPoint at);
  void mouseUp(ViewPoint at);
  void rightMouseDown(ViewPoint at);
  // deltaX and deltaY are the event's own deltas; option whether the
  // Option (Alt) key is held.
  void rightMouseDragged(ViewPoint at, bool option, double deltaX, double deltaY);
  void rightMouseUp();
  void otherMouseDown();
  void otherMouseUp();
  void otherMouseDragged(double deltaX, double deltaY);
  void scrollWheel(const ScrollInput& event);

  void setHoverEnabled(bool enabled) {
    hoverEnabled_ = enabled;
    calls_.setChanged(true);
  }
  bool hoverEnabled() const { return hoverEnabled_; }
  void setTrackingAreaofObject() { hoverEnabled_ = true; }
  void setPaintMode(bool on);
  bool paintMode() const { return paintFlag_; }

  // A cartridge dragged from the print tab over the view (point in view
  // points).
  void startDrag() {
    draggingCartridge_ = true;
    calls_.setChanged(true);
  }
  void updateDrag(int extruderIndex, ViewPoint at);
  void performDrag();
  void stopDrag() {
    draggingCartridge_ = false;
    calls_.setChanged(true);
  }

  // --- Rendering and viewport ---

  void startRender();
  void resizeOpenGLView(int width, int height);
  void appExit();

  // --- Loading ---

  int loadModel(const QString& path, float scaleFactor);
  // A model file's extents as its numbers stand, read without adding it to
  // the view's models; none when it does not load.
  std::optional<std::array<double, 3>> measureModel(const QString& path);
  void loadModelInGraphicsViewer();
  void unloadExistingModelsOnOpenGLView();
  void unloadModel();

  // --- Selection and deletion ---

  void selectModelWithLoadIndex(int index);
  void deselectObjectAtIndex(int index);
  void deselectAllObjects();
  QList<int> deleteCurrentlySelectedObjects();
  void deleteObjectsByIndices(const QList<int>& indexes);

  // --- Interaction modes (one at a time) ---

  void setMoveEnabled(bool on);
  void setScaleEnabled(bool on);
  void setRotateEnabled(bool on, int axis);
  bool moveEnabled() const { return tools_.moveEnabled(); }
  bool scaleEnabled() const { return tools_.scaleEnabled(); }
  bool rotateEnabled() const { return tools_.rotateEnabled(); }
  int fetchRotationAxis() const { return tools_.rotationAxis(); }

  // --- Moves, rotations and scaling of the selection ---

  void startMoveSelectedObjects();
  // False when the viewer refused the move (it would take a model off the
  // build plate); outside move mode nothing moves and nothing is refused.
  bool moveObjectWithValue(float x, float y);
  void endMoveSelectedObjects();
  void startRotate();
  // direction 1 turns by +angle, anything else by -angle; axis 1 X, 2 Y, 3 Z.
  void rotateObjectByAngle(float angle, int direction, int axis);
  void endRotate();
  void rotateByXAngle(float angle) { tools_.rotateBy(angle, 1); }
  void rotateByYAngle(float angle) { tools_.rotateBy(angle, 2); }
  void rotateByZAngle(float angle) { tools_.rotateBy(angle, 3); }
  void startScaleSelectedObjects();
  int scaleByPercentage(float percent);
  void endScaleSelectedObjects();
  void setScaleWithXYZ(double x, double y, double z);
  void scaleObjectWithScaleFactor(float percent, int direction);
  void startRecordingTransforms();
  void commitRecorderTransforms();
  int undoPerformedOperations();
  int redoPerforedOperations();
  int getStackCountUndo();
  int getStackCountRedo();

  // --- Camera and views ---

  void loadTopView();
  void loadSideView();
  void loadFrontView();
  void loadIsometricView();
  void changeProjection();
  void zoomIn();
  void zoomOut();
  void zoomToExtends();
  void zoomToPercentage();
  void centerObjectsInView();

  // --- Queries ---

  void getDisplayExtends();
  double assignReferenceValueX() const;
  double assignReferenceValueY() const;
  double assignReferenceValueZ() const;
  std::array<double, 3> getExtendsAllParts();
  std::array<double, 3> getExtendsRecentParts();
  bool isModelsOutofPlatformBoundingBox();
  QList<ModelOutsidePlate> modelsOutsidePlate();
  double getObjectFillHeight() const;

  // --- Materials (requests for the next frame) ---

  void assighExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                          int dominant);
  void updateExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right);
  void forceAssignExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                               int dominant);
  void assignExtruder(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right);

  // --- Export and print-file pictures ---

  // 1 or 2 files written, else the viewer's negative status (0 without a viewer).
  int exportToStlFilePath(const QString& folder, const QString& baseName);
  // The three pictures, in order, handed to the delegate.
  void generateZPBImagesForModel();

  // --- State the tests and the widget read ---

  int selectPointX() const { return selectPointX_; }
  int selectPointY() const { return selectPointY_; }
  int objectSlectionStatus() const { return objectSlectionStatus_; }
  bool selectObjectRequested() const { return selectObject_; }
  const QStringList& xCreasePoints() const { return materials_.xCreasePoints(); }
  const QStringList& yCreasePoints() const { return materials_.yCreasePoints(); }
  bool pointerMoveInProgress() const { return pointerMove_; }

 private:
  void recordPosition(ViewPoint at);
  void postToDelegate(std::function<void(OpenGLViewDelegate&)> message);
  void picture(int side, bool orthographic, ViewerCameraFocus focus, bool panToBase, bool bmp,
               void (OpenGLViewDelegate::*handOver)(const ViewerImage&));

  ViewerCalls calls_;
  ModelViewerFactory makeViewer_;
  std::function<void(std::function<void()>)> post_;
  // The viewer this view made, and its roles as handed to the parts.
  std::unique_ptr<ModelViewer> viewer_;
  ViewerRole<ViewerScene> scene_{calls_};
  ViewerRole<ViewerTools> toolsRole_{calls_};
  ViewerRole<ViewerCamera> cameraRole_{calls_};
  ViewerRole<ViewerMaterials> materialsRole_{calls_};
  ViewerRole<ViewerExport> exportRole_{calls_};
  OpenGLViewCamera camera_{cameraRole_};
  OpenGLViewMaterials materials_{materialsRole_};
  OpenGLViewTools tools_{toolsRole_, scene_};
  OpenGLViewExport export_{exportRole_, cameraRole_, scene_};
  OpenGLViewDelegate* delegate_ = nullptr;
  bool prepared_ = false;
  bool rendering_ = true;

  // Size in points' scale and backing pixels.
  double backingScale_ = 1.0;
  int widthPixels_ = 0;
  int heightPixels_ = 0;

  bool hoverEnabled_ = false;
  int selectPointX_ = 0;
  int selectPointY_ = 0;
  bool selectObject_ = false;
  int objectSlectionStatus_ = -1;
  bool draggingCartridge_ = false;
  bool scaleornot_ = false;
  double xScaleVal_ = 1.0;
  double yScaleVal_ = 1.0;
  double zScaleVal_ = 1.0;
  int scaleDirection_ = 0;
  float scalefactor_ = 0.0f;
  bool paintFlag_ = false;
  // A pointer move of the selection in move mode: from the press on a
  // model to the release, recorded as one undo step.
  bool pointerMove_ = false;
};
