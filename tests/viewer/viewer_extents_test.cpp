// Measuring the parts where the view shows them, the bounds test against the
// volume, and writing and exporting with the view transforms baked in and
// taken off again.
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

class ExtentsTest : public ViewerTest {
 protected:
  // The manager must exist before AppInit runs on it, so the base set-up comes first; the bounds
  // tests below need the volume that AppInit passes.
  void SetUp() override {
    ViewerTest::SetUp();
    InitAsApplication();
  }
  // Moves a part where the view shows it (and tells the model).
  void Move(const ON_UUID& layer, double dx, double dy, double dz) {
    // The move goes straight to the framework rather than through a method of the viewer. A failed
    // ASSERT here only leaves this helper, so the test goes on with the part unmoved.
    ASSERT_EQ(Peer::Graphics(*viewer).TranslateGraphicsObject({FirstObject(layer)}, dx, dy, dz), 0);
  }
  ON_BoundingBox ModelBox(const ON_UUID& layer) {
    ON_BoundingBox box;
    // This is the box of the stored geometry without the view transform, unlike ShownBox, which
    // applies it. Comparing the two shows whether a transform was left in the model.
    model->GetBoundingBox(layer, box, false);
    return box;
  }
};

// The part is 20 high and starts on the bed, so the shift down is also the height of its lowest
// point.
struct FloorCase {
  double lowest;
  bool out;
  double zExtent;  // of all parts
};

class FloorTest : public ExtentsTest, public testing::WithParamInterface<FloorCase> {};

// A part that sinks by less than a thousandth still stands on the bed.
TEST_P(FloorTest, APartJustBelowTheBedCountsAsOnIt) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  Move(part, 0, 0, GetParam().lowest);
  EXPECT_EQ(viewer->isModelsOutofPlatformBoundingBox(), GetParam().out);
  const std::vector<double> extents = viewer->GetExtentsOfAllParts();
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_NEAR(extents[2], GetParam().zExtent, 1e-9);
}

// At -0.0005 the bottom counts as 0 and the top is at 19.9995, which gives the extent 19.9995. At
// -0.002 the real bottom is used: 19.998 + 0.002 = 20, and the part is out.
INSTANTIATE_TEST_SUITE_P(Cases, FloorTest,
                         testing::Values(FloorCase{0, false, 20},
                                         FloorCase{-0.0005, false, 19.9995},
                                         FloorCase{-0.002, true, 20}));

TEST_F(ExtentsTest, APartBeyondTheVolumeIsOut) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  // The right side goes from 10 to 80, past the volume's edge at 76.2.
  Move(part, 70, 0, 0);
  EXPECT_TRUE(viewer->isModelsOutofPlatformBoundingBox());
}

// The moved part starts at 20 to 40 in X, -10 to 10 in Y and 0 to 20 in Z. The first part stays
// inside throughout, so each expected entry carries the index 1, counted from 0 in loading order.
struct OutsideCase {
  std::string description;
  ON_3dVector move;  // of the second of two 20 mm parts at -30 and 30
  std::vector<QRNPartOutsidePlatform> outside;
};

class OutsideTest : public ExtentsTest, public testing::WithParamInterface<OutsideCase> {};

// The parts the bounds test finds outside, each with the sides it crosses;
// the list is empty exactly when the bounds test passes.
TEST_P(OutsideTest, NamesThePartAndTheSidesItCrosses) {
  AddPart(Box(-40, -10, 0, -20, 10, 20));
  const ON_UUID second = AddPart(Box(20, -10, 0, 40, 10, 20));
  Move(second, GetParam().move.x, GetParam().move.y, GetParam().move.z);
  EXPECT_EQ(viewer->GetPartsOutsidePlatform(), GetParam().outside);
  EXPECT_EQ(viewer->isModelsOutofPlatformBoundingBox(), !GetParam().outside.empty());
}

// The edges are at 76.2 either way in X and Y, and the top is at 152.4. A move of 36.19 puts the
// right side at 76.19, still inside, while 36.3 puts it at 76.3. The front is towards negative Y.
// A part that crosses two sides gives one entry with both flags joined, not two entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideTest,
    testing::Values(OutsideCase{"inside", {0, 0, 0}, {}},
                    OutsideCase{"against the right edge", {36.19, 0, 0}, {}},
                    OutsideCase{"past the right edge", {36.3, 0, 0}, {{1, QRNPlatformSideRight}}},
                    OutsideCase{"past the left edge", {-96.3, 0, 0}, {{1, QRNPlatformSideLeft}}},
                    OutsideCase{"past the front edge", {0, -70, 0}, {{1, QRNPlatformSideFront}}},
                    OutsideCase{"past the back edge", {0, 70, 0}, {{1, QRNPlatformSideBack}}},
                    OutsideCase{"a hair below the bed", {0, 0, -0.0005}, {}},
                    OutsideCase{"sunk into the bed", {0, 0, -0.5}, {{1, QRNPlatformSideBottom}}},
                    OutsideCase{"above the top", {0, 0, 140}, {{1, QRNPlatformSideTop}}},
                    OutsideCase{"past the back right corner",
                                {40, 70, 0},
                                {{1, QRNPlatformSideRight | QRNPlatformSideBack}}}),
    [](const auto& info) { return CaseName(info.param.description); });

TEST_F(ExtentsTest, WithoutPartsTheExtentsAreTheEmptyBoxs) {
  // A default ON_BoundingBox runs from 1 to -1 in X and is 0 in Y and Z, so its size is -2, 0, 0.
  // Callers must expect a negative width when there are no parts.
  EXPECT_EQ(viewer->GetExtentsOfAllParts(), (std::vector<double>{-2, 0, 0}));
  EXPECT_FALSE(viewer->isModelsOutofPlatformBoundingBox());
}

TEST_F(ExtentsTest, AllPartsAreMeasuredTogether) {
  AddPart(Box(-50, -10, 0, -30, 10, 20));
  AddPart(Box(30, 0, 0, 40, 25, 5));
  // The joint box spans -50 to 40, -10 to 25 and 0 to 20.
  EXPECT_EQ(viewer->GetExtentsOfAllParts(), (std::vector<double>{90, 35, 20}));
}

struct DisplayCase {
  std::string description;
  std::vector<ON_BoundingBox> selected;
  std::vector<double> reported;
};

class DisplayExtentsTest : public ExtentsTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayExtentsTest, ReportsTheSelectedPartWithTheLargestExtent) {
  std::vector<ON_UUID> layers;
  for (const ON_BoundingBox& box : GetParam().selected) layers.push_back(AddPart(box));
  // Parts are selected in loading order, which the tie case depends on.
  for (std::size_t i = 0; i < layers.size(); ++i) viewer->SelectObjectWithLoadIndex(int(i));
  // The -1 values show whether the call wrote anything; with nothing selected they must survive.
  double x = -1, y = -1, z = -1;
  testing::internal::CaptureStdout();
  viewer->GetDisplayExtents(x, y, z);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ((std::vector<double>{x, y, z}), GetParam().reported);
}

// Parts compare by their single longest side, not by height or volume: 10 by 50 by 5 wins over 40
// by 10 by 30 because 50 is more than 40. In the tie both longest sides are 40, and the later part
// does not replace the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayExtentsTest,
    testing::Values(DisplayCase{"nothing selected", {}, {-1, -1, -1}},
                    DisplayCase{"a tall part after a wide one",
                                {Box(0, 0, 0, 10, 50, 5), Box(20, 0, 0, 60, 10, 30)},
                                {10, 50, 5}},
                    DisplayCase{"a tie goes to the first selected",
                                {Box(0, 0, 0, 40, 10, 5), Box(50, 0, 0, 60, 40, 5)},
                                {40, 10, 5}}),
    [](const auto& info) { return CaseName(info.param.description); });

TEST_F(ExtentsTest, SelectionAndVolumeMeasures) {
  AddPart(Box(-50, -10, 0, -30, 10, 20));
  AddPart(Box(30, 0, 0, 40, 25, 5));
  double w = -1, d = -1, pw = -1, pd = -1, cx = -1, cy = -1;
  viewer->GetSelectedTranslationParams(w, d, pw, pd, cx, cy);
  // Without a selection only the two volume measures are written; width, depth and centre keep
  // what the caller put in.
  EXPECT_EQ((std::vector<double>{w, d, pw, pd, cx, cy}),
            (std::vector<double>{-1, -1, kVolume, kVolume, -1, -1}));
  viewer->SelectAllObjects();
  viewer->GetSelectedTranslationParams(w, d, pw, pd, cx, cy);
  // The joint box is -50 to 40 by -10 to 25, so its centre is (-50 + 40) / 2 = -5 and (-10 + 25) /
  // 2 = 7.5.
  EXPECT_EQ((std::vector<double>{w, d, cx, cy}), (std::vector<double>{90, 35, -5, 7.5}));
}

// Writing and exporting see the parts where the view shows them; the model
// geometry is as before afterwards, whatever the framework answered.
TEST_F(ExtentsTest, ExportBakesTheViewTransformsInAndTakesThemOff) {
  const ON_UUID a = AddPart(Box(-10, -10, 0, 10, 10, 20));
  // Both parts have the same model coordinates; only the view transform of the second sets them
  // apart.
  const ON_UUID b = AddPart(Box(-10, -10, 0, 10, 10, 20));
  Move(b, 30, 0, 0);
  // The reference boxes are taken after the move, so any difference later comes from the writing
  // calls.
  const ON_BoundingBox beforeA = ModelBox(a), before = ModelBox(b);
  std::vector<QRNModelViewerMaterialData> extruders{{"Left", "ABS", 255, 0, 0, 255, 1},
                                                    {"Right", "PLA", 0, 0, 255, 255, 0}};
  viewer->AssignMaterialData(extruders, 0);
  // With one part on each extruder the export has two files to write, which is the 2 expected
  // below.
  model->AssignMaterialData(a, QRNFDMMaterialData("Right", "PLA", 0, 0, 255, 255, 0));

  const ON_wString out(folder.string());
  EXPECT_EQ(viewer->ExportSTLFiles(out, ON_wString("plate")), 2);
  EXPECT_TRUE(std::filesystem::exists(folder / "plate_Left.stl"));
  EXPECT_TRUE(std::filesystem::exists(folder / "plate_Right.stl"));
  EXPECT_EQ(viewer->WriteToFile(ON_wString((folder / "plate.ply").string())), 0);

  // Neither folder of this path has been created, so the export has nowhere to write.
  const ON_wString unwritable((folder / "missing" / "deeper").string());
  EXPECT_EQ(viewer->ExportSTLFiles(unwritable, ON_wString("plate")), -1);

  // The third way out is an exception. It has to reach the caller, and the transforms still have
  // to come off the model on the way.
  model->fail = [](const std::string& operation) {
    if (operation == "ExportSTLFiles") throw std::runtime_error("disk gone");
  };
  EXPECT_THROW(viewer->ExportSTLFiles(out, ON_wString("plate")), std::runtime_error);
  // The hook would also make the last export throw, so it is cleared first.
  model->fail = nullptr;

  EXPECT_EQ(ModelBox(a).m_min, beforeA.m_min);
  EXPECT_EQ(ModelBox(b).m_min, before.m_min);
  EXPECT_EQ(ModelBox(b).m_max, before.m_max);
  // The view keeps its own transform: -10 + 30 = 20.
  EXPECT_NEAR(ShownBox(b).m_min.x, 20, 1e-9);
  // The next export still bakes the move in exactly once.
  EXPECT_EQ(viewer->ExportSTLFiles(out, ON_wString("again")), 2);
  EXPECT_EQ(ModelBox(b).m_min, before.m_min);
}

}  // namespace
}  // namespace viewer_test
