/*
 * Forwards the viewer port's operations to the library's single manager, converting arguments and
 * results on the way. Scene, camera and selection state live in that manager, so wrappers act on
 * the same scene; a wrapper itself keeps just the thumbnail size, a few values read back and a
 * recording counter. appInit() has to run before the other operations, and one process-wide flag
 * guards it and appExit(). For a thumbnail, setupFrameBuffer() stores the size, the model is
 * loaded into memory and then into the graphics viewer, it is drawn, and getThumbnailImage() reads
 * the pixels back from the current context.
 */
#include "app/adapters/viewer/QRNOpenGLWrapper.h"

#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/logging/QRNLogging.h"
#include "platform/Foundation/BundlePath.h"
#include "viewer/QRNModelViewerManager.h"

namespace {

// The view the manager starts with, before any OpenGL view takes over.
constexpr int kInitialViewSize = 200;
// The build platform, 6 inches along each axis.
constexpr float kPlatformMillimetres = 152.4f;
// The bed's colour in steps of 0 to 255, with the grey value serving both red and blue. appInit()
// divides by kChannelMax to get fractions: 236 becomes about 0.925 and 237 about 0.929.
constexpr int kPlatformGrey = 236;
constexpr int kPlatformGreen = 237;
constexpr float kChannelMax = 255.0f;
// Handed on to the rendering framework's set-up as the application does.
constexpr int kFrameworkFlag = 0;
constexpr QRNModelViewerColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// True between a successful appInit and the next appExit, for every wrapper.
std::atomic<bool> appInitCheck{false};

QRNModelViewerManager* manager() { return QRNModelViewerManager::GetInstance(); }

// For plain text such as a base name: the string travels as UTF-8. Paths go through filePath()
// instead.
ON_wString wide(const QString& text) { return ON_wString(text.toStdString()); }

// For paths: encodeName() gives the bytes Qt itself uses for file names on this platform, which
// need not equal the plain UTF-8 of the text.
ON_wString filePath(const QString& path) { return ON_wString(std::string(QFile::encodeName(path).constData())); }

// Turns the manager's list into a fixed triple, so callers can read three values without checking
// a size. {10, 20, 5} passes unchanged, while a list of any other length or one with a negative
// first value becomes three zeros.
std::array<double, 3> threeExtents(const std::vector<double>& values) {
  // An empty list (a failed query) and the empty box (-2, 0, 0) both mean
  // nothing to measure.
  if (values.size() != 3 || values[0] < 0) return {0.0, 0.0, 0.0};
  return {values[0], values[1], values[2]};
}

// Scales a 0 to 1 component to 0 to 255 and cuts off the fraction: 1.0 gives 255, 0.5 gives 127.
// Nothing is clamped, so the component has to be within range already.
int channel(double component) { return static_cast<int>(component * 255.0); }

// Builds one extruder's record: its name, the material's name, four colour channels from 0 to 255,
// and 1 or 0 for dominant.
QRNModelViewerMaterialData record(const char* extruder, const ViewerCartridge& cartridge, int dominantFlag) {
  // A cartridge without a known colour paints white.
  const std::array<double, 4> rgba = cartridge.color.value_or(std::array<double, 4>{1.0, 1.0, 1.0, 1.0});
  return QRNModelViewerMaterialData(
      ON_wString(std::string(extruder)), ON_wString(std::string(QRNOpenGLWrapper::getMaterialType(cartridge))),
      channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), channel(rgba[3]), dominantFlag);
}

// Copies the lower left width by height pixels of the framebuffer bound in the current context, so
// it must run after drawing and before that framebuffer is released. Without a current context, or
// with a size of zero or less, the image comes back unfilled. The flipped argument is just
// recorded in the result; no rows are moved here.
ViewerImage readBack(int width, int height, bool flipped) {
  ViewerImage image;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context || width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.flipped = flipped;
  // Widening to qsizetype before multiplying keeps a large picture from overflowing int: 30000 by
  // 30000 needs 3,600,000,000 bytes.
  image.rgba.resize(qsizetype(width) * height * 4);
  QOpenGLFunctions* gl = context->functions();
  // With four bytes per pixel a row's length is a multiple of 4, so this alignment adds no padding
  // and the data fits the buffer exactly: 3 by 2 pixels take 24 bytes.
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return image;
}

}  // namespace

QRNOpenGLWrapper::QRNOpenGLWrapper() = default;
// Destroying a wrapper does not shut the library down, since other wrappers may still use the
// manager; that takes an explicit appExit().
QRNOpenGLWrapper::~QRNOpenGLWrapper() = default;

bool QRNOpenGLWrapper::appInitialised() { return appInitCheck.load(); }

namespace {
// One setting for all wrappers, held in a function-local static so that it is constructed on first
// use, whatever the order in which other globals start up.
QString& platformFileSetting() {
  static QString path;
  return path;
}
}  // namespace

// Works the path out anew on each call. Setting an empty path therefore brings back the default
// beside the program.
QString QRNOpenGLWrapper::platformFilePath() {
  if (!platformFileSetting().isEmpty()) return platformFileSetting();
  return QDir(QString::fromStdString(Foundation::ExecutableDirectory())).filePath(QStringLiteral("korvoplatform.3dm"));
}

void QRNOpenGLWrapper::setPlatformFilePath(const QString& path) { platformFileSetting() = path; }

const char* QRNOpenGLWrapper::getMaterialType(const ViewerCartridge& cartridge) {
  switch (cartridge.materialType) {
    case 0:
      return "ABS";
    case 1:
      return "PLA";
    default:
      return "VRD";
  }
}

// A missing cartridge yields no record, and the flag is not moved to the other side: with just a
// right cartridge and dominant 0, the single record carries 0.
std::vector<QRNModelViewerMaterialData> QRNOpenGLWrapper::setUpExtruderInfo(const std::optional<ViewerCartridge>& left,
                                                                            const std::optional<ViewerCartridge>& right,
                                                                            int dominant) {
  std::vector<QRNModelViewerMaterialData> records;
  if (left) records.push_back(record("Left", *left, dominant == 0 ? 1 : 0));
  if (right) records.push_back(record("Right", *right, dominant != 0 ? 1 : 0));
  return records;
}

// --- Life cycle and drawing -------------------------------------------------

void QRNOpenGLWrapper::appInit() {
  bool expected = false;
  // The exchange tests and sets the flag in one step, so of several callers, even on different
  // threads, one goes on and the others return without touching the manager.
  if (!appInitCheck.compare_exchange_strong(expected, true)) return;
  QRNLogDebug(QStringLiteral("QRNOpenGLWrapper: appInit"));
  const QRNModelViewerPlatform platform{kPlatformMillimetres, kPlatformMillimetres, kPlatformMillimetres};
  const QRNModelViewerColor bed{kPlatformGrey / kChannelMax, kPlatformGreen / kChannelMax, kPlatformGrey / kChannelMax,
                                1.0f};
  manager()->AppInit(kInitialViewSize, kInitialViewSize, QRNModelViewerProjectionPerspective, kWhite, platform, bed,
                     kFrameworkFlag);
}

void QRNOpenGLWrapper::appExit() {
  bool expected = true;
  // Mirrors appInit(): without a preceding initialisation, or on a second call, nothing happens.
  // Afterwards the flag is clear, so appInit() would pass its guard again.
  if (!appInitCheck.compare_exchange_strong(expected, false)) return;
  QRNLogInfo(QStringLiteral("App exit Called"));
  manager()->AppExit();
}

// The bed's path is looked up here, so a path given to setPlatformFilePath() takes effect at the
// next startRender(), not in a view already running. The bed goes into memory first and from there
// into the graphics viewer, the same two stages models pass through.
void QRNOpenGLWrapper::startRender() {
  manager()->StartGraphicsRendering();
  manager()->LoadPlatformInMemory(filePath(platformFilePath()));
  manager()->LoadPlatformInGraphicsViewer();
}

void QRNOpenGLWrapper::stopRender() { manager()->StopGraphicsRendering(); }
void QRNOpenGLWrapper::renderView() { manager()->AppDraw(); }

void QRNOpenGLWrapper::renderThumbnail() {
  // A thumbnail draw that comes before appInit() or after appExit() is skipped silently;
  // renderView() has no such check.
  if (appInitCheck.load()) manager()->AppDrawThumbnail();
}

void QRNOpenGLWrapper::renderThumbnailForZPB(ViewerCameraFocus focus, bool panToBase) {
  // The focus crosses by its number, so ViewerCameraFocus and QRNModelViewerCameraFocus have to
  // keep matching values. This call is also the one place where objectFillHeight_ is handed out to
  // be filled, so getObjectFillHeight() is meaningful after it and 0 before.
  manager()->AppDrawThumbnail(static_cast<QRNModelViewerCameraFocus>(focus), kWhite, panToBase, objectFillHeight_);
}

float QRNOpenGLWrapper::getObjectFillHeight() const { return static_cast<float>(objectFillHeight_); }
void QRNOpenGLWrapper::resize(int width, int height) { manager()->AppResize(width, height); }

// --- Loading ----------------------------------------------------------------

int QRNOpenGLWrapper::loadModelInMemory(const QString& path, bool append, float scale) {
  // The append choice travels as 1 or 0 in the last argument, and the manager's status is returned
  // unchanged.
  return manager()->LoadModelInMemory(filePath(path), static_cast<double>(scale), true, append ? 1 : 0);
}

void QRNOpenGLWrapper::loadModelInGraphicsViewer() { manager()->LoadModelInGraphicsViewer(); }
void QRNOpenGLWrapper::unLoadModelFromGraphicsViewer() { manager()->UnLoadModelFromGraphicsViewer(); }
void QRNOpenGLWrapper::unloadModelFromMemory() { manager()->UnLoadModelFromMemory(); }

int QRNOpenGLWrapper::loadThumbnailModelInMemory(const QString& path, float scale) {
  return manager()->LoadThumbnailModelInMemory(filePath(path), static_cast<double>(scale));
}

// Just remembers the size; no framebuffer is made here. loadThumbnailModelInGraphicsViewer()
// resizes the view to it and getThumbnailImage() without arguments reads that many pixels. Until
// it is called both are 0, and that getThumbnailImage() returns an unfilled image.
void QRNOpenGLWrapper::setupFrameBuffer(int width, int height) {
  thumbnailWidth_ = width;
  thumbnailHeight_ = height;
}

// Loads at scale 1 and gives the model one opaque white ABS record, so the picture does not depend
// on the cartridges fitted. A status other than 0 from the load is returned at once, before any
// material is assigned.
int QRNOpenGLWrapper::loadModelForThumbnail(const QString& path) {
  const int status = loadThumbnailModelInMemory(path, 1.0f);
  if (status != 0) return status;
  std::vector<QRNModelViewerMaterialData> white{QRNModelViewerMaterialData(
      ON_wString(std::string("left")), ON_wString(std::string("ABS")), 255, 255, 255, 255, 1)};
  manager()->AssignThumbnailMaterialData(white, 0);
  return 0;
}

int QRNOpenGLWrapper::loadThumbnailModelInGraphicsViewer() {
  const int status = manager()->LoadThumbnailModelInGraphicsViewer();
  if (status != 0) return status;
  // The resize follows a successful load only, so a failed one leaves the manager's view size as
  // it was.
  manager()->AppResize(thumbnailWidth_, thumbnailHeight_);
  return 0;
}

void QRNOpenGLWrapper::unLoadThumbnailModelFromGraphicsViewer() { manager()->UnLoadThumbnailModelFromGraphicsViewer(); }
void QRNOpenGLWrapper::unloadThumbnailModelInMemory() { manager()->UnLoadThumbnailModelInMemory(); }

// --- Camera and view --------------------------------------------------------

void QRNOpenGLWrapper::zoomIn() { manager()->ZoomIn(); }
void QRNOpenGLWrapper::zoomOut() { manager()->ZoomOut(); }
void QRNOpenGLWrapper::zoomToExtends() { manager()->ZoomToExtends(); }
float QRNOpenGLWrapper::getZoomPercentage() { return static_cast<float>(manager()->GetZoomPercentage()); }
void QRNOpenGLWrapper::setZoomPercentage(float percentage) { manager()->SetZoomPercentage(percentage); }
void QRNOpenGLWrapper::resetCamera() { manager()->ResetCamera(); }
void QRNOpenGLWrapper::startPan() { manager()->StartPanPlatform(); }
void QRNOpenGLWrapper::endPan() { manager()->EndPanPlatform(); }
// The vertical argument goes to the manager's third coordinate, and the middle one stays 0:
// panPlatform(3, 5) is passed on as (3, 0, 5).
void QRNOpenGLWrapper::panPlatform(float x, float y) { manager()->PanPlatform(x, 0.0, y); }
void QRNOpenGLWrapper::startRotatePlatform() { manager()->StartRotatePlatformAngle(); }
void QRNOpenGLWrapper::endRotatePlatform() { manager()->EndRotatePlatformAngle(); }
void QRNOpenGLWrapper::setPlatformAngles(float x, float y, float z) { manager()->SetRotatePlatformAngle(x, y, z); }
// The angle getters drop the fraction towards zero instead of rounding: 359.9 reads as 359 and
// -0.5 as 0.
int QRNOpenGLWrapper::getXRotatePlatformAngle() { return static_cast<int>(manager()->GetXRotatePlatformAngle()); }
int QRNOpenGLWrapper::getYRotatePlatformAngle() { return static_cast<int>(manager()->GetYRotatePlatformAngle()); }
int QRNOpenGLWrapper::getZRotatePlatformAngle() { return static_cast<int>(manager()->GetZRotatePlatformAngle()); }

// The top, side and front views switch to orthographic projection, the isometric view to
// perspective. The projection is a lasting setting of the manager, so it stays after the camera
// moves on, until another view or a changeProjection call replaces it.
void QRNOpenGLWrapper::loadTopView() {
  manager()->SetGraphicsViewerProjection(QRNModelViewerProjectionOrthographic);
  manager()->SetPlatformFocus(QRNModelViewerCameraFocusTop);
}

void QRNOpenGLWrapper::loadSideView() {
  manager()->SetGraphicsViewerProjection(QRNModelViewerProjectionOrthographic);
  manager()->SetPlatformFocus(QRNModelViewerCameraFocusSide);
}

void QRNOpenGLWrapper::loadFrontView() {
  manager()->SetGraphicsViewerProjection(QRNModelViewerProjectionOrthographic);
  manager()->SetPlatformFocus(QRNModelViewerCameraFocusFront);
}

void QRNOpenGLWrapper::loadIsometricView() {
  manager()->SetGraphicsViewerProjection(QRNModelViewerProjectionPerspective);
  manager()->SetPlatformFocus(QRNModelViewerCameraFocusIsometric);
}

void QRNOpenGLWrapper::changeProjectionToPerspective() {
  manager()->SetGraphicsViewerProjection(QRNModelViewerProjectionPerspective);
}

void QRNOpenGLWrapper::changeProjectionToOrthographic() {
  manager()->SetGraphicsViewerProjection(QRNModelViewerProjectionOrthographic);
}

void QRNOpenGLWrapper::centerObjects() { manager()->CenterAlignAllObjects(); }
// Despite its name it returns nothing: the manager's values land in the three reference members,
// which the assignReferenceValue getters read. Call it before them; they show 0 until the first
// call and do not follow later changes by themselves.
void QRNOpenGLWrapper::getDisplayExtends() { manager()->GetDisplayExtents(xRefValue_, yRefValue_, zRefValue_); }
std::array<double, 3> QRNOpenGLWrapper::getExtentsOfAllParts() {
  return threeExtents(manager()->GetExtentsOfAllParts());
}

std::array<double, 3> QRNOpenGLWrapper::getExtentsOfRecentParts() {
  return threeExtents(manager()->GetExtentsOfRecentParts());
}

std::array<double, 3> QRNOpenGLWrapper::getExtentsOfThumbnailParts() {
  return threeExtents(manager()->GetExtentsOfThumbnailParts());
}

bool QRNOpenGLWrapper::isModelsOutofPlatformBoundingBox() { return manager()->isModelsOutofPlatformBoundingBox(); }

// The library's side bits are the application's.
static_assert(int{PlateSideLeft} == int{QRNPlatformSideLeft} && int{PlateSideRight} == int{QRNPlatformSideRight} &&
              int{PlateSideFront} == int{QRNPlatformSideFront} && int{PlateSideBack} == int{QRNPlatformSideBack} &&
              int{PlateSideBottom} == int{QRNPlatformSideBottom} && int{PlateSideTop} == int{QRNPlatformSideTop});

// The side bits are copied without translation, which the assertion above makes valid. The list is
// empty when the manager reports no part outside.
QList<ModelOutsidePlate> QRNOpenGLWrapper::modelsOutsidePlate() {
  QList<ModelOutsidePlate> outside;
  for (const QRNPartOutsidePlatform& part : manager()->GetPartsOutsidePlatform())
    outside.append({part.loadIndex, part.sides});
  return outside;
}

// --- Selection, hover and deletion ------------------------------------------

int QRNOpenGLWrapper::selectObjectAtPointerPosition(int x, int y) {
  return manager()->SelectObjectAtPointerPosition(x, y);
}
// Passes -1 in the place where the overload with three arguments passes an extruder index.
void QRNOpenGLWrapper::hoverOverTheObject(int x, int y) { manager()->HoverOverObjectAtPointerPosition(x, y, -1); }

void QRNOpenGLWrapper::endHover() { manager()->EndHover(); }

void QRNOpenGLWrapper::hoverOverTheObject(int x, int y, int extruderIndex) {
  manager()->HoverOverObjectAtPointerPosition(x, y, extruderIndex);
}

void QRNOpenGLWrapper::selectModelWithLoadIndex(int index) { manager()->SelectObjectWithLoadIndex(index); }
void QRNOpenGLWrapper::deselectObjectAtIndex(int index) { manager()->DeselectObjectWithLoadIndex(index); }
void QRNOpenGLWrapper::deselectAllObjects() { manager()->DeselectAllObjects(); }

// Returns the load indexes the manager reports as deleted, ascending and without repeats. The sort
// has to come first because std::unique removes only neighbouring duplicates: {4, 1, 4} becomes
// {1, 4, 4} and then {1, 4}.
QList<int> QRNOpenGLWrapper::deleteCurrentlySelectedObjects() {
  std::vector<int> deleted;
  manager()->DeleteCurrentlySelectedObjects(deleted);
  std::sort(deleted.begin(), deleted.end());
  deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
  QList<int> indexes(deleted.begin(), deleted.end());
  QStringList texts;
  for (int index : indexes) texts.append(QString::number(index));
  QRNLogInfo(QStringLiteral("Indexes returned =[%1]").arg(texts.join(QStringLiteral(", "))));
  return indexes;
}

// Works on a copy, so the caller's list keeps its order. The manager receives each index once,
// ascending: {5, 2, 5} is passed as {2, 5}.
void QRNOpenGLWrapper::deleteObjectsByIndex(const QList<int>& indexes) {
  std::vector<int> ascending(indexes.begin(), indexes.end());
  std::sort(ascending.begin(), ascending.end());
  ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
  manager()->DeleteObjectsWithIndexes(ascending);
}

// --- Transforms, recording, undo --------------------------------------------

void QRNOpenGLWrapper::setMode(ViewerMode mode) {
  QRNLogInfo(QStringLiteral("Set mode =%1").arg(static_cast<int>(mode)));
  // The mode crosses by its number, so ViewerMode and QRNModelViewerMode have to keep matching
  // values.
  manager()->SetModelViewerMode(static_cast<QRNModelViewerMode>(mode));
}

void QRNOpenGLWrapper::startTranslateSelectedObjects() { manager()->StartTranslateSelectedObjects(); }
// Tells whether the move took place by comparing the first selected part's position before and
// after it.
bool QRNOpenGLWrapper::translateSelectedObjects(float x, float y) {
  // The viewer answers 0 also when it refuses the move; a refused move
  // leaves the first selected part where it was.
  const auto firstPosition = []() -> std::optional<Vec3<double>> {
    std::vector<std::unique_ptr<QRNGraphicsTransformValues>> records;
    manager()->GetCurrentlySelectedObjectTransformations(records);
    // No selection gives no position, which the caller must keep apart from a part standing at the
    // origin.
    if (records.empty() || !records.front()) return std::nullopt;
    return records.front()->translate;
  };
  const std::optional<Vec3<double>> before = firstPosition();
  manager()->TranslateSelectedObjects(x, y, 0.0, true);
  // With nothing selected, or a move of zero, an unchanged position proves nothing, so the call
  // counts as done.
  if (!before || (x == 0.0f && y == 0.0f)) return true;
  const std::optional<Vec3<double>> after = firstPosition();
  // Exact comparison is enough because a refused move leaves the numbers untouched. One changed
  // axis will do: a move by (0, 5) alters y alone and still returns true. The third axis is left
  // out since the move passes 0 for it.
  return !after || after->x != before->x || after->y != before->y;
}
void QRNOpenGLWrapper::endTranslateSelectedObjects() { manager()->EndTranslateSelectedObjects(true); }

void QRNOpenGLWrapper::translateSelectedObjectToPosition(int x, int y) {
  manager()->TranslateSelectedObjectsToPointerLocation(x, y);
}

int QRNOpenGLWrapper::startMoveObjectOnPointerPosition(int x, int y) {
  return manager()->StartMoveObjectOnPointerPosition(x, y);
}

int QRNOpenGLWrapper::moveObjectOnPointerPosition(int x, int y) {
  return manager()->MoveObjectOnPointerPosition(x, y, true);
}

int QRNOpenGLWrapper::endMoveObjectOnPointerPosition() { return manager()->EndMoveObjectOnPointerPosition(); }
void QRNOpenGLWrapper::startRotateSelectedObjects() { manager()->StartRotateSelectedObjects(); }

void QRNOpenGLWrapper::rotateSelectedObjects(float degrees, int axis) {
  // The axis number is cast straight to the library's orientation type, so callers have to use
  // that type's values.
  manager()->RotateSelectedObjects(degrees, static_cast<QRNGraphicsObjectOrientation>(axis), true);
}

void QRNOpenGLWrapper::stopRotateSelectedObjects() { manager()->EndRotateSelectedObjects(true); }
int QRNOpenGLWrapper::startScaleSelectedObjects() { return manager()->StartScaleSelectedObjects(); }
int QRNOpenGLWrapper::endScaleSelectedObjects() { return manager()->EndScaleSelectedObjects(); }
void QRNOpenGLWrapper::scaleSelectedObjects(float x, float y, float z) {
  manager()->ScaleSelectedObjects(x, y, z, true);
}

int QRNOpenGLWrapper::scaleByPercentage(float percent) {
  // The same factor goes to all three axes, which keeps the parts' proportions.
  const int status = manager()->ScaleSelectedObjectsByPercentageFactor(percent, percent, percent, true, true);
  QRNLogDebug(QStringLiteral("Scale value returned=%1").arg(status));
  return status;
}

void QRNOpenGLWrapper::setScale(double x, double y, double z) { manager()->SetScaleXYZ(x, y, z); }

// Pair each call with one commitRecorderTransforms(). The counter changes whatever the manager
// answers, so after a matched pair the log shows 1 and then 0; a value that stays above 0 points
// to a recording not committed, a negative one to a commit without a start.
void QRNOpenGLWrapper::startRecordingTransforms() {
  ++startcount_;
  const int result = manager()->StartRecordingTransforms();
  QRNLogInfo(QStringLiteral("start recording count =%1, result =%2").arg(startcount_).arg(result));
}

void QRNOpenGLWrapper::commitRecorderTransforms() {
  --startcount_;
  const int result = manager()->CommitRecordedTransforms();
  QRNLogInfo(QStringLiteral("commit count =%1 result =%2").arg(startcount_).arg(result));
}

// A status other than 0 means the step failed; it is logged here and still returned, so the caller
// can react. redoPerformedOperations() works the same way.
int QRNOpenGLWrapper::undoPerformedOperations() {
  const int status = manager()->Undo();
  if (status != 0) QRNLogError(QStringLiteral("Error in undoing transformation."));
  return status;
}

int QRNOpenGLWrapper::redoPerformedOperations() {
  const int status = manager()->Redo();
  if (status != 0) QRNLogError(QStringLiteral("Error in undoing transformation."));
  return status;
}

int QRNOpenGLWrapper::getStackCountUndo() { return manager()->GetUndoStackCount(); }
int QRNOpenGLWrapper::getStackCountRedo() { return manager()->GetRedoStackCount(); }

// --- Materials and painting -------------------------------------------------

void QRNOpenGLWrapper::assignExtruderData(const std::optional<ViewerCartridge>& left,
                                          const std::optional<ViewerCartridge>& right, int dominant) {
  std::vector<QRNModelViewerMaterialData> records = setUpExtruderInfo(left, right, dominant);
  // The closing 0 is the sole difference from forceAssignExtruderData(), which builds identical
  // records and passes 1.
  manager()->AssignMaterialData(records, 0);
}

void QRNOpenGLWrapper::forceAssignExtruderData(const std::optional<ViewerCartridge>& left,
                                               const std::optional<ViewerCartridge>& right, int dominant) {
  std::vector<QRNModelViewerMaterialData> records = setUpExtruderInfo(left, right, dominant);
  manager()->AssignMaterialData(records, 1);
}

void QRNOpenGLWrapper::updateExtruderData(const std::optional<ViewerCartridge>& left,
                                          const std::optional<ViewerCartridge>& right) {
  // With dominant fixed at 0, a left record carries flag 1 and a right one 0, whichever extruder
  // was dominant in an earlier assignment.
  std::vector<QRNModelViewerMaterialData> records = setUpExtruderInfo(left, right, 0);
  manager()->UpdateModelForNewMaterialData(records);
}

void QRNOpenGLWrapper::setColorForObjectAtLocation(int x, int y, int extruderIndex) {
  QRNLogInfo(QStringLiteral("setColorForObject"));
  manager()->SetColorForObjectAtLocation(x, y, extruderIndex);
}

// Looks up the extruder at the pointer; no colour is set here. The member keeps its value between
// calls, so if the manager stores nothing, the index from the previous call is returned.
int QRNOpenGLWrapper::paintModel(int x, int y) {
  manager()->GetExtruderIdFromLocation(x, y, currentExtruderIndex_);
  return currentExtruderIndex_;
}

void QRNOpenGLWrapper::beginCreaseSelect(int x, int y, int extruder) { manager()->BeginCreaseSelect(x, y, extruder); }

void QRNOpenGLWrapper::expandCreaseSelect(int x, int y, int dy, int extruder) {
  manager()->ExpandCreaseSelect(x, y, dy, extruder);
}

void QRNOpenGLWrapper::finalizeCreaseSelect(int x, int y, int dy, int extruder) {
  manager()->FinalizeCreaseSelect(x, y, dy, extruder);
}

// --- Export and pictures ----------------------------------------------------

int QRNOpenGLWrapper::exportToStlFiles(const QString& folder, const QString& base) {
  // The folder is a path and takes the file name encoding, while the base is plain text for the
  // library to build names from.
  return manager()->ExportSTLFiles(filePath(folder), wide(base));
}

// The three picture getters read the same bytes in the same row order and differ in size and in
// the flipped mark alone: true for the thumbnails, false for BMP.
ViewerImage QRNOpenGLWrapper::getThumbnailImage() { return readBack(thumbnailWidth_, thumbnailHeight_, true); }
ViewerImage QRNOpenGLWrapper::getThumbnailImage(int width, int height) { return readBack(width, height, true); }
ViewerImage QRNOpenGLWrapper::getThumbnailImageForBMP(int width, int height) { return readBack(width, height, false); }

// Writes the picture upright and returns true only once the file is in place. The rows are turned
// over whatever the image's flipped mark says, so pass the pixels as readBack() delivered them.
// QImage wraps the caller's bytes without copying; the mirrored result has its own storage.
bool QRNOpenGLWrapper::saveImage(const ViewerImage& image, const QString& path, const char* format) {
  if (image.isNull()) return false;
  // The surface gives the bottom row first: the file shows it last.
  const QImage rows(reinterpret_cast<const uchar*>(image.rgba.constData()), image.width, image.height, image.width * 4,
                    QImage::Format_RGBA8888);
  // Of three rows, row 0 becomes row 2. Converting to RGB888 drops the alpha channel, so
  // transparency does not reach the file.
  const QImage upright = rows.mirrored(false, true).convertToFormat(QImage::Format_RGB888);
  // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed save
  // leaves an existing picture untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!upright.save(&file, format)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
