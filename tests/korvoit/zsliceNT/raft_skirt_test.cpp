// The build-wide raft and skirt: the raft writer's file, its layers and
// tags, the skirt shape, and what a failure leaves behind.
#include "korvoit/zsliceNT/raft_skirt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slice_file_decoder.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using slice_test::SliceFile;
using ::testing::ElementsAre;

namespace {

using slice_test::Box;
using slice_test::BoxOf;

// Hides the four-corner helper of the same name for this file. The caller owns the returned list,
// and the tests hand it to a smart pointer at once.
POLYLIST* Square(double x0, double y0, double size) { return slice_test::Rect(x0, y0, size, size); }

// The overload for points decoded from a slice file. Without points it returns the inverted
// starting box, so callers check first that a contour is there.
Box BoxOf(const std::vector<slice_test::SlicePoint>& points) {
  Box b;
  for (const auto& p : points) slice_test::Widen(b, p.x, p.y);
  return b;
}

// The raft record's temporary file lies in the working folder.
class RaftSkirtTest : public slice_test::SlicerWorkdirTest {
 protected:
  void SetUp() override {
    SlicerWorkdirTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // setup would go on without a usable working folder.
    if (HasFatalFailure()) return;
    // Must come before the assignments below: it empties the slice file name and sets the layer
    // thickness to -1.
    initBaseRaft();
    state().slice_file_name = (dir_ / "part.sli").string();
    state().layerThickness = 0.2f;
  }

  SliceFile Decode(const fs::path& path) { return slice_test::DecodeFile(path, true); }

  // Where the writer puts its file for part.sli: the same folder, with _raft added to the stem.
  fs::path RaftFile() const { return dir_ / "part_raft.sli"; }
};

TEST_F(RaftSkirtTest, RaftLayersStackAtTheFirstLayerThickness) {
  struct Case {
    int layers;
    std::vector<float> zs;
    std::vector<int> tags;
  };
  // Heights are multiples of the thickness 0.2. From the bottom up, the first layer is the
  // platform layer and the last the part layer, with plain raft layers between; a single layer
  // counts as the part layer.
  const std::vector<Case> cases = {
      {1, {0.2f}, {SLI_KORVO_RAFT_PART_LAYER}},
      {3,
       {0.2f, 0.4f, 0.6f},
       {SLI_KORVO_RAFT_PLATFORM_LAYER, SLI_KORVO_RAFT_LAYER, SLI_KORVO_RAFT_PART_LAYER}},
      {4,
       {0.2f, 0.4f, 0.6f, 0.8f},
       {SLI_KORVO_RAFT_PLATFORM_LAYER, SLI_KORVO_RAFT_LAYER, SLI_KORVO_RAFT_LAYER,
        SLI_KORVO_RAFT_PART_LAYER}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers);
    // Set anew for each case, because a successful write uses up the outline.
    state().baseRaft.reset(Square(20, 20, 10));
    state().raftLayers = c.layers;
    ASSERT_EQ(processBaseRaft(RAFT_MODE_RAFT), 1);
    EXPECT_EQ(state().raftFileName, RaftFile().string());
    // The settings used while writing the raft do not stay behind in the shared state.
    EXPECT_EQ(state().ui, nullptr);
    EXPECT_EQ(state().baseRaft, nullptr);  // consumed by the write

    const SliceFile file = Decode(RaftFile());
    ASSERT_GE(file.headerLines.size(), 3u);
    EXPECT_EQ(file.headerLines[0], "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0");
    EXPECT_EQ(file.headerLines[1], "!");
    EXPECT_EQ(file.headerLines[2], "");  // no parameters
    EXPECT_EQ(file.machineType, 0);
    EXPECT_EQ(file.version, 0.0f);
    ASSERT_EQ(file.layers.size(), c.zs.size());
    for (std::size_t i = 0; i < c.zs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(file.layers[i].z, c.zs[i]);
      ASSERT_EQ(file.layers[i].records.size(), 1u);
      EXPECT_EQ(file.layers[i].records[0].tag, c.tags[i]);
      // The raft reaches several units beyond the collected outline.
      ASSERT_EQ(file.layers[i].records[0].contours.size(), 1u);
      const Box box = BoxOf(file.layers[i].records[0].contours[0]);
      EXPECT_GT(20 - box.x0, 3.0);
      EXPECT_LE(20 - box.x0, 5.0 + 1e-3);
      // The outline runs from 20 to 30, and the margin must be the same on both sides: a box
      // starting at 16 would have to end at 34.
      EXPECT_NEAR(box.x1 - 30, 20 - box.x0, 1e-3);
    }
  }
}

// Either missing ingredient is enough to make the call return 0 before a file appears.
TEST_F(RaftSkirtTest, NothingToWriteLeavesNoFile) {
  struct Case {
    const char* what;
    bool outline;
    int layers;
  };
  for (const Case& c : {Case{"no raft layers", true, 0}, Case{"no outline yet", false, 3}}) {
    SCOPED_TRACE(c.what);
    if (c.outline) state().baseRaft.reset(Square(20, 20, 10));
    state().raftLayers = c.layers;
    EXPECT_EQ(processBaseRaft(RAFT_MODE_RAFT), 0);
    EXPECT_FALSE(fs::exists(RaftFile()));
    EXPECT_EQ(state().ui, nullptr);
    // The first case supplies an outline, which must not carry over into the case that tests its
    // absence.
    state().baseRaft.reset();
  }
}

TEST_F(RaftSkirtTest, ASecondRequestWritesOnlyWhatCameAfterTheFirst) {
  state().raftLayers = 1;
  state().baseRaft.reset(Square(20, 20, 10));
  ASSERT_EQ(processBaseRaft(RAFT_MODE_RAFT), 1);
  EXPECT_EQ(processBaseRaft(RAFT_MODE_RAFT), 0);  // nothing new collected
  state().baseRaft.reset(Square(100, 100, 10));
  ASSERT_EQ(processBaseRaft(RAFT_MODE_RAFT), 1);
  const SliceFile file = Decode(RaftFile());
  ASSERT_EQ(file.layers.size(), 1u);
  const Box box = BoxOf(file.layers[0].records.at(0).contours.at(0));
  // The second square starts at 100 and the margin is at most about 5, so its raft starts near 95.
  // The first raft began near 15, so this shows that the file was replaced, not extended.
  EXPECT_GT(box.x0, 90.0);
}

TEST_F(RaftSkirtTest, CompanionNameIsCutInTheFileNameOnly) {
  state().raftLayers = 1;
  fs::create_directories(dir_ / "jobs.v2");
  struct Case {
    std::string slice;
    std::string raft;
  };
  // The stem is cut at the first dot of the file name, so part.x.sli gives part_raft.sli. The dot
  // in the folder name jobs.v2 is left alone, and a name without a dot just gets the suffix.
  const std::vector<Case> cases = {
      {(dir_ / "jobs.v2" / "part.x.sli").string(), (dir_ / "jobs.v2" / "part_raft.sli").string()},
      {(dir_ / "jobs.v2" / "part").string(), (dir_ / "jobs.v2" / "part_raft.sli").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice);
    // Both cases lead to the same raft file, so the earlier one is removed to show that each call
    // writes its own.
    fs::remove(c.raft);
    state().slice_file_name = c.slice;
    state().baseRaft.reset(Square(20, 20, 10));
    ASSERT_EQ(processBaseRaft(RAFT_MODE_RAFT), 1);
    EXPECT_EQ(state().raftFileName, c.raft);
    EXPECT_TRUE(fs::exists(c.raft));
  }
}

// The slice file name in the state belongs to the model, and cleanup after a failed raft must not
// delete that file. Two failures are tried: writes that do not fit and a file that cannot be
// opened.
TEST_F(RaftSkirtTest, AFailedRaftWriteDeletesTheRaftFileNotTheModelsSliceFile) {
  std::ofstream(dir_ / "part.sli") << "the first model's slice file";
  // The raft file's writes land on a full disk.
  fs::create_symlink("/dev/full", RaftFile());
  state().raftLayers = 2;
  state().baseRaft.reset(Square(20, 20, 10));
  EXPECT_EQ(RunUntilSliceAbort([] { return processBaseRaft(RAFT_MODE_RAFT); }), -1);
  EXPECT_TRUE(fs::exists(dir_ / "part.sli"));
  // Looks at the link itself. A plain exists would follow it to /dev/full and report true if the
  // link were still there, and false only if the target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(RaftFile())));
  EXPECT_TRUE(fs::exists("/dev/full"));

  // The raft file cannot be made at all: the same.
  slice_test::ResetSlicerState();
  // The reset discards what SetUp prepared, so its steps are repeated in the same order.
  initBaseRaft();
  state().slice_file_name = (dir_ / "part.sli").string();
  state().layerThickness = 0.2f;
  // A folder in the raft file's place keeps it from being opened for writing.
  fs::create_directory(RaftFile());
  state().raftLayers = 2;
  state().baseRaft.reset(Square(20, 20, 10));
  EXPECT_EQ(RunUntilSliceAbort([] { return processBaseRaft(RAFT_MODE_RAFT); }), -1);
  EXPECT_TRUE(fs::exists(dir_ / "part.sli"));
}

TEST_F(RaftSkirtTest, SkirtIsTheBandBetweenTwoOutwardRings) {
  state().ui = std::make_unique<USERINFO>();  // the run that asks for it
  // Distance 1.1: four steps of 0.25 (1.0); offset 0.25.
  std::unique_ptr<POLYLIST> outline(Square(10, 10, 10));
  // The distance is cut to whole steps of the offset: 1.1 / 0.25 is 4.4, so 4 steps.
  std::unique_ptr<POLYLIST> skirt(createSkirt(outline.get(), 1.1f, 0.25f));
  ASSERT_NE(skirt, nullptr);
  ASSERT_EQ(skirt->polyline_count(), 2);
  // The far ring comes first in the list and is counter-clockwise; the near one follows and runs
  // clockwise.
  POLYLINE* far = skirt->head;
  POLYLINE* near = far->next;
  EXPECT_GT(far->calcPolyArea(), 0.0);
  EXPECT_LT(near->calcPolyArea(), 0.0);  // the near ring is the band's hole
  const Box f = BoxOf(far), n = BoxOf(near);
  // The outline spans 10 to 20. The far ring lies 1.0 outside it, from 9 to 21, and the near ring
  // 0.25 outside, from 9.75 to 20.25.
  EXPECT_NEAR(f.x0, 9.0, 1e-4);
  EXPECT_NEAR(f.x1, 21.0, 1e-4);
  EXPECT_NEAR(n.x0, 9.75, 1e-4);
  EXPECT_NEAR(n.y1, 20.25, 1e-4);
  EXPECT_EQ(skirt->layer, outline->layer);
  EXPECT_EQ(outline->polyline_count(), 1);  // the outline is left as it is

  // No outline and an outline without contours both give null, not an empty list.
  EXPECT_EQ(createSkirt(nullptr, 1.1f, 0.25f), nullptr);
  POLYLIST empty(1, 0.0, 0.0);
  EXPECT_EQ(createSkirt(&empty, 1.1f, 0.25f), nullptr);
}

TEST_F(RaftSkirtTest, SkirtModeWritesTheSkirtOnEverySkirtLayer) {
  // The skirt is built from baseLBP, not from the raft outline. No raft layers are set here, so
  // skirtDepth alone gives the number of layers.
  state().baseLBP.reset(Square(10, 10, 10));
  state().skirtDepth = 2;
  state().skirtDistance = 1.1f;
  state().skirtOffset = 0.25f;
  ASSERT_EQ(processBaseRaft(1), 1);
  EXPECT_EQ(state().baseSkirt, nullptr);
  const SliceFile file = Decode(RaftFile());
  ASSERT_EQ(file.layers.size(), 2u);
  for (const auto& layer : file.layers) {
    EXPECT_THAT(slice_test::Tags(layer), ElementsAre(SLI_SKBOUT));
    // Each layer has a single record holding both rings of the band, the far one and the near one.
    EXPECT_EQ(layer.records[0].contours.size(), 2u);
  }
  EXPECT_FLOAT_EQ(file.layers[1].z, 0.4f);
}

TEST_F(RaftSkirtTest, InitBaseRaftStartsABuild) {
  // Fills the state as an earlier build might have left it, to tell what a new build clears from
  // what it keeps.
  state().baseRaft.reset(Square(0, 0, 1));
  state().raftLayers = 3;
  state().skirtDepth = 4;
  state().raftFileName = "earlier_raft.sli";
  POLYLIST* lbp = initBaseRaft();
  ASSERT_NE(lbp, nullptr);
  // The returned pointer is only a view: the state owns the new empty list, so the caller must not
  // delete it.
  EXPECT_EQ(lbp, state().baseLBP.get());
  EXPECT_TRUE(lbp->empty());
  EXPECT_EQ(state().baseRaft, nullptr);
  EXPECT_EQ(state().raftLayers, 0);
  EXPECT_EQ(state().layerThickness, -1.0f);
  EXPECT_TRUE(state().slice_file_name.empty());
  EXPECT_EQ(state().skirtDepth, 4);                     // kept
  EXPECT_EQ(state().raftFileName, "earlier_raft.sli");  // kept
}

}  // namespace
