/*
 * Turns mouse, scroll and print tab requests into calls on a 3D viewer. Work takes two paths: some
 * requests are only noted in flags and applied by drawView() in a fixed order, while others go to
 * the viewer at once through its roles. initGL() has to run first, since it makes the viewer and
 * attaches it to those roles. The last pointer position, in backing pixels, is shared by hovering,
 * picking, painting, dropping a cartridge and moving models. The result of the last pick decides
 * whether a drag in move mode may start and whether hovering is on.
 */
#include "app/core/print/OpenGLViewModel.h"

#include <cmath>
#include <utility>

#include "app/logging/QRNLogging.h"

namespace {
// Focus and projection of the three print-file pictures.
constexpr bool kOrthographic = true;
// Both constants are passed as the orthographic argument of picture(), so false selects
// perspective.
constexpr bool kPerspective = false;
}  // namespace

// The factory is only stored here; the viewer is made in initGL(), when a context is current.
OpenGLViewModel::OpenGLViewModel(ViewerSurface& surface, ModelViewerFactory makeViewer,
                                 std::function<void(std::function<void()>)> post)
    : calls_(surface), makeViewer_(std::move(makeViewer)), post_(std::move(post)) {}

// Members are destroyed in reverse order of declaration, so the parts and roles go before viewer_,
// which owns the object the roles point to.
OpenGLViewModel::~OpenGLViewModel() = default;

// The delegate is looked up when the message is delivered, not when it is queued: one cleared in
// between gets nothing, and a replacement gets the message. The lambda keeps this, so the model
// must outlive the messages that post_ still holds.
void OpenGLViewModel::postToDelegate(std::function<void(OpenGLViewDelegate&)> message) {
  auto deliver = [this, message = std::move(message)] {
    if (delegate_) message(*delegate_);
  };
  if (post_) {
    post_(std::move(deliver));
  } else {
    // Without a post function the message runs inside the caller, which for a pick in drawView()
    // means in the middle of the frame.
    deliver();
  }
}

// --- Life in the window -----------------------------------------------------

void OpenGLViewModel::initGL() {
  // A second initGL() keeps the viewer and what is loaded in it. Without a factory the roles stay
  // unattached, but the view still counts as prepared and the delegate is still told.
  if (!viewer_ && makeViewer_) {
    viewer_ = makeViewer_();
    ModelViewer* viewer = viewer_.get();
    // The roles get a plain pointer; ownership stays with viewer_.
    scene_.attach(viewer);
    toolsRole_.attach(viewer);
    cameraRole_.attach(viewer);
    materialsRole_.attach(viewer);
    exportRole_.attach(viewer);
  }
  prepared_ = true;
  rendering_ = true;
  if (delegate_) {
    delegate_->didLoadOpenGLView();
    setTrackingAreaofObject();
  }
}

void OpenGLViewModel::reshape(double widthPoints, double heightPoints, double backingScale) {
  camera_.setViewSize(widthPoints, heightPoints);
  // A zero or negative scale counts as 1.0, because later code multiplies by this value and also
  // divides by it.
  backingScale_ = backingScale > 0 ? backingScale : 1.0;
  widthPixels_ = static_cast<int>(widthPoints * static_cast<float>(backingScale_));
  heightPixels_ = static_cast<int>(heightPoints * static_cast<float>(backingScale_));
  scene_(false, [&](ViewerScene& scene) { scene.resize(widthPixels_, heightPixels_); });
}

void OpenGLViewModel::drawView() {
  // Returning before any flag is read keeps the waiting requests for a later frame, for instance
  // after resumeOpenGLRendering().
  if (!viewer_ || !rendering_) return;
  calls_.beginFrame();
  ViewerScene& scene = *scene_.get();
  ViewerTools& tools = *toolsRole_.get();
  // The viewport is shared with the thumbnail generator and the print-file
  // pictures: every frame draws at the view's own size.
  if (widthPixels_ > 0 && heightPixels_ > 0) scene.resize(widthPixels_, heightPixels_);
  // Worked out before the steps below clear the flags it reads.
  const bool requests = scaleornot_ || materials_.hasRequests() || scaleDirection_ != 0 || selectObject_;
  // The hover test is skipped when neither the pointer nor the models have changed. A dragged
  // cartridge takes precedence over plain hovering and hands over its extruder index as well.
  if (calls_.changed() || requests) {
    if (draggingCartridge_) {
      tools.hoverOverTheObject(selectPointX_, selectPointY_, materials_.extruderIndex());
    } else if (hoverEnabled_) {
      tools.hoverOverTheObject(selectPointX_, selectPointY_);
    }
  }
  // The hover test above ran before this frame's requests were applied. Keeping the mark set when
  // there were requests lets a later frame test again, since models may have changed under a
  // resting pointer.
  calls_.setChanged(requests);
  // Cleared once applied, so that one setScaleWithXYZ() call does not scale again on the next
  // frame.
  if (scaleornot_) {
    tools.setScale(xScaleVal_, yScaleVal_, zScaleVal_);
    scaleornot_ = false;
  }
  materials_.applyBeforePick();
  // The direction marks a waiting request, and the factor is passed on as it was given. A request
  // made outside scale mode waits until a frame finds the mode on.
  if (tools_.scaleEnabled() && (scaleDirection_ == 1 || scaleDirection_ == -1)) {
    tools.scaleByPercentage(scalefactor_);
    scaleDirection_ = 0;
  }
  // The pick comes after scaling, so a scale request acts on the selection as it was before this
  // press.
  if (selectObject_) {
    objectSlectionStatus_ = tools.selectObjectAtPointerPosition(selectPointX_, selectPointY_);
    selectObject_ = false;
    // Hovering is on only while nothing is picked: status 2 turns it off, and -1, a press on empty
    // space, turns it on again.
    hoverEnabled_ = objectSlectionStatus_ == -1;
    // The message gets a copy, since the member may have changed by the time a posted message
    // runs.
    const int status = objectSlectionStatus_;
    postToDelegate([status](OpenGLViewDelegate& delegate) { delegate.didSelectObject(status); });
  }
  // Runs after the pick, so these material requests meet the selection the pick has just made.
  materials_.applyAfterPick();
  scene.renderView();
  calls_.endFrame();
}

// --- Input ------------------------------------------------------------------

void OpenGLViewModel::recordPosition(ViewPoint at) {
  // Marking a change lets the next frame run its hover test. Points become backing pixels, cut to
  // whole numbers: x = 100.7 at a scale of 2 gives 201.
  calls_.setChanged(true);
  const float scale = static_cast<float>(backingScale_);
  selectPointX_ = static_cast<int>(at.x * scale);
  selectPointY_ = static_cast<int>(at.y * scale);
}

void OpenGLViewModel::mouseMoved(ViewPoint at) {
  recordPosition(at);
  calls_.requestFrame();
}

// The press does not pick by itself: it sets selectObject_, and the next frame picks at the
// recorded point. Paint mode starts a stroke instead, and a double click zooms to the models.
void OpenGLViewModel::mouseDown(ViewPoint at, int clickCount) {
  recordPosition(at);
  if (paintFlag_) {
    materials_.beginStroke(selectPointX_, selectPointY_);
  } else if (clickCount >= 2) {
    camera_.zoomToExtends();
  } else {
    selectObject_ = true;
  }
  // With move, scale or rotate mode on, a press picks in every case, including a double click or a
  // press that also starts a stroke.
  if (tools_.moveEnabled() || tools_.scaleEnabled() || tools_.rotateEnabled()) {
    selectObject_ = true;
    if (tools_.moveEnabled()) scene_(true, [](ViewerScene&) {});
  }
  calls_.requestFrame();
}

void OpenGLViewModel::mouseDragged(ViewPoint at) {
  if (paintFlag_) {
    recordPosition(at);
    materials_.extendStroke(selectPointX_, selectPointY_);
  } else if (tools_.moveEnabled() && viewer_) {
    // In move mode a drag that starts on a model carries the selection
    // along with the pointer, as one undo step.
    const int pressX = selectPointX_;
    const int pressY = selectPointY_;
    // The recorded point is still that of the press here, because in move mode a drag records its
    // own position only once the move has begun.
    if (!pointerMove_) {
      if (selectObject_) {
        // The press's pick has not been drawn yet: make it now, so the
        // move follows the model under the press.
        selectObject_ = false;
        objectSlectionStatus_ =
            toolsRole_(false, [&](ViewerTools& tools) { return tools.selectObjectAtPointerPosition(pressX, pressY); });
        // Same rule as in drawView(), since this pick replaces the one the frame would have made.
        hoverEnabled_ = objectSlectionStatus_ == -1;
        const int status = objectSlectionStatus_;
        postToDelegate([status](OpenGLViewDelegate& delegate) { delegate.didSelectObject(status); });
      }
      // A press on empty space leaves -1, so the drag moves nothing.
      if (objectSlectionStatus_ >= 0) {
        // Exactly one side opens the recording: the delegate if it answers true, otherwise the
        // view. It has to be open before the first move step for the whole drag to be one undo
        // step.
        if (!delegate_ || !delegate_->startRecordingTransforms()) startRecordingTransforms();
        const int started = toolsRole_(false, [&](ViewerTools& tools) {
          // Pictures may have left the shared viewport at another size, and the press point is in
          // pixels of the view's own size.
          if (widthPixels_ > 0 && heightPixels_ > 0)
            scene_(false, [&](ViewerScene& scene) { scene.resize(widthPixels_, heightPixels_); });
          const int answer = tools.startMoveObjectOnPointerPosition(pressX, pressY);
          // The first step of a move only takes the reference point.
          if (answer == 0) tools.moveObjectOnPointerPosition(pressX, pressY);
          return answer;
        });
        // Only the answer 0 means that the move has begun. On any other answer the move is ended
        // and the recording committed at once, so that none stays open.
        pointerMove_ = started == 0;
        if (!pointerMove_) {
          toolsRole_(false, [](ViewerTools& tools) { tools.endMoveObjectOnPointerPosition(); });
          if (!delegate_ || !delegate_->commitRecorderTransforms()) commitRecorderTransforms();
        }
      }
    }
    // Also runs in the event that started the move, so the way from the press is not lost: with a
    // press at x = 100 and a first drag event at 110, 100 becomes the reference and the models
    // then follow to 110.
    if (pointerMove_) {
      recordPosition(at);
      toolsRole_(false, [&](ViewerTools& tools) { tools.moveObjectOnPointerPosition(selectPointX_, selectPointY_); });
    }
  }
  calls_.requestFrame();
}

void OpenGLViewModel::mouseUp(ViewPoint at) {
  recordPosition(at);
  if (paintFlag_) materials_.endStroke(selectPointX_, selectPointY_);
  // The release adds no move step, so the models stay where the last drag event put them. The move
  // ends before the commit, which then covers the whole drag.
  if (pointerMove_) {
    pointerMove_ = false;
    toolsRole_(true, [](ViewerTools& tools) { tools.endMoveObjectOnPointerPosition(); });
    if (!delegate_ || !delegate_->commitRecorderTransforms()) commitRecorderTransforms();
  }
}

// Entering paint mode drops a waiting pick and stops hovering. Leaving it turns hovering on again
// and queues a pick at the last recorded point.
void OpenGLViewModel::setPaintMode(bool on) {
  calls_.setChanged(true);
  paintFlag_ = on;
  selectObject_ = !on;
  hoverEnabled_ = !on;
}

// Right and middle button events go to the camera and leave the recorded pick point alone.
void OpenGLViewModel::rightMouseDown(ViewPoint at) { camera_.startTurn(at); }

// With Option held, any sideways delta makes the event do nothing, and the early return keeps the
// camera from turning.
void OpenGLViewModel::rightMouseDragged(ViewPoint at, bool option, double deltaX, double deltaY) {
  if (option) {
    // Option held: a purely vertical movement zooms one step.
    if (deltaX == 0.0) {
      if (deltaY > 0) {
        camera_.zoomOut();
      } else if (deltaY < 0) {
        camera_.zoomIn();
      }
    }
    return;
  }
  camera_.turn(at);
}

void OpenGLViewModel::rightMouseUp() { camera_.endTurn(); }

void OpenGLViewModel::otherMouseDown() { camera_.startPan(); }

void OpenGLViewModel::otherMouseUp() { camera_.endPan(); }

void OpenGLViewModel::otherMouseDragged(double deltaX, double deltaY) { camera_.pan(deltaX, deltaY); }

// The delegate is called directly, not posted, so it sees the event before the view acts on it. In
// scale and rotate mode the wheel does not zoom; the view then only asks for frames.
void OpenGLViewModel::scrollWheel(const ScrollInput& event) {
  if (delegate_) delegate_->scrollEvent(event);
  if (tools_.scaleEnabled()) {
    if (event.momentumPhase == kMomentumBegan || event.momentumPhase == kMomentumEnded)
      scene_(true, [](ViewerScene&) {});
  } else if (tools_.rotateEnabled()) {
    if (event.momentumPhase == kMomentumBegan) scene_(true, [](ViewerScene&) {});
    scene_(true, [](ViewerScene&) {});
    if (event.momentumPhase == kMomentumEnded) scene_(true, [](ViewerScene&) {});
  } else {
    camera_.scrollZoom(event.scrollingDeltaY);
  }
  calls_.requestFrame();
}

// The extruder index is set along with the point, since the next frame's hover test uses both.
void OpenGLViewModel::updateDrag(int extruderIndex, ViewPoint at) {
  materials_.setDragExtruder(extruderIndex);
  recordPosition(at);
  calls_.requestFrame();
}

// Takes no point of its own: the drop lands where the pointer was last recorded, normally by
// updateDrag().
void OpenGLViewModel::performDrag() { materials_.drop(selectPointX_, selectPointY_); }

// --- Rendering and viewport -------------------------------------------------

void OpenGLViewModel::startRender() {
  rendering_ = true;
  scene_(true, [](ViewerScene& scene) { scene.startRender(); });
}

// Takes backing pixels, unlike reshape(), and leaves the camera's size in points and the backing
// scale as they are. The size is stored because drawView() applies it again on every frame, until
// the next reshape().
void OpenGLViewModel::resizeOpenGLView(int width, int height) {
  widthPixels_ = width;
  heightPixels_ = height;
  scene_(true, [&](ViewerScene& scene) { scene.resize(width, height); });
}

// Frames drawn from now on return early in drawView(); the viewer itself is kept.
void OpenGLViewModel::appExit() {
  scene_(true, [](ViewerScene&) {});
  stopOpenGLRendering();
}

// --- Loading ----------------------------------------------------------------

int OpenGLViewModel::loadModel(const QString& path, float scaleFactor) {
  // Asks for no frame; loadModelInGraphicsViewer() is a separate call, and that one does.
  return scene_(false, [&](ViewerScene& scene) { return scene.loadModelInMemory(path, true, scaleFactor); });
}

std::optional<std::array<double, 3>> OpenGLViewModel::measureModel(const QString& path) {
  return export_.measureModel(path);
}

void OpenGLViewModel::loadModelInGraphicsViewer() {
  scene_(true, [](ViewerScene& scene) { scene.loadModelInGraphicsViewer(); });
  // Paint points gathered before the new models came in are dropped.
  materials_.clearStroke();
}

// Drops the models both from memory and from the graphics viewer, then asks for a frame.
// unloadModel() below does only the memory half and asks for none.
void OpenGLViewModel::unloadExistingModelsOnOpenGLView() {
  scene_(true, [](ViewerScene& scene) {
    scene.unloadModelFromMemory();
    scene.unLoadModelFromGraphicsViewer();
  });
}

void OpenGLViewModel::unloadModel() {
  scene_(false, [](ViewerScene& scene) { scene.unloadModelFromMemory(); });
}

// --- Selection and deletion -------------------------------------------------

void OpenGLViewModel::selectModelWithLoadIndex(int index) { tools_.selectModelWithLoadIndex(index); }
void OpenGLViewModel::deselectObjectAtIndex(int index) { tools_.deselectObjectAtIndex(index); }
void OpenGLViewModel::deselectAllObjects() { tools_.deselectAllObjects(); }
QList<int> OpenGLViewModel::deleteCurrentlySelectedObjects() { return tools_.deleteCurrentlySelectedObjects(); }
void OpenGLViewModel::deleteObjectsByIndices(const QList<int>& indexes) { tools_.deleteObjectsByIndices(indexes); }

// --- Interaction modes ------------------------------------------------------

void OpenGLViewModel::setMoveEnabled(bool on) { tools_.setMoveEnabled(on); }
void OpenGLViewModel::setScaleEnabled(bool on) { tools_.setScaleEnabled(on); }
void OpenGLViewModel::setRotateEnabled(bool on, int axis) { tools_.setRotateEnabled(on, axis); }

// --- Moves, rotations and scaling -------------------------------------------

void OpenGLViewModel::startMoveSelectedObjects() { tools_.startMove(); }
bool OpenGLViewModel::moveObjectWithValue(float x, float y) { return tools_.moveByValue(x, y); }
void OpenGLViewModel::endMoveSelectedObjects() { tools_.endMove(); }
void OpenGLViewModel::startRotate() { tools_.startRotate(); }
void OpenGLViewModel::rotateObjectByAngle(float angle, int direction, int axis) {
  tools_.rotateByAngle(angle, direction, axis);
}
void OpenGLViewModel::endRotate() { tools_.endRotate(); }
void OpenGLViewModel::startScaleSelectedObjects() { tools_.startScale(); }
int OpenGLViewModel::scaleByPercentage(float percent) { return tools_.scaleByPercentage(percent); }
void OpenGLViewModel::endScaleSelectedObjects() { tools_.endScale(); }

// Only notes the values for drawView(). A second call before that frame replaces the first, so the
// scales do not add up.
void OpenGLViewModel::setScaleWithXYZ(double x, double y, double z) {
  xScaleVal_ = x;
  yScaleVal_ = y;
  zScaleVal_ = z;
  scaleornot_ = true;
  calls_.requestFrame();
}

// Waits for a frame as well, whereas scaleByPercentage() acts at once. drawView() acts on it only
// in scale mode and for a direction of 1 or -1.
void OpenGLViewModel::scaleObjectWithScaleFactor(float percent, int direction) {
  scalefactor_ = percent;
  scaleDirection_ = direction;
  calls_.requestFrame();
}

void OpenGLViewModel::startRecordingTransforms() { tools_.startRecordingTransforms(); }
void OpenGLViewModel::commitRecorderTransforms() { tools_.commitRecorderTransforms(); }
int OpenGLViewModel::undoPerformedOperations() { return tools_.undo(); }
int OpenGLViewModel::redoPerforedOperations() { return tools_.redo(); }
int OpenGLViewModel::getStackCountUndo() { return tools_.undoCount(); }
int OpenGLViewModel::getStackCountRedo() { return tools_.redoCount(); }

// --- Camera and views -------------------------------------------------------

void OpenGLViewModel::loadTopView() { camera_.loadTopView(); }
void OpenGLViewModel::loadSideView() { camera_.loadSideView(); }
void OpenGLViewModel::loadFrontView() { camera_.loadFrontView(); }
void OpenGLViewModel::loadIsometricView() { camera_.loadIsometricView(); }
void OpenGLViewModel::changeProjection() { camera_.changeProjection(); }
void OpenGLViewModel::zoomIn() { camera_.zoomIn(); }
void OpenGLViewModel::zoomOut() { camera_.zoomOut(); }
void OpenGLViewModel::zoomToExtends() { camera_.zoomToExtends(); }
void OpenGLViewModel::zoomToPercentage() { camera_.zoomToPercentage(); }
void OpenGLViewModel::centerObjectsInView() { camera_.centerObjects(); }

// --- Queries ----------------------------------------------------------------

void OpenGLViewModel::getDisplayExtends() { tools_.getDisplayExtends(); }
double OpenGLViewModel::assignReferenceValueX() const { return tools_.referenceValueX(); }
double OpenGLViewModel::assignReferenceValueY() const { return tools_.referenceValueY(); }
double OpenGLViewModel::assignReferenceValueZ() const { return tools_.referenceValueZ(); }

// The extents are only read, here and in the next method, so no frame is asked for.
std::array<double, 3> OpenGLViewModel::getExtendsAllParts() {
  return scene_(false, [](ViewerScene& scene) { return scene.getExtentsOfAllParts(); });
}

std::array<double, 3> OpenGLViewModel::getExtendsRecentParts() {
  return scene_(false, [](ViewerScene& scene) { return scene.getExtentsOfRecentParts(); });
}

bool OpenGLViewModel::isModelsOutofPlatformBoundingBox() { return export_.isModelsOutofPlatformBoundingBox(); }

QList<ModelOutsidePlate> OpenGLViewModel::modelsOutsidePlate() { return export_.modelsOutsidePlate(); }

double OpenGLViewModel::getObjectFillHeight() const { return export_.objectFillHeight(); }

// --- Materials --------------------------------------------------------------

void OpenGLViewModel::assighExtruderData(const std::optional<ViewerCartridge>& left,
                                         const std::optional<ViewerCartridge>& right, int dominant) {
  materials_.assign(left, right, dominant);
}

void OpenGLViewModel::updateExtruderData(const std::optional<ViewerCartridge>& left,
                                         const std::optional<ViewerCartridge>& right) {
  materials_.update(left, right);
}

void OpenGLViewModel::forceAssignExtruderData(const std::optional<ViewerCartridge>& left,
                                              const std::optional<ViewerCartridge>& right, int dominant) {
  materials_.forceAssign(left, right, dominant);
}

void OpenGLViewModel::assignExtruder(const std::optional<ViewerCartridge>& left,
                                     const std::optional<ViewerCartridge>& right) {
  materials_.assignAfterPick(left, right);
}

// --- Export and print-file pictures -----------------------------------------

int OpenGLViewModel::exportToStlFilePath(const QString& folder, const QString& baseName) {
  return export_.exportToStlFiles(folder, baseName);
}

// handOver names the delegate method that receives the picture. It is called directly with a
// reference to a local image, so the delegate must copy whatever it wants to keep.
void OpenGLViewModel::picture(int side, bool orthographic, ViewerCameraFocus focus, bool panToBase, bool bmp,
                              void (OpenGLViewDelegate::*handOver)(const ViewerImage&)) {
  const ViewerImage image = export_.picture(side, orthographic, focus, panToBase, bmp);
  if (delegate_) (delegate_->*handOver)(image);
}

// Changes the selection for good but restores zoom and viewport size. Without a viewer the
// delegate gets no pictures at all.
void OpenGLViewModel::generateZPBImagesForModel() {
  if (!viewer_) return;
  // The pictures show the models as they print, in their materials: none
  // drawn in the selection's colour. The view keeps the user's zoom and its
  // own size once they are taken.
  const float zoom = toolsRole_(true, [&](ViewerTools& tools) {
    tools.deselectAllObjects();
    // Nor in the hover's: the pointer may have stopped over a model.
    tools.endHover();
    return cameraRole_(false, [](ViewerCamera& camera) { return camera.getZoomPercentage(); });
  });
  // Keeps the view's state in step with the emptied selection; with an old index left here, a drag
  // in move mode could still start a move.
  objectSlectionStatus_ = -1;
  // This message is posted while the pictures are handed over directly, so with a post function
  // the pictures reach the delegate first.
  postToDelegate([](OpenGLViewDelegate& delegate) { delegate.didSelectObject(-1); });
  picture(kPictureSide, kOrthographic, ViewerCameraFocus::Front, true, false,
          &OpenGLViewDelegate::saveZPBFrontViewImage);
  // The BMP picture is 156 points: fewer pixels on a denser screen.
  const int bmpSide = static_cast<int>(kBmpPicturePoints / static_cast<float>(backingScale_));
  picture(bmpSide, kOrthographic, ViewerCameraFocus::Front, true, true,
          &OpenGLViewDelegate::saveZPBFrontViewImageAsBmp);
  picture(kPictureSide, kPerspective, ViewerCameraFocus::Isometric, false, false,
          &OpenGLViewDelegate::saveZPBIsometricImage);
  // Has to come after the last picture, since each one may change the shared viewport and zoom.
  // The size check skips a view that has not been given a size yet.
  scene_(true, [&](ViewerScene& scene) {
    if (widthPixels_ > 0 && heightPixels_ > 0) scene.resize(widthPixels_, heightPixels_);
    cameraRole_(false, [&](ViewerCamera& camera) { camera.setZoomPercentage(zoom); });
  });
}
