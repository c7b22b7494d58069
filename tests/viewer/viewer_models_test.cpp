// Loading and unloading the four models as the application does, and the
// extruder materials.
#include "tests/viewer/viewer_fixture.h"

#include "platform/QRNONUtilities/ModelLoadError.h"

namespace viewer_test {
namespace {

// Shared by the model and material tests. Each test checks both halves of a load, the model in
// memory and its layers in the graphics viewer, which are loaded and unloaded by separate calls.
class ModelsTest : public QuietViewerTest {
 protected:
  // Asks one model manager directly, so the thumbnail, the bed and the axes can be examined apart
  // from the main model. The list starts fresh on every call, so an empty result means that this
  // manager has no layers.
  std::vector<ON_UUID> LayersOf(QRNOpenNURBSModelManager& m) {
    std::vector<ON_UUID> layers;
    m.GetAllLayerUUIDs(layers);
    return layers;
  }
};

TEST_F(ModelsTest, TheShippedBedLoadsAndSpansTheVolume) {
  const ON_wString bed(NIMRA_RESOURCE_DIR "/korvoplatform.3dm");
  // Loading into memory comes first, because the graphics step shows what memory holds. A failure
  // stops the test here, since the box checks below would mean nothing without a bed.
  ASSERT_EQ(viewer->LoadPlatformInMemory(bed), 0);
  EXPECT_EQ(viewer->LoadPlatformInGraphicsViewer(), 0);
  ON_BoundingBox box;
  ASSERT_EQ(Peer::PlatformModel(*viewer).GetBoundingBox(box, false), 0);
  EXPECT_NEAR(box.m_min.x, -76.2, 1e-4);
  EXPECT_NEAR(box.m_max.y, 76.2, 1e-4);
  EXPECT_NEAR(box.m_max.z, 0, 1e-6);  // its top is the bed
  // Unloading runs in the reverse order of loading: the graphics layers go first, then the model
  // in memory.
  EXPECT_EQ(viewer->UnLoadPlatformFromGraphicsViewer(), 0);
  EXPECT_EQ(viewer->UnLoadPlatformFromMemory(), 0);
  EXPECT_TRUE(LayersOf(Peer::PlatformModel(*viewer)).empty());
  EXPECT_EQ(viewer->UnLoadPlatformFromMemory(), 0);  // again: nothing to do
}

TEST_F(ModelsTest, LoadStatusesPassThrough) {
  const ON_wString missing((folder / "missing.stl").string());
  EXPECT_EQ(viewer->LoadModelInMemory(missing, 1.0, true, 1), kModelLoadFileNotFound);
  EXPECT_EQ(viewer->LoadThumbnailModelInMemory(missing, 1.0), kModelLoadFileNotFound);
  EXPECT_EQ(viewer->LoadPlatformInMemory(missing), kModelLoadFileNotFound);
  EXPECT_TRUE(Layers().empty());

  // Makes the scripted model throw in place of loading, to show that an exception from the model
  // does not escape the viewer but comes back as the plain status 1.
  model->fail = [](const std::string& operation) {
    if (operation == "LoadModel") throw std::runtime_error("out of memory");
  };
  EXPECT_EQ(viewer->LoadModelInMemory(BoxFile(Box(0, 0, 0, 1, 1, 1)), 1.0, true, 1), 1);
  // Clears the hook so that nothing after this point throws from LoadModel.
  model->fail = nullptr;
}

// Scale, unit check, append, dirty, vertex colours, the file's colours.
TEST_F(ModelsTest, EachModelLoadsWithItsOwnSettings) {
  const ON_wString file = BoxFile(Box(0, 0, 0, 1, 1, 1));
  // Values of the latest LoadModel call only. An axis load makes several calls, so its check below
  // covers just the last of them.
  const auto last = [](ScriptedModel* m) { return m->CallsOf("LoadModel").back().values; };
  // Guards the indexing below: sideModels[0] to [2] are read without any further check.
  ASSERT_EQ(sideModels.size(), 3u);  // thumbnail, bed, axes
  viewer->LoadModelInMemory(file, 2.0, true, 0);
  EXPECT_EQ(last(model), (std::vector<double>{2, 1, 0, 1, 1, 0}));
  viewer->ReplacePlatformInMemory(file);
  // Replacing the platform is recorded by the main model, not by the bed's own manager. It appends
  // (third value 1) and does not mark the model dirty (fourth value 0), unlike the main load
  // above.
  EXPECT_EQ(last(model), (std::vector<double>{1, 0, 1, 0, 1, 0}));
  viewer->LoadThumbnailModelInMemory(file, 0.5);
  EXPECT_EQ(last(sideModels[0]), (std::vector<double>{0.5, 0, 1, 0, 1, 0}));
  viewer->LoadPlatformInMemory(file);
  // The bed is the one load here that takes the colours from its file, and it goes without vertex
  // colours.
  EXPECT_EQ(last(sideModels[1]), (std::vector<double>{1, 0, 1, 0, 0, 1}));
  viewer->LoadAxisInMemory(file, file, file, file);
  EXPECT_EQ(last(sideModels[2]), (std::vector<double>{1, 0, 1, 0, 0, 0}));
}

TEST_F(ModelsTest, UnloadingTheMainModelForgetsItsParts) {
  ASSERT_EQ(viewer->LoadModelInMemory(BoxFile(Box(0, 0, 0, 10, 10, 10)), 1.0, true, 1), 0);
  ASSERT_EQ(viewer->LoadModelInGraphicsViewer(), 0);
  // Selecting first gives the unload something to forget; otherwise the check for an empty
  // selection would pass without proving anything.
  viewer->SelectAllObjects();
  EXPECT_EQ(viewer->UnLoadModelFromGraphicsViewer(), 0);
  EXPECT_EQ(viewer->UnLoadModelFromMemory(), 0);
  EXPECT_TRUE(Layers().empty());
  EXPECT_TRUE(Peer::SelectedLayers(*viewer).empty());
  // The next load is new again.
  ASSERT_EQ(viewer->LoadModelInMemory(BoxFile(Box(0, 0, 0, 10, 10, 10)), 1.0, true, 1), 0);
  ASSERT_EQ(viewer->LoadModelInGraphicsViewer(), 0);
  EXPECT_EQ(viewer->GetUndoStackCount(), 0);
}

TEST_F(ModelsTest, AThumbnailCycleLeavesNothingBehind) {
  EXPECT_EQ(viewer->LoadThumbnailModelInGraphicsViewer(), 0);  // nothing loaded: nothing made
  EXPECT_EQ(graphics->CountOf("CreateThumbnailLayer"), 0);

  // The second cycle shows what the first left behind: a surviving layer would break the
  // comparison of ids or the extents.
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_EQ(viewer->LoadThumbnailModelInMemory(BoxFile(Box(0, 0, 0, 10, 20, 30)), 1.0), 0);
    std::vector<QRNModelViewerMaterialData> white{{"left", "ABS", 255, 255, 255, 255, 1}};
    EXPECT_EQ(viewer->AssignThumbnailMaterialData(white, 0), 0);
    EXPECT_EQ(viewer->LoadThumbnailModelInGraphicsViewer(), 0);
    EXPECT_EQ(graphics->CallsOf("CreateThumbnailLayer").back().ids,
              LayersOf(Peer::ThumbnailModel(*viewer)));
    // Loaded at scale 1.0, the box from 0 0 0 to 10 20 30 reports its own sizes.
    EXPECT_EQ(viewer->GetExtentsOfThumbnailParts(), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(viewer->UnLoadThumbnailModelFromGraphicsViewer(), 0);
    EXPECT_EQ(viewer->UnLoadThumbnailModelInMemory(), 0);
    // Unloading again with nothing left must still answer 0, so callers need not track whether a
    // thumbnail is loaded.
    EXPECT_EQ(viewer->UnLoadThumbnailModelInMemory(), 0);
    EXPECT_TRUE(LayersOf(Peer::ThumbnailModel(*viewer)).empty());
    EXPECT_FALSE(Peer::Thumbnails(*viewer).HasThumbnail());
  }
}

TEST_F(ModelsTest, AnAxisFileThatFailsIsNamedByItsPosition) {
  const ON_wString good = BoxFile(Box(0, 0, 0, 1, 1, 1));
  const ON_wString bad((folder / "missing.stl").string());
  // The answer is the failing file's position counted from 1, so the third file gives 3.
  EXPECT_EQ(viewer->LoadAxisInMemory(good, good, bad, good), 3);
  const auto& axes = Peer::Axes(*viewer).AxisLayers();
  const std::vector<ON_UUID> loaded = LayersOf(Peer::Axes(*viewer).Model());
  // Two layers, not three: the good files before the failure stay loaded, while the good fourth
  // file adds nothing.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(axes[0], loaded[0]);
  EXPECT_EQ(axes[1], loaded[1]);
  // The failed axis keeps the nil id, so its slot can be told from a loaded one.
  EXPECT_EQ(axes[2], ON_nil_uuid);
  // The two axes left over from the partial load are cleared first, after which a complete load
  // succeeds.
  EXPECT_EQ(viewer->UnLoadAxisFromMemory(), 0);
  EXPECT_EQ(viewer->LoadAxisInMemory(good, good, good, good), 0);
}

// --- Materials ----------------------------------------------------------------

const std::vector<QRNModelViewerMaterialData> kExtruders{{"Left", "ABS", 255, 0, 0, 255, 1},
                                                         {"Right", "PLA", 0, 0, 255, 255, 0}};

TEST_F(ModelsTest, MaterialsColourThePartsAndAreKept) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  std::vector<QRNModelViewerMaterialData> records = kExtruders;
  EXPECT_EQ(viewer->AssignMaterialData(records, 1), 0);
  // Assigning the records also recolours the part that is already there, with a single colour
  // change for its one object.
  EXPECT_EQ(graphics->CallsOf("ModifyGraphicsObjectColor").back().ids,
            (std::vector<ON_UUID>{FirstObject(part)}));
  ASSERT_EQ(Peer::Materials(*viewer).size(), 2u);

  // An empty list keeps the records; the model answers 1, so no recolouring.
  graphics->calls.clear();
  std::vector<QRNModelViewerMaterialData> none;
  EXPECT_EQ(viewer->AssignMaterialData(none, 0), 0);
  EXPECT_EQ(model->CallsOf("AssignMaterialData").back().values, (std::vector<double>{0, 0}));
  EXPECT_EQ(graphics->CountOf("ModifyGraphicsObjectColor"), 0);
  EXPECT_EQ(Peer::Materials(*viewer).size(), 2u);

  // The shelf's record colours the thumbnail, not the bed's extruders.
  std::vector<QRNModelViewerMaterialData> white{{"left", "ABS", 255, 255, 255, 255, 1}};
  viewer->AssignThumbnailMaterialData(white, 0);
  // Two records remain, so the single white one did not replace the extruders.
  ASSERT_EQ(Peer::Materials(*viewer).size(), 2u);
  EXPECT_EQ(Peer::Materials(*viewer)[1]->blue, 255);
}

// One drop and its outcome. The answer alone can't tell success from failure, since -1 is expected
// both for a part that is coloured and for a miss over empty space; hence the separate coloured
// flag.
struct DropCase {
  std::string description;
  bool overPart;
  int extruder;
  int answer;
  bool coloured;
};

class DropTest : public ModelsTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, ACartridgeDroppedOnAPartColoursItAlone) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  std::vector<QRNModelViewerMaterialData> records = kExtruders;
  // Paints the part with the left extruder's red first, so its blue channel starts at 0 and a drop
  // of the right extruder shows as 255.
  viewer->AssignMaterialData(records, 0);
  // Forgets the recolouring done by the assignment, so that the count below covers the drop alone.
  graphics->calls.clear();
  // The point is the middle of the face at y = -10, which looks towards the camera. Pixel 2, 2
  // lies near the corner of the view, off the part.
  const auto [x, y] = GetParam().overPart ? PixelAt(ON_3dPoint(0, -10, 10)) : std::pair{2, 2};
  EXPECT_EQ(viewer->SetColorForObjectAtLocation(x, y, GetParam().extruder), GetParam().answer);
  EXPECT_EQ(graphics->CountOf("ModifyGraphicsObjectColor"), GetParam().coloured ? 1 : 0);
  const ON_Object* object = nullptr;
  model->GetGeometryObject(FirstObject(part), object);
  const ON_Mesh* mesh = ON_Mesh::Cast(object);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->m_C[0].Blue(), GetParam().coloured ? 255 : 0);
}

// The pair with extruder 2 shows which test wins: over a part the missing extruder gives 1, but
// over empty space the miss gives -1 whatever the extruder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropTest,
    testing::Values(DropCase{"right extruder on a part", true, 1, -1, true},
                    DropCase{"no third extruder over a part", true, 2, 1, false},
                    DropCase{"no third extruder over empty space", false, 2, -1, false},
                    DropCase{"a negative index", true, -1, 1, false}),
    [](const auto& info) { return CaseName(info.param.description); });

}  // namespace
}  // namespace viewer_test
