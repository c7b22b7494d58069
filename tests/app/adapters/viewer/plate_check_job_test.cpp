// The plate check against what korvoit is given: the sample part moved,
// turned and grown through the viewer wrapper as the object tools do it
// passes the check, and the job file's sizes and the exported STL file
// are the extents the check measured; pushed past an edge, the check names
// the part and that edge.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include "app/adapters/printers/BridgePrintFilePacker.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "platform/opennurbs/opennurbs.h"
#include "tests/app/qt_wait.h"

namespace {

constexpr double kHalfPlate = 152.4 / 2;

const QString kSamplePart = QStringLiteral(VELMORA_APP_RESOURCES "/samples/Vase_faceted.stl");

// The box of every vertex of an exported (binary) STL file.
ON_BoundingBox stlBox(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = file.readAll();
  ON_BoundingBox box;
  if (bytes.size() < 84) return box;
  quint32 count = 0;
  std::memcpy(&count, bytes.constData() + 80, 4);
  EXPECT_EQ(qsizetype(84 + 50 * qsizetype(count)), bytes.size());
  for (quint32 t = 0; t < count && 84 + 50 * qsizetype(t + 1) <= bytes.size(); ++t) {
    for (int v = 0; v < 3; ++v) {
      float p[3];
      std::memcpy(p, bytes.constData() + 84 + 50 * qsizetype(t) + 12 + 12 * v, sizeof p);
      box.Set(ON_3dPoint(p[0], p[1], p[2]), true);
    }
  }
  return box;
}

// A number element of the job file.
double jobValue(const QByteArray& xml, const char* element) {
  const QRegularExpression pattern(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(element)));
  const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(xml));
  EXPECT_TRUE(match.hasMatch()) << element;
  return match.captured(1).toDouble();
}

class PlateCheckJobTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    viewer.appInit();
    ASSERT_EQ(viewer.loadModelInMemory(kSamplePart, false, 1.0f), 0);
    viewer.loadModelInGraphicsViewer();
    viewer.selectModelWithLoadIndex(0);
  }
  void TearDown() override {
    viewer.unLoadModelFromGraphicsViewer();
    viewer.unloadModelFromMemory();
    viewer.appExit();
  }

  // One press of an object tool, recorded as the tools record it.
  template <class Work>
  void tool(ViewerMode mode, Work&& work) {
    viewer.startRecordingTransforms();
    viewer.setMode(mode);
    work();
    viewer.commitRecorderTransforms();
  }
  // False when the move was refused.
  bool move(float x, float y) {
    bool moved = false;
    tool(ViewerMode::Move, [&] {
      viewer.startTranslateSelectedObjects();
      moved = viewer.translateSelectedObjects(x, y);
      viewer.endTranslateSelectedObjects();
    });
    return moved;
  }
  void turn(float degrees, int axis) {
    tool(ViewerMode::Rotate, [&] {
      viewer.startRotateSelectedObjects();
      viewer.rotateSelectedObjects(degrees, axis);
      viewer.stopRotateSelectedObjects();
    });
  }
  void grow(int steps) {
    for (int i = 0; i < steps; ++i) {
      tool(ViewerMode::Scale, [&] {
        viewer.startScaleSelectedObjects();
        viewer.scaleByPercentage(5);
        viewer.endScaleSelectedObjects();
      });
    }
  }

  // Writes the job file the print request writes for these sizes.
  QByteArray jobFile(const std::array<double, 3>& extents) {
    SlicingJobConfig job;
    job.xSize = static_cast<float>(extents[0]);
    job.ySize = static_cast<float>(extents[1]);
    BridgeWorker worker;
    BridgePrintFilePacker packer(*QRNBridgeVarEzeWrapper::sharedWrapper(), worker);
    const QString path = folder.path() + QStringLiteral("/job.xml");
    QObject context;
    int result = -1;
    packer.createKorvoitInputXML(job, path, &context, [&result](int answer) { result = answer; });
    EXPECT_TRUE(waitUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir folder;
  QRNOpenGLWrapper viewer;
};

TEST_F(PlateCheckJobTest, ATransformedPartInsideThePlateIsWhatTheJobCarries) {
  struct Case {
    const char* what;
    std::function<void(PlateCheckJobTest&)> tools;
  } cases[] = {
      {"grown four steps", [](PlateCheckJobTest& t) { t.grow(4); }},
      {"moved, turned and grown",
       [](PlateCheckJobTest& t) {
         t.move(20, -15);
         t.turn(45, 1);
         t.turn(30, 2);
         t.grow(4);
       }},
      {"turned on its side near a corner",
       [](PlateCheckJobTest& t) {
         t.turn(90, 1);
         t.move(-30, 30);
         t.turn(15, 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.tools(*this);
    EXPECT_FALSE(viewer.isModelsOutofPlatformBoundingBox());
    EXPECT_TRUE(viewer.modelsOutsidePlate().isEmpty());

    const std::array<double, 3> extents = viewer.getExtentsOfAllParts();
    const QByteArray xml = jobFile(extents);
    ASSERT_EQ(viewer.exportToStlFiles(folder.path(), QStringLiteral("plate")), 1);
    const ON_BoundingBox stl = stlBox(folder.path() + QStringLiteral("/plate_Left.stl"));
    // The job's sizes are the STL file's, to the job file's four decimals.
    EXPECT_NEAR(jobValue(xml, "x_size"), stl.m_max.x - stl.m_min.x, 1e-3);
    EXPECT_NEAR(jobValue(xml, "y_size"), stl.m_max.y - stl.m_min.y, 1e-3);
    EXPECT_NEAR(extents[2], stl.m_max.z - stl.m_min.z, 1e-3);
    // What korvoit slices stands on the plate and inside it.
    EXPECT_NEAR(stl.m_min.z, 0, 1e-3);
    EXPECT_GE(stl.m_min.x, -kHalfPlate);
    EXPECT_LE(stl.m_max.x, kHalfPlate);
    EXPECT_GE(stl.m_min.y, -kHalfPlate);
    EXPECT_LE(stl.m_max.y, kHalfPlate);
    while (viewer.getStackCountUndo() > 0) viewer.undoPerformedOperations();
  }
}

// The move tool stops a part at the volume's walls; growing it there about
// its centre pushes it past them.
TEST_F(PlateCheckJobTest, APartPushedPastAnEdgeIsNamedWithThatEdge) {
  // A move past the wall is refused, and says so; the steps up to it are
  // not.
  EXPECT_FALSE(move(150, 0));
  int refused = 0;
  for (int i = 0; i < 200; ++i) refused += move(1, 0) ? 0 : 1;
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, 200);
  EXPECT_FALSE(move(1, 0));
  EXPECT_TRUE(move(-1, 0));
  EXPECT_TRUE(move(1, 0));
  EXPECT_FALSE(viewer.isModelsOutofPlatformBoundingBox());
  grow(4);
  EXPECT_TRUE(viewer.isModelsOutofPlatformBoundingBox());
  EXPECT_EQ(viewer.modelsOutsidePlate(), (QList<ModelOutsidePlate>{{0, PlateSideRight}}));
  // The STL file korvoit would get is past that edge too.
  ASSERT_EQ(viewer.exportToStlFiles(folder.path(), QStringLiteral("over")), 1);
  EXPECT_GT(stlBox(folder.path() + QStringLiteral("/over_Left.stl")).m_max.x, kHalfPlate);

  while (viewer.getStackCountUndo() > 0) viewer.undoPerformedOperations();
  for (int i = 0; i < 200; ++i) move(-1, 1);
  grow(4);
  EXPECT_EQ(viewer.modelsOutsidePlate(), (QList<ModelOutsidePlate>{{0, PlateSideLeft | PlateSideBack}}));
}

}  // namespace
