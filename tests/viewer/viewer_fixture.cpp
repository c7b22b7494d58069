/*
 * Gives each test a fresh manager whose frameworks are recording doubles, and puts box-shaped
 * parts into it. Set-up installs factories and then asks for the manager, which runs them; the raw
 * pointers kept on the way stay valid until the manager is destroyed. A part travels as a real
 * file: box, binary STL, main model, graphics layer. The measuring helpers join the framework's
 * view transform or rays with the model's geometry. Captured log lines live in globals behind a
 * mutex, so captures share one store.
 */
#include "tests/viewer/viewer_fixture.h"

#include "tests/platform/QRNONUtilities/model_files.h"

#include <unistd.h>
#include <array>
#include <cctype>
#include <cmath>
#include <mutex>

namespace viewer_test {

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// two descriptions in a table must differ in more than punctuation. The cast is needed because
// isalnum is undefined for negative values.
std::string CaseName(const std::string& description) {
  std::string name;
  for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

ON_BoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return ON_BoundingBox(ON_3dPoint(x0, y0, z0), ON_3dPoint(x1, y1, z1));
}

void WriteBoxStl(const std::filesystem::path& path, const ON_BoundingBox& box) {
  const auto corners = model_fixtures::CubeCorners();
  std::vector<std::array<float, 9>> soup;
  // Each cube corner is scaled into the box: for X from 20 to 40, a coordinate of 0 gives 20 and 1
  // gives 20 + 1 * 20 = 40. The result is narrowed to float, so whole numbers like those in the
  // tests come through exactly.
  for (const auto& t : model_fixtures::CubeTriangles()) {
    std::array<float, 9> triangle{};
    for (int v = 0; v < 3; ++v)
      for (int a = 0; a < 3; ++a)
        triangle[v * 3 + a] =
            float(box.m_min[a] + corners[t[v]][a] * (box.m_max[a] - box.m_min[a]));
    soup.push_back(triangle);
  }
  ASSERT_TRUE(model_fixtures::WriteBytes(path.string(), model_fixtures::BinaryStl(soup)));
}

// --- LogCapture ---------------------------------------------------------------

namespace {

std::mutex g_logLock;
std::vector<std::string> g_logLines;

void KeepLine(const std::string& line) {
  std::lock_guard lock(g_logLock);
  g_logLines.push_back(line);
}

}  // namespace

LogCapture::LogCapture() {
  {
    // The inner scope frees the lock before the logger is touched. KeepLine takes the same
    // non-recursive mutex, so a line logged while it was held here would deadlock.
    std::lock_guard lock(g_logLock);
    g_logLines.clear();
  }
  // The sink goes in before logging is turned on, so the first line already lands in the store.
  QRNGraphicsLogger::SetLogSink(KeepLine);
  QRNGraphicsLogger::SetLogLevel(QRN_LOG_VERBOSE);
  QRNGraphicsLogger::DisableLogging(0);
}

LogCapture::~LogCapture() {
  // Logging stops before the sink is removed, the reverse of the constructor. The level stays at
  // verbose.
  QRNGraphicsLogger::DisableLogging(1);
  QRNGraphicsLogger::SetLogSink(nullptr);
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(g_logLock);
  return g_logLines;
}

// --- ViewerTest -----------------------------------------------------------------

void ViewerTest::SetUp() {
  // GetInstance hands back an existing manager, so an older one must go or the factories below
  // would not be used.
  QRNModelViewerManager::Destroy();
  graphics = nullptr;
  model = nullptr;
  sideModels.clear();
  // These lambdas hold the fixture's address, so TearDown has to replace them before the fixture
  // is gone.
  NimraLib::State().frameworks = {
      [this] {
        auto made = std::make_unique<ScriptedGraphics>();
        graphics = made.get();
        return std::unique_ptr<QRNGraphicsManager>(std::move(made));
      },
      [this](bool mainModel) {
        // A side model gets a new slot at the end of sideModels, so that list follows the order of
        // creation.
        auto made = std::make_unique<ScriptedModel>(mainModel);
        (mainModel ? model : sideModels.emplace_back()) = made.get();
        return std::unique_ptr<QRNOpenNURBSModelManager>(std::move(made));
      }};
  testing::internal::CaptureStdout();  // the manager's traces
  viewer = QRNModelViewerManager::GetInstance();
  testing::internal::GetCapturedStdout();
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  // Process id, suite and test name keep tests that run in parallel apart. Parameterised names
  // contain slashes, so the path can be several folders deep, which create_directories copes with.
  folder = std::filesystem::temp_directory_path() / ("nimra_" + std::to_string(getpid()) + "_" +
                                                     info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

void ViewerTest::TearDown() {
  // The manager goes first, as it owns the doubles; graphics and model dangle from here on.
  QRNModelViewerManager::Destroy();
  NimraLib::State().frameworks = NimraLib::RealFrameworks();
  std::filesystem::remove_all(folder);
}

void ViewerTest::InitAsApplication() {
  viewer->AppInit(200, 200, QRNModelViewerProjectionPerspective, kWhite,
                  {kVolume, kVolume, kVolume}, kBedColour, 0);
}

void ViewerTest::LoadBox(QRNOpenNURBSModelManager& target, const ON_BoundingBox& box) {
  ASSERT_EQ(target.LoadModel(BoxFile(box), 1.0, true, 1, true, true, false), 0);
}

ON_UUID ViewerTest::AddPart(const ON_BoundingBox& box) {
  LoadBox(*model, box);
  const std::vector<ON_UUID> layers = Layers();
  // The whole list of layers is passed, earlier parts included. The new part's layer is taken to
  // be the last one.
  EXPECT_EQ(Peer::Graphics(*viewer).CreateGraphicsLayer(layers, QRNG_SHADER_PHONG,
                                                        QRNG_MATERIAL_PLASTIC, 1),
            0);
  // The records are emptied so that a test counts only the calls it causes itself.
  graphics->calls.clear();
  model->calls.clear();
  return layers.back();
}

std::vector<ON_UUID> ViewerTest::Layers() {
  std::vector<ON_UUID> layers;
  model->GetAllLayerUUIDs(layers);
  return layers;
}

ON_UUID ViewerTest::FirstObject(const ON_UUID& layer) {
  std::vector<ON_UUID> objects;
  model->GetGeometryUUIDsOfLayer(layer, objects);
  return objects.empty() ? ON_nil_uuid : objects.front();
}

std::pair<int, int> ViewerTest::PixelAt(const ON_3dPoint& point) {
  std::pair<int, int> best{-1, -1};
  double nearest = 1e300;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const ON_3dRay ray = Peer::Graphics(*viewer).GetSelectionRay(x, y);
      // The ray's m_V is used as a second point on the ray, not as a direction, so the start is
      // subtracted.
      const ON_3dVector along = ON_3dPoint(ray.m_V) - ray.m_P;
      const ON_3dVector to = point - ray.m_P;
      // This projects the point onto the ray's line. With to = (3, 4, 0) and along = (10, 0, 0), t
      // is 30 / 100 = 0.3 and the distance left over is 4.
      const double t = ON_DotProduct(to, along) / ON_DotProduct(along, along);
      const double distance = (to - along * t).Length();
      if (distance < nearest) nearest = distance, best = {x, y};
    }
  }
  return best;
}

ON_3dVector ViewerTest::Translation(const ON_UUID& layer) {
  Vec3<double> t;
  EXPECT_EQ(Peer::Graphics(*viewer).GetTranslateValueForObject(FirstObject(layer), t), 0);
  return ON_3dVector(t.x, t.y, t.z);
}

ON_BoundingBox ViewerTest::ShownBox(const ON_UUID& layer) {
  // Starting from the identity gives the plain model box if the framework writes no transform.
  ON_Xform view = ON_Xform::IdentityTransformation;
  Peer::Graphics(*viewer).GetXFormForUUID(FirstObject(layer), view);
  // The qualified name calls the base version directly, past any override in the double.
  return model->QRNOpenNURBSModelManager::GetBoundingBoxAfterXFormObjectsOfLayer(layer, view,
                                                                                 false);
}

ON_wString ViewerTest::BoxFile(const ON_BoundingBox& box) {
  const std::filesystem::path path = folder / ("part" + std::to_string(m_files++) + ".stl");
  WriteBoxStl(path, box);
  return ON_wString(path.string());
}

void QuietViewerTest::SetUp() {
  ViewerTest::SetUp();
  InitAsApplication();
  // GoogleTest allows one capture of stdout at a time, so this starts after the base set-up has
  // ended its own, and tests on this fixture cannot open another.
  testing::internal::CaptureStdout();
}

void QuietViewerTest::TearDown() {
  testing::internal::GetCapturedStdout();
  ViewerTest::TearDown();
}

void ThreePartTest::SetUp() {
  ViewerTest::SetUp();
  InitAsApplication();
  parts.clear();
  // The parts span -50 to -30, -10 to 10 and 30 to 50, which leaves gaps of 20.
  for (double x : {-40.0, 0.0, 40.0}) parts.push_back(AddPart(Box(x - 10, -10, 0, x + 10, 10, 20)));
}

}  // namespace viewer_test
