// The one manager, its set-up of the rendering framework, the rendering life
// cycle, the console log and the error convention.
#include "tests/viewer/viewer_fixture.h"

#include "platform/QRNGraphics/QRNGraphicsUtilities.h"
#include "viewer/QRNThreadSupports.h"
#include "viewer/QRNViewerShaders.h"

#include <boost/thread/thread.hpp>

#include <stdexcept>

namespace viewer_test {
namespace {

TEST_F(ViewerTest, OneManagerIsMadeOnFirstUseAndTracedOnce) {
  // SetUp has already made a manager; it must go so that the first use can be seen here.
  QRNModelViewerManager::Destroy();
  QRNModelViewerManager::Destroy();  // with no manager: nothing happens
  // Read while no manager exists, this is the level the count must return to after the next one is
  // destroyed.
  const int begun = ON::BeginCount();

  testing::internal::CaptureStdout();
  QRNModelViewerManager* first = QRNModelViewerManager::GetInstance();
  // The count is traced before and after construction, and neither of those traces ends in a
  // newline, so the text runs together. The comparison is exact.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "m_QRNModelViewManagerInstances 0"
            "QRNModelViewerManager::QRNModelViewerManager() :: constructor\n"
            "m_QRNModelViewManagerInstances 1");

  testing::internal::CaptureStdout();
  // A second request gives the same pointer and prints nothing.
  EXPECT_EQ(QRNModelViewerManager::GetInstance(), first);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  QRNModelViewerManager::Destroy();
  EXPECT_EQ(ON::BeginCount(), begun);  // the manager and its four models ended openNURBS
  testing::internal::CaptureStdout();
  EXPECT_NE(QRNModelViewerManager::GetInstance(), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");  // a new manager, traced again
}

TEST_F(ViewerTest, AppInitSetsUpTheFrameworkAsTheApplicationAsks) {
  // A default box has 1 and -1 in X, so the zeros expected here prove that the call writes its
  // argument even before AppInit.
  ON_BoundingBox before;
  viewer->GetPlatFormExtents(before);
  EXPECT_EQ(before.m_min, ON_3dPoint(0, 0, 0));
  EXPECT_EQ(before.m_max, ON_3dPoint(0, 0, 0));

  InitAsApplication();

  const std::vector<Call> init = graphics->CallsOf("GraphicsInit");
  ASSERT_EQ(init.size(), 1u);
  // The double flattens all arguments into one list of doubles in call order. The comparison is
  // exact, so values passed in single precision must be expected as widened floats: double(152.4f)
  // is not 152.4.
  const std::vector<double> expected{200,
                                     200,
                                     1,  // view and projection
                                     1,
                                     1,
                                     1,
                                     1,  // background
                                     kVolume,
                                     kVolume,
                                     kVolume,  // the volume, from single precision
                                     236.0f / 255,
                                     237.0f / 255,
                                     236.0f / 255,
                                     1,  // bed colour
                                     0,
                                     double(0.1f),
                                     4000.0,  // reserved int, near and far planes
                                     1,
                                     3};  // the framework's own shader kinds
  EXPECT_EQ(init[0].values, expected);
  EXPECT_NE(double(0.1f), 0.1);  // the near plane is the widened float

  // The eye stands on the negative Y axis, looks at the origin and has Z up. That makes negative Y
  // the front of the bed, the side the pixel helpers aim at.
  const double d = QRNGraphicsUtilities::GetInstance()->m_cameraDistance;
  EXPECT_EQ(graphics->CallsOf("SetCameraEyeLocation")[0].values, (std::vector<double>{0, -d, 0}));
  EXPECT_EQ(graphics->CallsOf("SetCameraCenterLocation")[0].values, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(graphics->CallsOf("SetCameraUpLocation")[0].values, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(graphics->CallsOf("EnableShowBoundingBoxAroundObject")[0].values,
            std::vector<double>{1});
  // Grid and outline, phong, plastic; then the volume as the limit of moves.
  EXPECT_EQ(graphics->CallsOf("SetPlatformOjbectWithStyle")[0].values,
            (std::vector<double>{3, 3, 2}));
  // The limit of moves has to be the last call that AppInit makes to the framework.
  EXPECT_EQ(graphics->calls.back().operation, "SetPlatformBounds");

  ON_BoundingBox box;
  EXPECT_EQ(viewer->GetPlatFormExtents(box), 0);
  // The volume is centred on the origin in X and Y but stands on the bed in Z, so only X and Y are
  // halved. Halving happens in float and is widened afterwards, as the exact comparisons need.
  const double half = double(kVolume / 2);
  EXPECT_EQ(box.m_min, ON_3dPoint(-half, -half, 0));
  EXPECT_EQ(box.m_max, ON_3dPoint(half, half, double(kVolume)));
  // The tolerance covers float rounding, which is below 4e-6 for a number of this size.
  EXPECT_NEAR(box.m_max.x, 76.2, 1e-5);
}

TEST_F(ViewerTest, ShaderProgramsAreMadeOnceUntilRenderingStops) {
  InitAsApplication();
  EXPECT_EQ(viewer->StartGraphicsRendering(), 0);
  // Starting again while the programs exist must not create them a second time.
  EXPECT_EQ(viewer->StartGraphicsRendering(), 0);  // a second view
  ASSERT_EQ(graphics->CountOf("CreateGraphicsShaders"), 1);
  EXPECT_EQ(graphics->CallsOf("CreateGraphicsShaders")[0].values, (std::vector<double>{1, 3, 4}));

  EXPECT_EQ(viewer->StopGraphicsRendering(), 0);
  EXPECT_EQ(graphics->CountOf("DeleteGraphicsShaders"), 1);
  // Stopping forgets that the programs were made, so the next start builds them anew.
  viewer->StartGraphicsRendering();
  EXPECT_EQ(graphics->CountOf("CreateGraphicsShaders"), 2);
}

TEST_F(ViewerTest, ShaderSourcesPerKind) {
  struct Case {
    QRNGShadersType kind;
    const char* vertex;
    const char* fragment;
  };
  // Kind 2 stands for a kind without sources of its own: both strings must come back as the caller
  // left them.
  const Case cases[] = {
      {QRNG_SHADER_FLAT, nimra_vertex_shader_str, nimra_fragment_shader_str},
      {QRNG_SHADER_PHONG, nimra_phong_vertex_shader_str, nimra_phong_fragment_shader_str},
      {QRNG_SHADER_PHONG_TEXTURE, nimra_phong_texture_vertex_shader_str,
       nimra_phong_texture_fragment_shader_str},
      {static_cast<QRNGShadersType>(2), "caller's vertex", "caller's fragment"},
  };
  for (const Case& c : cases) {
    // The strings are refilled for each kind, so a source from the previous round cannot pass for
    // this one's.
    std::string vertex = "caller's vertex", fragment = "caller's fragment";
    viewer->SelectShader(vertex, fragment, c.kind);
    EXPECT_EQ(vertex, c.vertex) << c.kind;
    EXPECT_EQ(fragment, c.fragment) << c.kind;
    if (c.kind == 2) continue;
    // rfind with position 0 tests for a prefix. GLSL allows only white space and comments before
    // the version line, so the leading newline does no harm but other text would.
    EXPECT_EQ(vertex.rfind("\n#version 120\n", 0), 0u) << c.kind;
    EXPECT_EQ(fragment.rfind("\n#version 120\n", 0), 0u) << c.kind;
  }
}

TEST_F(ViewerTest, FixedSettingsForTheFramework) {
  Vec3<double> light;
  viewer->GetLightPosition(light);
  EXPECT_EQ(light, (Vec3<double>{0, 1000, 1000}));
  // The starting 9s make sure the zeros below were really written.
  double x = 9, y = 9, z = 9;
  viewer->GetStartupAngles(x, y, z);
  EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{0, 0, 0}));
  viewer->GetThumbnailStartupAngles(x, y, z);
  EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{30, 0, 45}));
  double zoom = 0, reset = 0;
  viewer->GetInitialZoomPercentage(zoom);
  viewer->GetResetChangePercentage(reset);
  EXPECT_EQ(zoom, 86);
  EXPECT_EQ(reset, 86);
}

TEST(ViewerLogger, WritesOnlyWhenOnAndAtOrAboveTheLevel) {
  struct Case {
    QRNBOOL disable;
    LogLevel threshold;
    int level;
    bool written;
  };
  // A line needs logging on, a known level and a level at or above the threshold. Levels 5 and -1
  // are dropped even at the most talkative threshold, and the value 7 shows that only 1 turns
  // logging off.
  const Case cases[] = {
      {1, QRN_LOG_VERBOSE, QRN_LOG_ERROR, false},  // off
      {0, QRN_LOG_ERROR, QRN_LOG_ERROR, true},
      {0, QRN_LOG_ERROR, QRN_LOG_WARNING, false},  // below the level
      {0, QRN_LOG_VERBOSE, 5, false},              // no such level
      {0, QRN_LOG_VERBOSE, -1, false},
      {7, QRN_LOG_VERBOSE, QRN_LOG_VERBOSE, true},  // any value but 1 turns it on
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    QRNGraphicsLogger::SetLogLevel(c.threshold);
    QRNGraphicsLogger::DisableLogging(c.disable);
    QRNGraphicsLogger::LogToConsole(c.level, "Tag:", "message");
    // The logger's settings are static and outlive the test, so they go back to off and verbose
    // for the tests that follow.
    QRNGraphicsLogger::DisableLogging(1);
    QRNGraphicsLogger::SetLogLevel(QRN_LOG_VERBOSE);
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.written)
      EXPECT_EQ(out, std::string(QRNGraphicsLogger::LevelName(c.level)) + " Tag: message\n");
    else
      EXPECT_EQ(out, "") << c.level;
  }
}

// The error convention, through methods of each kind of handler.
TEST_F(ViewerTest, FrameworkExceptionsBecomeTheirCodesAndOthersTheFallback) {
  InitAsApplication();
  // Two of the cases need a part: the transform case looks up its object, and Layers()[0] would be
  // out of range without one.
  AddPart(Box(-10, -10, 0, 10, 10, 20));
  // Each case names the framework operation that throws, the kind of exception, the answer
  // expected from the viewer and the exact line it logs.
  struct Case {
    const char* name;
    std::function<int()> call;
    std::string throwAt;
    bool framework;  // a QRNGraphicsExceptions (37122, "x"), else std::runtime_error("boom")
    int answer;
    std::string line;
  };
  // The first two cases run the same method: a framework exception gives its own code, 37122,
  // while another one gives -1 and logs only its text. A method with just the generic handler
  // loses the code and answers -1 for both. PushGraphicsXFormsOnModel answers 0 even after a
  // failure, so its callers learn of it from the log alone. The hover case has already settled on
  // 1 for a miss when the recolouring throws, and that answer stands.
  const Case cases[] = {
      {"both, framework", [this] { return viewer->StartRecordingTransforms(); },
       "StartRecordingLayerTransformations", true, 37122,
       "ERROR QRNModelViewerManager::StartRecordingTransforms: ErrorCode: 37122x\n"},
      {"both, other", [this] { return viewer->StartRecordingTransforms(); },
       "StartRecordingLayerTransformations", false, -1,
       "ERROR QRNModelViewerManager::StartRecordingTransforms: boom\n"},
      {"generic catches the framework's as any",
       [this] { return viewer->SelectObjectAtPointerPosition(100, 100); }, "GetSelectionRay", true,
       -1, "ERROR QRNModelViewerManager::SelectObjectAtPointerPosition: x\n"},
      {"other tag",
       [this] {
         std::vector<ON_UUID> ids{FirstObject(Layers()[0])};
         return viewer->PushGraphicsXFormsOnModel(ids);
       },
       "GetXFormForUUID", false, 0,
       "ERROR QRNModelViewerManager::PushGraphicsXFormsOnModel() boom\n"},
      {"the answer reached", [this] { return viewer->HoverOverObjectAtPointerPosition(0, 0, -1); },
       "ModifyGraphicsObjectColor", false, 1,  // the miss was reached
       "ERROR QRNModelViewerManager::HoverOverObjectAtPointerPosition: boom\n"},
  };
  for (const Case& c : cases) {
    // Only the named operation throws; the others pass, so the failure comes at a chosen depth of
    // the call. The hook refers to this round's case and is cleared before the round ends.
    graphics->fail = [&](const std::string& operation) {
      if (operation != c.throwAt) return;
      if (c.framework) throw QRNGraphicsExceptions(37122, "x");
      throw std::runtime_error("boom");
    };
    // A new capture empties the store, so the comparison below also proves that each case logs
    // exactly one line.
    LogCapture log;
    EXPECT_EQ(c.call(), c.answer) << c.name;
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line}) << c.name;
    graphics->fail = nullptr;
  }
}

TEST_F(ViewerTest, MethodsWithoutHandlersLetExceptionsPass) {
  InitAsApplication();
  graphics->fail = [](const std::string& operation) {
    if (operation == "CommitLayerTransformations") throw QRNGraphicsExceptions(37122, "x");
  };
  // This method does not turn exceptions into codes, so whoever calls it has to be ready to catch
  // them.
  EXPECT_THROW(viewer->CommitRecordedTransforms(), QRNGraphicsExceptions);
}

TEST_F(ViewerTest, AfterAppExitCallsFindNoPartsAndAreHarmless) {
  InitAsApplication();
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  // A selection, a hovered object and a move in progress are set up first, so that the exit has
  // each kind of state to clear.
  viewer->SelectAllObjects();
  // The point is the middle of the part's front face, at Y = -10, so the pixel hits the part.
  const auto [x, y] = PixelAt(ON_3dPoint(0, -10, 10));
  viewer->HoverOverObjectAtPointerPosition(x, y, -1);
  ASSERT_EQ(viewer->StartMoveObjectOnPointerPosition(x, y), 0);

  viewer->AppExit();
  viewer->AppExit();  // the second view's shut-down

  // The manager and its doubles outlive AppExit, so the fixture's pointers can still be used; only
  // the parts are gone.
  EXPECT_TRUE(Layers().empty());
  EXPECT_TRUE(Peer::SelectedLayers(*viewer).empty());
  EXPECT_TRUE(ON_UuidIsNil(Peer::HoveredObject(*viewer)));
  // The move started before the exit cannot be carried on: it answers an error code instead of
  // touching an object that is gone.
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x, y + 5, false), 37122);
  EXPECT_EQ(viewer->SelectAllObjects(), 0);
  EXPECT_TRUE(Peer::SelectedLayers(*viewer).empty());
  EXPECT_NE(viewer->HoverOverObjectAtPointerPosition(x, y, -1), 0);
  // Loading indices no longer find a part, which is answered with 1, whereas selecting or deleting
  // everything counts as success with nothing done.
  EXPECT_EQ(viewer->SelectObjectWithLoadIndex(0), 1);
  std::vector<int> deleted;
  EXPECT_EQ(viewer->DeleteCurrentlySelectedObjects(deleted), 0);
  EXPECT_TRUE(deleted.empty());
  // The object is looked up after the exit, when its layer no longer exists, and the call must
  // still answer 0.
  std::vector<ON_UUID> stale{FirstObject(part)};
  EXPECT_EQ(viewer->PushGraphicsXFormsOnModel(stale), 0);
  viewer->AppDraw();                                     // no context and no scene: nothing to do
  EXPECT_EQ(Peer::Graphics(*viewer).GraphicsDraw(), 1);  // the framework draws nothing now
}

TEST(ViewerThreadSupports, GroupsJoinAndInterruptTheirOwnThreads) {
  QRNThreadSupports threads;
  threads.JoinLoadModelThreads();  // empty groups: nothing to do
  threads.InterruptRenderModelThreads();

  // The flag is written on the waiting thread and read on this one, hence the atomic.
  std::atomic<bool> interrupted{false};
  auto waiting = std::make_unique<boost::thread>([&] {
    try {
      // Boost's sleep is an interruption point, and a request that arrives before it is kept until
      // the thread gets there. The 30 seconds are only a limit: if no interruption came, the join
      // would end after them and the flag would still be false.
      boost::this_thread::sleep(boost::posix_time::seconds(30));
    } catch (const boost::thread_interrupted&) {
      interrupted = true;
    }
  });
  // The id is read before the pointer is moved into the group, since waiting is empty afterwards.
  const boost::thread::id id = waiting->get_id();
  threads.AddLoadModelThread(std::move(waiting));
  EXPECT_EQ(threads.RemoveRenderModelThread(id), nullptr);  // another group's
  threads.InterruptGenThumbNailThreads();                   // not this group
  // Interrupting comes before joining; the other way round the join would sit out the whole sleep.
  threads.InterruptLoadModelThreads();
  threads.JoinLoadModelThreads();
  EXPECT_TRUE(interrupted);

  // Joining leaves the thread in its group. Removal by id hands ownership back to the caller, so a
  // second removal with the same id finds nothing.
  std::unique_ptr<boost::thread> back = threads.RemoveLoadModelThread(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(threads.RemoveLoadModelThread(id), nullptr);
}

}  // namespace
}  // namespace viewer_test
