// The framework's questions answered from the models, the drag callback, and
// view transforms between the framework and the model.
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

void ExpectBox(const ON_BoundingBox& box, const ON_BoundingBox& expected) {
  EXPECT_EQ(box.m_min, expected.m_min);
  EXPECT_EQ(box.m_max, expected.m_max);
}

// The bed's box under a matrix kept column by column: its translation sits
// in elements 12 to 14.
TEST_F(ViewerTest, PlatformBoxFollowsTheMatrixInColumnOrder) {
  ExpectBox(viewer->GetPlatformBoundingBox(Mat4<double>{}), ON_BoundingBox());  // no bed yet
  LoadBox(Peer::PlatformModel(*viewer), Box(-50, -50, -2, 50, 50, 0));
  LoadBox(Peer::PlatformModel(*viewer), Box(60, 0, 0, 70, 5, 1));
  Mat4<double> shift;
  shift(0, 3) = 10;
  shift(2, 3) = -1;
  ASSERT_EQ(shift.m[12], 10);
  ExpectBox(viewer->GetPlatformBoundingBox(shift), Box(-40, -50, -3, 80, 50, 0));
}

TEST_F(ViewerTest, TightBoxOfAWholeModelIsItsBox) {
  InitAsApplication();
  AddPart(Box(0, 0, 0, 10, 20, 30));
  AddPart(Box(-5, 0, 0, 1, 2, 3));
  LoadBox(Peer::ThumbnailModel(*viewer), Box(1, 2, 3, 4, 5, 6));
  ON_BoundingBox box, tight;
  EXPECT_EQ(viewer->GetBoundingBox(box), 0);
  EXPECT_EQ(viewer->GetTightBoundingBox(tight), 0);
  ExpectBox(tight, box);
  ExpectBox(box, Box(-5, 0, 0, 10, 20, 30));
  EXPECT_EQ(viewer->GetThumbnailBoundingBox(box), 0);
  EXPECT_EQ(viewer->GetThumbnailTightBoundingBox(tight), 0);
  ExpectBox(tight, box);
  ExpectBox(box, Box(1, 2, 3, 4, 5, 6));
}

TEST_F(ViewerTest, BedAndAxisBoxesAreAskedWithoutTheCallersFlag) {
  LoadBox(Peer::PlatformModel(*viewer), Box(-50, -50, -2, 50, 50, 0));
  ScriptedModel& bed = *sideModels[1];  // thumbnail, platform, axes: made in that order
  std::vector<ON_UUID> layers, objects;
  bed.GetAllLayerUUIDs(layers);
  bed.GetGeometryUUIDsOfLayer(layers[0], objects);
  ON_BoundingBox box;
  EXPECT_EQ(viewer->GetPlatformTightBoundingBox(objects[0], box, true), 0);
  ASSERT_EQ(bed.CallsOf("GetTightBoundingBox").size(), 1u);
  EXPECT_EQ(bed.CallsOf("GetTightBoundingBox")[0].values, std::vector<double>{0});
  ExpectBox(box, Box(-50, -50, -2, 50, 50, 0));

  std::vector<ON_UUID> ids;
  EXPECT_EQ(viewer->GetPlatformObjectsForLayer(layers[0], ids), 0);
  EXPECT_EQ(ids, objects);
  const ON_Mesh* mesh = nullptr;
  EXPECT_EQ(viewer->GetPlatformGeometryObject(objects[0], mesh), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(viewer->GetAxisObjectsForLayer(layers[0], ids), 1);  // not an axis layer
}

TEST_F(ViewerTest, TheFirstDragTakesTheReferencePoint) {
  InitAsApplication();
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  Peer::DraggedObjects(*viewer) = {FirstObject(part)};
  viewer->Transformed3DCoordinateFromScreenCoordinate(7, 8, 20, 30, 0.5);
  viewer->Transformed3DCoordinateFromScreenCoordinate(-1, 99, 25, 30, 9.0);
  const std::vector<Call> moves = graphics->CallsOf("TranslateGraphicsObject");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].values, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(moves[1].values, (std::vector<double>{5, 0, 0}));
  EXPECT_EQ(moves[1].ids, std::vector<ON_UUID>{FirstObject(part)});
}

// The model takes the view transforms the framework hands over, so picking
// and measuring find a part where it is shown.
TEST_F(ViewerTest, TheModelFollowsMovesUndoAndRedo) {
  InitAsApplication();
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  const ON_UUID object = FirstObject(part);
  const auto [x, y] = PixelAt(ON_3dPoint(40, -10, 10));
  ASSERT_NE(viewer->SelectObjectAtPointerPosition(x, y), 0);  // nothing there yet

  const auto shownAt = [&] {
    ON_Xform shown, held;
    EXPECT_EQ(Peer::Graphics(*viewer).GetXFormForUUID(object, shown), 0);
    EXPECT_EQ(model->GetGraphicsTransformation(object, held), 0);
    return std::pair{shown, held};
  };
  viewer->SelectObjectWithLoadIndex(0);
  viewer->StartRecordingTransforms();
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(40, 0, 0, false);
  viewer->EndTranslateSelectedObjects(false);
  viewer->CommitRecordedTransforms();
  auto [shown, held] = shownAt();
  EXPECT_EQ(held, shown);
  EXPECT_EQ(held.m_xform[0][3], 40);
  EXPECT_EQ(viewer->SelectObjectAtPointerPosition(x, y), 0);

  ASSERT_EQ(viewer->Undo(), 0);
  std::tie(shown, held) = shownAt();
  EXPECT_TRUE(held.IsIdentity());
  EXPECT_EQ(held, shown);
  EXPECT_EQ(viewer->SelectObjectAtPointerPosition(x, y), -1);
  ASSERT_EQ(viewer->Redo(), 0);
  EXPECT_EQ(shownAt().second.m_xform[0][3], 40);

  // A matrix from the framework, column by column.
  Mat4<double> matrix;
  matrix(1, 3) = -7;
  EXPECT_EQ(viewer->SetGraphicsTransformation(object, matrix), 0);
  EXPECT_EQ(shownAt().second.m_xform[1][3], -7);
}

struct PushCase {
  const char* name;
  std::vector<int> parts;  // of the two parts, by position; 2 names an unknown id
  bool refuseSecond;       // the model refuses the second part's transform
  int pushed;
  int popped;
};

class PushPopTest : public ViewerTest, public testing::WithParamInterface<PushCase> {};

// A push bakes each part's view transform into its geometry and a pop takes
// exactly those back off: afterwards every part's geometry is as it was.
TEST_P(PushPopTest, PopTakesBackExactlyWhatWasPushed) {
  const PushCase& c = GetParam();
  InitAsApplication();
  const ON_UUID a = AddPart(Box(-30, -10, 0, -10, 10, 20));
  const ON_UUID b = AddPart(Box(10, -10, 0, 30, 10, 20));
  viewer->SelectAllObjects();
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(5, 3, 0, false);
  viewer->EndTranslateSelectedObjects(false);
  const ON_UUID objects[] = {FirstObject(a), FirstObject(b), ON_CreateId()};
  if (c.refuseSecond) model->refuseTransformOf = objects[1];
  std::vector<ON_UUID> ids;
  for (int part : c.parts) ids.push_back(objects[part]);

  const auto geometry = [&](int part) {
    ON_BoundingBox box;
    model->GetBoundingBox(objects[part], box, false);
    return box;
  };
  const ON_BoundingBox before[] = {geometry(0), geometry(1)};
  EXPECT_EQ(viewer->PushGraphicsXFormsOnModel(ids), c.pushed) << c.name;
  if (c.pushed == 1 && !c.parts.empty()) {
    EXPECT_EQ(geometry(0).m_min, before[0].m_min + ON_3dVector(5, 3, 0)) << c.name;
  }
  EXPECT_EQ(viewer->PopGraphicsXFormsOnModel(ids), c.popped) << c.name;
  for (int part : {0, 1}) {
    EXPECT_EQ(geometry(part).m_min, before[part].m_min) << c.name << part;
    EXPECT_EQ(geometry(part).m_max, before[part].m_max) << c.name << part;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PushPopTest,
    testing::Values(PushCase{"empty list", {}, false, 1, 1},
                    PushCase{"both parts", {0, 1}, false, 1, 1},
                    PushCase{"unknown ids only", {2}, false, 0, 0},
                    PushCase{"an unknown id beside a part", {2, 0}, false, 1, 1},
                    // The second part's push failed: the answer says so, although
                    // the first part's came last, and the pop leaves it alone.
                    PushCase{"a refused transform", {1, 0}, true, 0, 1}),
    [](const testing::TestParamInfo<PushCase>& info) { return CaseName(info.param.name); });

TEST_F(ViewerTest, APopWithoutAPushChangesNothing) {
  InitAsApplication();
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  viewer->SelectAllObjects();
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(5, 0, 0, false);
  viewer->EndTranslateSelectedObjects(false);
  std::vector<ON_UUID> ids{FirstObject(part)};
  EXPECT_EQ(viewer->PopGraphicsXFormsOnModel(ids), 0);
  EXPECT_TRUE(model->CallsOf("Transform").empty());
}

TEST_F(ViewerTest, ViewTransformsAreCopiedForEveryPart) {
  InitAsApplication();
  const ON_UUID a = AddPart(Box(-30, -10, 0, -10, 10, 20));
  const ON_UUID b = AddPart(Box(10, -10, 0, 30, 10, 20));
  EXPECT_EQ(viewer->NotifyChangeOfTransformationsToAllObjects(), 0);
  const std::vector<Call> copies = graphics->CallsOf("SetCopyTransformationsToGeometryObjects");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].ids, std::vector<ON_UUID>{FirstObject(a)});
  EXPECT_EQ(copies[1].ids, std::vector<ON_UUID>{FirstObject(b)});
  EXPECT_EQ(copies[1].values, std::vector<double>{1});
}

}  // namespace
}  // namespace viewer_test
