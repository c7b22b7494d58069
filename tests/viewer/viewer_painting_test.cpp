// Painting a region by crease angle on a strip of three panels facing the
// camera: flat, then bent by 5 degrees, then by a further 20.
#include "tests/viewer/viewer_fixture.h"

#include "tests/platform/QRNONUtilities/model_files.h"
#include "viewer/QRNViewerCreaseAngle.h"

#include <cmath>
#include <numbers>

namespace viewer_test {
namespace {

// At drag 0 the angle is 2 degrees. A drag of -100 would give 2 - 0.02 * 199.5, about -1.99, and
// is held at 1; a drag of 2000 would give about 158 and is held at 90. Dragging forwards and
// backwards use different factors, 0.025 and 0.02.
TEST(CreaseAngleTest, FollowsTheDragWithinItsLimits) {
  const std::vector<std::pair<int, double>> cases{{0, 2},
                                                  {100, 2 + 0.025 * std::pow(100, 1.15)},
                                                  {-100, 1},
                                                  {-10, 2 - 0.02 * std::pow(10, 1.15)},
                                                  {2000, 90}};
  for (const auto& [drag, angle] : cases) EXPECT_NEAR(NimraLib::CreaseAngle(drag), angle, 1e-9);
  // The painting tests rely on this value: 6.99 lies above the strip's 5 degree bend and below its
  // 20 degree one.
  EXPECT_NEAR(NimraLib::CreaseAngle(100), 6.99, 0.01);
}

const ON_Color kWhiteVertex(255, 255, 255, 255);
// Red and blue equal the colours of the two material records made in SetUp, so a vertex colour
// tells which extruder painted it.
const ON_Color kRed(255, 0, 0, 255);
const ON_Color kBlue(0, 0, 255, 255);

class PaintingTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    InitAsApplication();
    // The panels' edges, left to right, in the plane y = f(x), 10 high.
    const double bend1 = 5 * std::numbers::pi / 180, bend2 = 25 * std::numbers::pi / 180;
    // The angles add up: the second panel runs at 5 degrees and the third at 25, so the crease
    // between them is 20. The edges land at x of about -15, -5, 4.96 and 14.03, all distinct,
    // which EdgeColour depends on.
    edges = {{-15, 0}, {-5, 0}};
    edges.push_back({edges[1].first + 10 * std::cos(bend1), 10 * std::sin(bend1)});
    edges.push_back(
        {edges[2].first + 10 * std::cos(bend2), edges[2].second + 10 * std::sin(bend2)});
    std::vector<std::array<float, 9>> soup;
    // Four edges bound three panels, and each panel becomes two triangles that share a diagonal.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      const float ax = float(edges[i].first), ay = float(edges[i].second);
      const float bx = float(edges[i + 1].first), by = float(edges[i + 1].second);
      soup.push_back({ax, ay, 0, bx, by, 0, bx, by, 10});  // facing -Y, the camera
      soup.push_back({ax, ay, 0, bx, by, 10, ax, ay, 10});
    }
    const auto path = folder / "strip.stl";
    ASSERT_TRUE(model_fixtures::WriteBytes(path.string(), model_fixtures::BinaryStl(soup)));
    // Loaded straight into the model with vertex colours switched on, because the tests read the
    // paint from the mesh's m_C. Going past the viewer means that the graphics layer has to be
    // created by hand below.
    ASSERT_EQ(model->LoadModel(ON_wString(path.string()), 1.0, false, 1, true, true, false), 0);
    Peer::Graphics(*viewer).CreateGraphicsLayer(Layers(), QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC,
                                                1);
    strip = FirstObject(Layers().front());
    // The extruders, without colouring the strip: it stays white.
    Peer::Materials(*viewer).push_back(
        std::make_unique<QRNModelViewerMaterialData>("Left", "ABS", 255, 0, 0, 255, 1));
    // A record's position is its extruder number: 0 paints red, 1 paints blue.
    Peer::Materials(*viewer).push_back(
        std::make_unique<QRNModelViewerMaterialData>("Right", "PLA", 0, 0, 255, 255, 0));
  }
  // A pixel on the middle of panel i.
  std::pair<int, int> OnPanel(int i) {
    return PixelAt(ON_3dPoint((edges[i].first + edges[i + 1].first) / 2,
                              (edges[i].second + edges[i + 1].second) / 2, 5));
  }
  // The colours of the vertices on edge i (both of them alike, or grey).
  ON_Color EdgeColour(int i) {
    // Finds an edge's vertices by x alone. Exactly two, bottom and top, are expected, so corners
    // shared by neighbouring triangles must have been merged on loading. Grey is a colour no test
    // expects, so a mixed or incomplete edge fails the comparison.
    const ON_Object* object = nullptr;
    model->GetGeometryObject(strip, object);
    const ON_Mesh& mesh = *ON_Mesh::Cast(object);
    std::vector<ON_Color> found;
    for (int v = 0; v < mesh.m_V.Count(); ++v)
      if (std::abs(mesh.m_V[v].x - edges[i].first) < 1e-3) found.push_back(mesh.m_C[v]);
    EXPECT_EQ(found.size(), 2u);
    return found.size() == 2 && found[0] == found[1] ? found[0] : ON_Color(128, 128, 128, 255);
  }
  std::vector<ON_Color> Colours() {
    return {EdgeColour(0), EdgeColour(1), EdgeColour(2), EdgeColour(3)};
  }

  std::vector<std::pair<double, double>> edges;
  ON_UUID strip;
};

TEST_F(PaintingTest, TheRegionFollowsTheDragAndGivesBackWhatItLeaves) {
  // 7 matches no extruder, so finding it unchanged proves that the lookup leaves its output alone
  // when it has no answer.
  int extruder = 7;
  const auto [x, y] = OnPanel(0);
  viewer->GetExtruderIdFromLocation(x, y, extruder);  // white: no material
  EXPECT_EQ(extruder, 7);
  viewer->BeginCreaseSelect(x, y, 1);
  EXPECT_EQ(Colours(), (std::vector<ON_Color>{kBlue, kBlue, kWhiteVertex, kWhiteVertex}));
  EXPECT_EQ(graphics->CallsOf("ModifyGraphicsObjectColor").back().ids,
            (std::vector<ON_UUID>{strip}));
  viewer->ExpandCreaseSelect(0, 0, 100, 1);  // 6.99 degrees: across the 5 degree bend
  EXPECT_EQ(Colours(), (std::vector<ON_Color>{kBlue, kBlue, kBlue, kWhiteVertex}));
  // At this drag the angle is held at 90 degrees, well over the 20 degree bend, so the region
  // reaches the last panel.
  viewer->ExpandCreaseSelect(0, 0, 2000, 1);
  EXPECT_EQ(Colours(), (std::vector<ON_Color>{kBlue, kBlue, kBlue, kBlue}));
  // Narrowed again: the vertices that left are white as before the stroke,
  // not the other extruder's red.
  viewer->ExpandCreaseSelect(0, 0, 0, 1);
  EXPECT_EQ(Colours(), (std::vector<ON_Color>{kBlue, kBlue, kWhiteVertex, kWhiteVertex}));
  // Finalizing applies its own drag rather than keeping the last region: 100 brings edge 2 back to
  // blue after the narrowing to 0.
  viewer->FinalizeCreaseSelect(0, 0, 100, 1);
  EXPECT_EQ(Colours(), (std::vector<ON_Color>{kBlue, kBlue, kBlue, kWhiteVertex}));

  viewer->GetExtruderIdFromLocation(x, y, extruder);
  EXPECT_EQ(extruder, 1);
  viewer->GetExtruderIdFromLocation(2, 2, extruder);  // nothing there
  EXPECT_EQ(extruder, 1);
}

TEST_F(PaintingTest, APressThatPaintsNothingEndsTheStroke) {
  const auto [x, y] = OnPanel(0);
  viewer->BeginCreaseSelect(x, y, 0);
  EXPECT_EQ(Colours(), (std::vector<ON_Color>{kRed, kRed, kWhiteVertex, kWhiteVertex}));
  const std::vector<ON_Color> before = Colours();
  // A press off the strip, one with an extruder that has no record and one with a negative index.
  // If the earlier stroke were still alive, the drag of 2000 with the valid extruder 0 would turn
  // the whole strip red.
  for (const auto& [px, py, extruder] :
       std::vector<std::tuple<int, int, int>>{{2, 2, 0}, {x, y, 2}, {x, y, -1}}) {
    viewer->BeginCreaseSelect(px, py, extruder);
    viewer->ExpandCreaseSelect(0, 0, 2000, 0);
    viewer->FinalizeCreaseSelect(0, 0, 2000, 0);
    EXPECT_EQ(Colours(), before);
  }
}

TEST_F(PaintingTest, ADragWithAnExtruderWithoutMaterialPaintsNothing) {
  const auto [x, y] = OnPanel(0);
  viewer->BeginCreaseSelect(x, y, 1);
  // Taken after a valid press, so panel 0 is already blue and must stay so. Extruder 5 lies past
  // the two records and -1 before them, and a drag of 2000 would otherwise cover the strip.
  const std::vector<ON_Color> before = Colours();
  viewer->ExpandCreaseSelect(0, 0, 2000, 5);
  viewer->FinalizeCreaseSelect(0, 0, 2000, -1);
  EXPECT_EQ(Colours(), before);
}

}  // namespace
}  // namespace viewer_test
