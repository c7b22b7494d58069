// The manager's instance, construction and destruction, initialisation and
// the rendering life cycle.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNGraphics/QRNGraphicsUtilities.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNGraphicsLogger.h"
#include "viewer/QRNThreadSupports.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerState.h"
#include "viewer/QRNViewerSubManagers.h"

#include <cstdio>
#include <exception>

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

// Clipping distances of the view: the near plane is the single-precision
// 0.1 the application has always passed, widened; the far plane lies well
// beyond any zoom on the 152.4 mm volume.
constexpr double kNearPlane = static_cast<double>(0.1f);
constexpr double kFarPlane = 4000.0;

// Selection boxes and hover highlight: the application's accent green.
constexpr vec4 kHighlightColour{85.0f / 255.0f, 161.0f / 255.0f, 149.0f / 255.0f, 1.0f};

}  // namespace

void NimraLib::ManagerDeleter::operator()(QRNModelViewerManager* manager) const { delete manager; }

// --- Instance ---------------------------------------------------------------

QRNModelViewerManager* QRNModelViewerManager::GetInstance() {
  NimraLib::ViewerState& state = NimraLib::State();
  // Held over both the check and the creation, so two threads asking at once cannot build two
  // managers. The constructor therefore runs under this lock.
  std::lock_guard lock(state.instanceLock);
  if (state.instanceCount != 0) return state.instance.get();
  std::printf("m_QRNModelViewManagerInstances %d", 0);
  if (!state.instance) {
    state.instance.reset(new QRNModelViewerManager());
    // Counted only after the constructor has succeeded: if it throws, the count stays 0 and the
    // next call tries again.
    ++state.instanceCount;
  }
  std::printf("m_QRNModelViewManagerInstances %d", state.instanceCount);
  return state.instance.get();
}

// Acts only while the count is 1, so a second call does nothing. Count and pointer are cleared
// under the same lock, and a later GetInstance builds a new manager. Pointers handed out earlier
// must not be used after this.
void QRNModelViewerManager::Destroy() {
  NimraLib::ViewerState& state = NimraLib::State();
  std::lock_guard lock(state.instanceLock);
  if (state.instanceCount != 1) return;
  state.instanceCount = 0;
  state.instance.reset();
}

QRNModelViewerManager::QRNModelViewerManager() {
  std::printf("QRNModelViewerManager::QRNModelViewerManager() :: constructor\n");
  std::fflush(stdout);
  // OpenNURBS is started before the model managers below are created; the matching ON::End is the
  // last step of the destructor.
  ON::Begin();
  highlightColor = kHighlightColour;
  lastMovePoint = ON_3dPoint(0, 0, 0);
  // The factories come from the shared state, so they must be in place there before the first
  // GetInstance call.
  const NimraLib::FrameworkFactory& frameworks = NimraLib::State().frameworks;
  graphicsManager = frameworks.graphics();
  graphicsManager->SetModelViewerControllerDelegate(this);
  m_pOpenNURBSModelManager = frameworks.model(true);
  viewerMode = QRNModelViewerModeNone;
  thumbnailModelManager = std::make_unique<QRNThumbnailModelManager>();
  platformModelManager = std::make_unique<QRNPlatformModelManager>();
  screenModelManager = std::make_unique<QRNScreenModelManager>();
  threadSupports = std::make_unique<QRNThreadSupports>();
}

QRNModelViewerManager::~QRNModelViewerManager() {
  QRNGraphicsLogger::LogToConsole(QRN_LOG_DEBUG, "QRNModelViewerManager::~QRNModelViewerManager()",
                                  "Destructor");
  graphicsManager.reset();
  m_pOpenNURBSModelManager.reset();
  thumbnailModelManager.reset();
  platformModelManager.reset();
  screenModelManager.reset();
  // A destructor is noexcept by default, so an exception leaving it would end the program.
  // Standard exceptions are logged instead; one thrown by a join skips the steps after it, ON::End
  // included.
  try {
    threadSupports->JoinLoadModelThreads();
    threadSupports->JoinRenderModelThreads();
    threadSupports->JoinGenThumbNailThreads();
    threadSupports.reset();
    ON::End();
  } catch (const std::exception& error) {
    QRNGraphicsLogger::LogToConsole(QRN_LOG_ERROR,
                                    "QRNModelViewerManager::~QRNModelViewerManager:", error.what());
  }
}

// --- Initialisation and the rendering life cycle ----------------------------

void QRNModelViewerManager::AppInit(int width, int height, QRNModelViewerProjection projection,
                                    QRNModelViewerColor background, QRNModelViewerPlatform volume,
                                    QRNModelViewerColor platformColour, int n) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::AppInit()"), [&] {
    const vec4 backgroundColour{background.red, background.green, background.blue,
                                background.alpha};
    const vec4 bedColour{platformColour.red, platformColour.green, platformColour.blue,
                         platformColour.alpha};
    // The volume goes in as width, depth, height, which makes X the width, Y the depth and Z the
    // height, as in the part boxes.
    graphicsManager->GraphicsInit(width, height, projection, backgroundColour,
                                  Vec3<double>(volume.width, volume.depth, volume.height),
                                  bedColour, n, kNearPlane, kFarPlane,
                                  {QRNG_SHADER_FLAT, QRNG_SHADER_PHONG});
    graphicsManager->SetGeometryLinker(this);
    // The eye sits on the negative Y axis, looks at the origin and has Z up. With a distance of
    // 500 it stands at (0, -500, 0) and looks along +Y, so zero rotation is the front view that
    // the focus table lists as 0, 0, 0.
    const double distance = QRNGraphicsUtilities::GetInstance()->m_cameraDistance;
    graphicsManager->SetCameraEyeLocation(Vec3<double>(0, -distance, 0));
    graphicsManager->SetCameraCenterLocation(Vec3<double>(0, 0, 0));
    graphicsManager->SetCameraUpLocation(Vec3<double>(0, 0, 1));
    graphicsManager->EnableShowBoundingBoxAroundObject(true);
    platform = volume;
    // SetPlatformStyle takes no arguments, so the volume and the style must be stored in the
    // members before it is called.
    platformStyle = QRNG_PLATFORM_GRID_AND_OUTLINE;
    SetPlatformStyle();
  });
}

int QRNModelViewerManager::StartGraphicsRendering() {
  const auto lock = Lock();
  // The answer 1 stands for a missing graphics manager; otherwise the framework's own answer is
  // returned.
  if (!graphicsManager) return 1;
  const int answer = graphicsManager->StartGraphicsRendering(0);
  // Shaders are made on the first start and kept over repeated starts until StopGraphicsRendering
  // clears the flag. They are created after the framework's start call and whatever it answered.
  if (!shadersCreated) {
    graphicsManager->CreateGraphicsShaders(
        {QRNG_SHADER_FLAT, QRNG_SHADER_PHONG, QRNG_SHADER_PHONG_TEXTURE});
    shadersCreated = true;
  }
  return answer;
}

int QRNModelViewerManager::StopGraphicsRendering() {
  const auto lock = Lock();
  // Cleared together with the deletion, so that the next start creates the shaders again; without
  // this, it would skip them and draw with none.
  shadersCreated = false;
  graphicsManager->DeleteGraphicsShaders();
  return 0;
}

void QRNModelViewerManager::AppResize(int width, int height) {
  const auto lock = Lock();
  if (graphicsManager) graphicsManager->GraphicsResize(width, height);
}

void QRNModelViewerManager::AppDraw() {
  const auto lock = Lock();
  if (graphicsManager) graphicsManager->GraphicsDraw();
}

void QRNModelViewerManager::AppSampleDraw() {
  const auto lock = Lock();
  if (graphicsManager) graphicsManager->GraphicsSampleDraw();
}

void QRNModelViewerManager::AppExit() {
  const auto lock = Lock();
  m_pOpenNURBSModelManager->ResetModel();
  graphicsManager->GraphicsExit();
  // Resetting the model leaves the remembered ids pointing at parts that are gone, so they are
  // dropped under the same lock.
  ForgetMainModelIds();
}

// Takes no lock itself; AppExit calls it with the lock held. A new member that stores an id of the
// main model, or state tied to one, belongs in this list, or it would outlive the model.
void QRNModelViewerManager::ForgetMainModelIds() {
  selectedLayers.clear();
  recentLayers.clear();
  draggedObjects.clear();
  platformObjects.clear();
  pushedTransforms.clear();
  hoveredObject = ON_nil_uuid;
  moveLayer = ON_nil_uuid;
  paintObject = ON_nil_uuid;
  displayExtentsObject = ON_nil_uuid;
  // Face indices start at 0, so -1 marks that no face is being painted.
  paintFace = -1;
  paintedVertices.clear();
  paintSavedColours.clear();
  paintRegion.Clear();
  moveStarted = false;
  referencePointTaken = false;
  lastMovePoint = ON_3dPoint(0, 0, 0);
}

int QRNModelViewerManager::ChangeShaderFiles(const std::string& vertex, const std::string& fragment,
                                             QRNGShadersType kind) {
  const auto lock = Lock();
  return graphicsManager->ChangeShaderFiles(vertex, fragment, kind);
}

// Clears the values of the running manipulation only; the selection and the hovered object remain.
// With referencePointTaken false, the old reference point no longer counts as taken.
void QRNModelViewerManager::ResetSelectedObjectValues() {
  const auto lock = Lock();
  referencePointTaken = false;
  pickedPoint = {0, 0, 0};
  scaleIncrement = {0, 0, 0};
  rotationAngle = {0, 0, 0};
}

int QRNModelViewerManager::SetModelViewerMode(QRNModelViewerMode mode) {
  const auto lock = Lock();
  viewerMode = mode;
  return 0;
}

// The thread groups guard themselves; joining under the manager's lock could
// wait forever for a thread that calls the manager.
void QRNModelViewerManager::CancelModelLoading() { threadSupports->InterruptLoadModelThreads(); }
// Only passes on the interrupt and does not join. A caller that needs the threads finished must
// call JoinRenderModelThreads as well; loading and thumbnails are split in the same way.
void QRNModelViewerManager::CancelRenderModels() { threadSupports->InterruptRenderModelThreads(); }
void QRNModelViewerManager::CancelGenThumbNails() {
  threadSupports->InterruptGenThumbNailThreads();
}
void QRNModelViewerManager::JoinLoadModelThreads() { threadSupports->JoinLoadModelThreads(); }
void QRNModelViewerManager::JoinRenderModelThreads() { threadSupports->JoinRenderModelThreads(); }
void QRNModelViewerManager::JoinGenThumbNailThreads() { threadSupports->JoinGenThumbNailThreads(); }

// --- Free functions ---------------------------------------------------------

bool QRNModelViewerManagerSortXComparitor(const ON_3dPoint& a, const ON_3dPoint& b) {
  // Strictly less, as std::sort requires: for two points with the same x, both orders give false
  // and they count as equal. Using <= here would break that rule. The Y and Z versions follow it
  // too.
  return a.x < b.x;
}
bool QRNModelViewerManagerSortYComparitor(const ON_3dPoint& a, const ON_3dPoint& b) {
  return a.y < b.y;
}
bool QRNModelViewerManagerSortZComparitor(const ON_3dPoint& a, const ON_3dPoint& b) {
  return a.z < b.z;
}
