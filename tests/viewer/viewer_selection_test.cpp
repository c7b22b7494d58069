// Pointing at parts, hovering, the selection and its boxes, deleting parts
// by selection and by load index, counts and transform resets.
#include "tests/viewer/viewer_fixture.h"

#include <algorithm>

namespace viewer_test {
namespace {

// Asks the peer on each call and keeps no reference, so a check made after SetUp() has run again
// reads the viewer that `viewer` points to by then.
class SelectionTest : public ThreePartTest {
 protected:
  std::vector<ON_UUID>& Selection() { return Peer::SelectedLayers(*viewer); }
};

TEST_F(SelectionTest, SelectingAPartTwiceKeepsOneEntryAndOneBox) {
  const auto [x, y] = PixelOnPart(1);
  // The answer here is the load index of the part hit, 1, and not a status;
  // SelectObjectWithLoadIndex() answers 0 for success.
  EXPECT_EQ(viewer->SelectObjectAtPointerPosition(x, y), 1);
  EXPECT_EQ(viewer->SelectObjectAtPointerPosition(x, y), 1);
  EXPECT_EQ(Selection(), std::vector<ON_UUID>{parts[1]});
  const std::vector<Call> boxes = graphics->CallsOf("CreateSelectionBoxForLayers");
  ASSERT_EQ(boxes.size(), 1u);
  // Edges in the highlight colour, footprint (0, 0.8, 0.8, 1), flat shader and material.
  const vec4 h = Peer::HighlightColor(*viewer);
  // 0.8f and not 0.8: the doubles are compared exactly, and the float nearest to 0.8 widens to
  // about 0.80000001.
  const std::vector<double> expected{h.x, h.y, h.z, h.w, 0, 0.8f, 0.8f, 1, 1, 1};
  EXPECT_EQ(boxes[0].values, expected);
  EXPECT_NEAR(Peer::PickedPoint(*viewer).y, -10, 1e-6);  // the front face was hit
}

TEST_F(SelectionTest, AClickOnEmptySpaceClearsTheSelection) {
  viewer->SelectObjectWithLoadIndex(0);
  viewer->SelectObjectWithLoadIndex(2);
  EXPECT_EQ(viewer->SelectObjectAtPointerPosition(1, 1), -1);
  EXPECT_TRUE(Selection().empty());
  // One call must carry both parts, in the order they were selected; back() takes the last call,
  // the one the miss caused.
  EXPECT_EQ(graphics->CallsOf("DeleteSelectionBoxForLayers").back().ids,
            (std::vector<ON_UUID>{parts[0], parts[2]}));
  EXPECT_EQ(Peer::PickedPoint(*viewer), (Vec3<double>{0, 0, 0}));
}

TEST_F(SelectionTest, SelectAndDeselectByLoadIndex) {
  struct Step {
    bool select;
    int index;
    int answer;
    std::vector<int> selection;  // load indexes afterwards, in selection order
  };
  // The steps share one viewer, so each row starts from the selection the row before it left: {2},
  // then {2, 0}, which holds until the last row takes 2 out and leaves {0}. An index out of range
  // answers 1 and changes nothing, while selecting a selected part or deselecting an unselected
  // one still answers 0.
  const Step steps[] = {
      {true, 2, 0, {2}},     {true, 0, 0, {2, 0}},  {true, 2, 0, {2, 0}},  // already selected
      {true, 3, 1, {2, 0}},  {true, -1, 1, {2, 0}}, {false, 5, 1, {2, 0}},
      {false, 1, 0, {2, 0}},  // not selected
      {false, 2, 0, {0}},
  };
  for (const Step& s : steps) {
    const int answer = s.select ? viewer->SelectObjectWithLoadIndex(s.index)
                                : viewer->DeselectObjectWithLoadIndex(s.index);
    EXPECT_EQ(answer, s.answer) << s.select << s.index;
    std::vector<ON_UUID> expected;
    for (int i : s.selection) expected.push_back(parts[i]);
    EXPECT_EQ(Selection(), expected) << s.select << s.index;
  }
  // Part 0 is still selected from the last step and must not be entered a second time.
  EXPECT_EQ(viewer->SelectAllObjects(), 0);
  EXPECT_EQ(Selection(), parts);
  EXPECT_EQ(viewer->DeselectAllObjects(), 0);
  EXPECT_TRUE(Selection().empty());
}

TEST_F(SelectionTest, DeletingByLoadIndex) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    std::vector<int> indexes;
    int answer;
    std::vector<int> remaining;
  };
  // Indexes count in the list as it was before the call. In the first case index 2 still means the
  // third part once part 0 is gone; if the indexes moved up, 2 would be out of range and the
  // answer 1.
  const Case cases[] = {
      {"A and C", {2}, {0, 2}, 0, {1}},
      // An index out of range ends the list there, and the answer says so.
      {"stops at 7", {}, {1, 7, 0}, 1, {0, 2}},
      {"stops at -1", {0}, {-1, 0}, 1, {0, 1, 2}},
      {"nothing", {1}, {}, 0, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case three fresh parts, since the case before deleted some. The framework's own
    // TearDown() then pairs with the last SetUp().
    TearDown();
    SetUp();
    for (int i : c.selected) viewer->SelectObjectWithLoadIndex(i);
    EXPECT_EQ(viewer->DeleteObjectsWithIndexes(c.indexes), c.answer);
    std::vector<ON_UUID> expected;
    for (int i : c.remaining) expected.push_back(parts[i]);
    EXPECT_EQ(Layers(), expected);
    EXPECT_EQ(Peer::RecentLayers(*viewer), expected);  // none counts as newly loaded
    // Checks that no deleted part stays selected: the first case selects part 2 and then deletes
    // it. That a surviving part keeps its selection is not checked here.
    for (const ON_UUID& layer : Selection())
      EXPECT_NE(std::find(expected.begin(), expected.end(), layer), expected.end());
  }
}

TEST_F(SelectionTest, DeletingTheSelectionReportsItsLoadIndexes) {
  // With a fourth part, deleting 1 moves the part at 3 down to 2, so the expected 3 shows that the
  // reported indexes are those from before the deletion.
  parts.push_back(AddPart(Box(-10, 30, 0, 10, 50, 20)));
  viewer->SelectObjectWithLoadIndex(1);
  viewer->SelectObjectWithLoadIndex(3);
  std::vector<int> deleted{9};  // appended to, not cleared
  EXPECT_EQ(viewer->DeleteCurrentlySelectedObjects(deleted), 0);
  EXPECT_EQ(deleted, (std::vector<int>{9, 1, 3}));
  EXPECT_EQ(Layers(), (std::vector<ON_UUID>{parts[0], parts[2]}));
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(graphics->CallsOf("DestroyGraphicsLayerObject").size(), 2u);
}

// The extruder number is a zero-based position in the materials list: 1 finds "Right", the second
// entry pushed, although "Left" has 1 as its last argument.
TEST_F(SelectionTest, HoverColourComesFromTheExtruderOrTheHighlight) {
  auto& materials = Peer::Materials(*viewer);
  materials.push_back(
      std::make_unique<QRNModelViewerMaterialData>("Left", "ABS", 255, 0, 0, 255, 1));
  materials.push_back(
      std::make_unique<QRNModelViewerMaterialData>("Right", "PLA", 0, 51, 102, 204, 0));
  const vec4 h = Peer::HighlightColor(*viewer);
  struct Case {
    int extruder;
    std::vector<double> colour;
  };
  // Channels are divided by 255, so 51, 102, 204 become 0.2, 0.4, 0.8. With two materials, 2 is
  // the first position past the end and takes the highlight colour, as 5 and -1 do.
  const Case cases[] = {
      {1, {0, 51 / 255.0, 102 / 255.0, 204 / 255.0}},
      {5, {h.x, h.y, h.z, h.w}},
      {-1, {h.x, h.y, h.z, h.w}},
      {2, {h.x, h.y, h.z, h.w}},
  };
  const auto [x, y] = PixelOnPart(2);
  for (const Case& c : cases) {
    graphics->calls.clear();
    // The answer is a status, 0 for a hit, though the part has load index 2. From the second round
    // on the pointer is already over this part, and it must still be coloured again, once per
    // call.
    EXPECT_EQ(viewer->HoverOverObjectAtPointerPosition(x, y, c.extruder), 0);
    const std::vector<Call> coloured = graphics->CallsOf("SelectObjectWithColor");
    ASSERT_EQ(coloured.size(), 1u);
    EXPECT_EQ(coloured[0].ids, std::vector<ON_UUID>{FirstObject(parts[2])});
    EXPECT_EQ(coloured[0].values, c.colour) << c.extruder;
  }
  // Off every part: the highlight ends, and the answer is the miss.
  graphics->calls.clear();
  EXPECT_NE(viewer->HoverOverObjectAtPointerPosition(1, 1, 0), 0);
  ASSERT_EQ(graphics->CountOf("ModifyGraphicsObjectColor"), 1);
  EXPECT_EQ(graphics->CallsOf("ModifyGraphicsObjectColor")[0].ids,
            std::vector<ON_UUID>{FirstObject(parts[2])});
  EXPECT_EQ(graphics->CountOf("SelectObjectWithColor"), 0);
}

TEST_F(SelectionTest, CountsPerPartAndZeroForAnythingButAMesh) {
  model->nonMeshId = FirstObject(parts[1]);
  // The 7s must be gone afterwards: the counts replace what the vectors held, unlike the list of
  // deleted indexes, which is appended to.
  std::vector<unsigned int> vertices{7}, faces{7};
  viewer->GetPointAndFaceCounts(vertices, faces);
  // A box has 8 corners and 6 sides of two triangles each, so 12 faces. The part that is no mesh
  // keeps its place with 0, so positions still match load indexes.
  EXPECT_EQ(vertices, (std::vector<unsigned int>{8, 0, 8}));
  EXPECT_EQ(faces, (std::vector<unsigned int>{12, 0, 12}));
}

TEST_F(SelectionTest, ResetsSkipIndexesOutOfRange) {
  viewer->SelectAllObjects();
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(3, 4, 0, false);
  viewer->EndTranslateSelectedObjects(false);

  // 5 comes before 1 on purpose: a bad index is passed over and the answer stays 0, where
  // DeleteObjectsWithIndexes() would stop at it and answer 1.
  EXPECT_EQ(viewer->ResetTransformsOfObjects({5, 1, -1, 99}), 0);
  EXPECT_EQ(Translation(parts[0]), ON_3dVector(3, 4, 0));
  EXPECT_EQ(Translation(parts[1]), ON_3dVector(0, 0, 0));
  EXPECT_EQ(Selection(), parts);  // a reset by index leaves the selection

  EXPECT_EQ(viewer->ResetTransformsOfAllObjects(), 0);
  // Resetting everything also empties the selection, which the reset by index above left alone.
  EXPECT_TRUE(Selection().empty());
  for (const ON_UUID& part : parts) EXPECT_EQ(Translation(part), ON_3dVector(0, 0, 0));
}

}  // namespace
}  // namespace viewer_test
