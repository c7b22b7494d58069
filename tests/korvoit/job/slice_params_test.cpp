/*
 * Writes a model's slice settings to an argument file and lets the slicer's own option reader
 * parse it again, so that writer and reader are checked against each other and not against a fixed
 * text. ExamplePart supplies the settings, CreateSliceParamsFile writes the file and ReadBack
 * returns the run record filled from it. ReadBack works through the slicer's shared state, which
 * it fills and empties again on each call. The last test covers file names that must be refused.
 */
#include "korvoit/job/VelmoraModel.h"

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace slice_params_test {

using namespace job_fixture;
using Velmora::Model;

class SliceParamsTest : public work_stl_fixture::TempDirTest {};

// The part of the example: millimetres, fine layers, one extra boundary.
Model ExamplePart() {
  Model model(0.1925f, Velmora::PART_MODEL, 1);
  model.units = 1;
  model.lineWidthCompensation = 0.35f;
  model.multipleBoundaries = 1;
  model.multipleBoundariesOffset = 0.75f;
  model.skinsDB = 2;
  model.skinsUB = 2;
  model.newComp = true;
  model.randomizePolylists = false;
  model.raft = true;
  model.fractureDepth = 5.0f;
  model.fractureOffset = 0.25f;
  return model;
}

// The argument file as the slicer's own option reader takes it: the run
// record it fills (its slice and message files opened as a run opens them).
std::unique_ptr<USERINFO> ReadBack(const std::string& crg) {
  // The new record sits in the slicer's state while getInfo fills it, so code that looks there
  // finds this same record.
  auto& ui = korvoit::slicer::state().ui;
  ui = std::make_unique<USERINFO>();
  const char* argv[] = {"zslice", "-p", crg.c_str()};
  try {
    ui->getInfo(3, argv);
  } catch (const SliceAbort& abort) {
    // ADD_FAILURE does not leave the function: the caller still gets the record, filled only as
    // far as the reader came.
    ADD_FAILURE() << "the slicer refused " << crg << ": " << abort.message;
  }
  // The explicit move is needed because ui is a reference to the state's pointer; it gives the
  // caller ownership and leaves that pointer null.
  return std::move(ui);
}

TEST_F(SliceParamsTest, PartFileReadsBackAsItsSettings) {
  Model model = ExamplePart();
  const std::string work = Path("a_velmora.stl");
  // Only the name of the part STL matters here, as nothing in this test writes that file.
  ASSERT_EQ(model.CreateSliceParamsFile(work, Velmora::PART_MODEL), 1) << model.lastError;
  EXPECT_EQ(model.crgFileName, Path("a_velmora.crg"));
  EXPECT_EQ(model.sliFileName, Path("a_velmora.sli"));
  EXPECT_EQ(model.smfFileName, Path("a_velmora.smf"));

  const std::unique_ptr<USERINFO> run = ReadBack(model.crgFileName);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->stlFile, work);
  EXPECT_EQ(run->sliceFileName, model.sliFileName);
  ASSERT_TRUE(run->messageFile);
  EXPECT_EQ(run->messageFile->name, model.smfFileName);
  EXPECT_EQ(run->data, DATA_TRIANGLES);
  EXPECT_EQ(run->HiFi, 1);
  EXPECT_EQ(run->unit, 1);
  EXPECT_EQ(run->res, 400.0);
  EXPECT_FLOAT_EQ(run->thicknessCopy, 0.1925f);
  EXPECT_EQ(run->axis, 2);
  EXPECT_EQ(run->zFilter, 1);
  EXPECT_EQ(run->patternStyle, 1);
  EXPECT_EQ(run->mbFlag, 1);
  EXPECT_EQ(run->mbCount, 1);
  EXPECT_NEAR(run->mbStep, 0.75, 1e-9);
  EXPECT_EQ(run->downSkinCount, 2);
  EXPECT_EQ(run->upSkinCount, 2);
  EXPECT_EQ(run->newComp, 1);
  EXPECT_EQ(run->reorient, 0);
  EXPECT_EQ(run->kvf, 1);
  EXPECT_EQ(run->randomize, 0);
  // The model holds the raft as a flag and the record as a layer count: 4 when set, 0 in the
  // support test below.
  EXPECT_EQ(run->raftLayers, 4);
  EXPECT_EQ(run->asgstl, 0);
  EXPECT_EQ(run->raw, 0);
  EXPECT_FLOAT_EQ(run->fracture[0], 5.0f);
  EXPECT_FLOAT_EQ(run->fracture[1], 0.25f);
}

TEST_F(SliceParamsTest, SupportFileReadsBackAsItsSettings) {
  // Starting from the part's settings leaves multipleBoundaries and newComp switched on, yet the
  // support's record must show 0 for both mbFlag and newComp.
  Model support = ExamplePart();
  support.kind = Velmora::SUPPORT_MODEL;
  support.units = 0;
  support.raft = false;
  support.randomizePolylists = true;
  support.layerThickness = 0.07f;
  support.lineWidthCompensation = 0.0f;
  const std::string work = Path("a_velmora_s.stl");
  work_stl_fixture::WriteBinaryStl(work, work_stl_fixture::Box());  // the slicer opens it
  ASSERT_EQ(support.CreateSliceParamsFile(work, Velmora::SUPPORT_MODEL), 1) << support.lastError;

  const std::unique_ptr<USERINFO> run = ReadBack(Path("a_velmora_s.crg"));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->stlFile, work);
  EXPECT_EQ(run->sliceFileName, Path("a_velmora_s.sli"));
  EXPECT_EQ(run->asgstl, 1);
  EXPECT_EQ(run->raw, 1);
  EXPECT_EQ(run->unit, 0);
  EXPECT_FLOAT_EQ(run->thicknessCopy, 0.07f);
  EXPECT_EQ(run->mbFlag, 0);
  EXPECT_EQ(run->newComp, 0);
  EXPECT_EQ(run->randomize, 1);
  EXPECT_EQ(run->raftLayers, 0);
}

TEST_F(SliceParamsTest, NamesThatWouldChangeTheSlicerOptionsAreRefused) {
  // A line feed would start an option of its own; a file option inside a
  // name would turn the slice file line into another option.
  const char* names[] = {"evil\n-sliceFile /tmp/x_velmora.stl", "x -stlFile y_velmora.stl",
                         "x -messageFile y_velmora.stl", "x\xff_velmora.stl"};
  // In the last name the escape ends at the underscore, which is no hex digit, leaving the single
  // byte 0xff, which never occurs in UTF-8.
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Model model = ExamplePart();
    EXPECT_EQ(model.CreateSliceParamsFile(Path(name), Velmora::PART_MODEL), 0);
    EXPECT_FALSE(model.lastError.empty());
    // A refusal must leave no argument file behind, or a run could still be started from it.
    EXPECT_FALSE(std::filesystem::exists(model.crgFileName));
  }
  // Blanks are fine: the slicer takes the rest of the line as the name.
  Model model = ExamplePart();
  EXPECT_EQ(model.CreateSliceParamsFile(Path("my part_velmora.stl"), Velmora::PART_MODEL), 1);
}

}  // namespace slice_params_test
