#include "korvoit/job/VelmoraModel.h"

#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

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

TEST_F(SliceParamsTest, PartFileLineByLine) {
  Model model = ExamplePart();
  const std::string work = Path("a_velmora.stl");
  ASSERT_EQ(model.CreateSliceParamsFile(work, Velmora::PART_MODEL), 1) << model.lastError;
  EXPECT_EQ(model.crgFileName, Path("a_velmora.crg"));
  EXPECT_EQ(model.sliFileName, Path("a_velmora.sli"));
  EXPECT_EQ(model.smfFileName, Path("a_velmora.smf"));
  EXPECT_EQ(ReadText(model.crgFileName),
            "-stlFile " + work + "\n"
            "-data T\n"
            "-HiFi T\n"
            "-units 1\n"
            "-res 400\n"
            "-zs 0.1925\n"
            "-range -0.0 -zs 0.1925 -lbo 0.35 -rmInterior 0\n"
            "-axis z\n"
            "-zSmooth T\n"
            "-zFilter T\n"
            "-rmInterior 0\n"
            "-patternStyle 1\n"
            "-mb 1 0.75 2 2\n"
            "-newComp T\n"
            "-tamsel 0\n"
            "-reorient F\n"
            "-kvf T\n"
            "-raft 4\n"
            "-sliceFile " + Path("a_velmora.sli") + "\n"
            "-messageFile " + Path("a_velmora.smf") + "\n"
            "-fracture 5 0.25\n");
}

TEST_F(SliceParamsTest, SupportFileAndOptionalLines) {
  Model support = ExamplePart();
  support.kind = Velmora::SUPPORT_MODEL;
  support.units = 0;
  support.raft = false;
  support.randomizePolylists = true;
  support.layerThickness = 0.07f;
  support.lineWidthCompensation = 0.0f;
  const std::string work = Path("a_velmora_s.stl");
  ASSERT_EQ(support.CreateSliceParamsFile(work, Velmora::SUPPORT_MODEL), 1) << support.lastError;
  EXPECT_EQ(ReadText(Path("a_velmora_s.crg")),
            "-stlFile " + work + "\n"
            "-data T\n"
            "-HiFi T\n"
            "-asgstl\n"
            "-units 0\n"
            "-res 400\n"
            "-zs 0.07\n"
            "-range -0.0 -zs 0.07 -lbo 0 -rmInterior 0\n"
            "-axis z\n"
            "-raw T\n"
            "-reorient F\n"
            "-kvf T\n"
            "-RandomizePolylists T\n"
            "-raft 0\n"
            "-sliceFile " + Path("a_velmora_s.sli") + "\n"
            "-messageFile " + Path("a_velmora_s.smf") + "\n"
            "-fracture 5 0.25\n");
}

TEST_F(SliceParamsTest, NamesThatWouldChangeTheSlicerOptionsAreRefused) {
  // A line feed would start an option of its own; a file option inside a
  // name would turn the slice file line into another option.
  const char* names[] = {"evil\n-sliceFile /tmp/x_velmora.stl", "x -stlFile y_velmora.stl",
                         "x -messageFile y_velmora.stl", "x\xff_velmora.stl"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Model model = ExamplePart();
    EXPECT_EQ(model.CreateSliceParamsFile(Path(name), Velmora::PART_MODEL), 0);
    EXPECT_FALSE(model.lastError.empty());
    EXPECT_FALSE(std::filesystem::exists(model.crgFileName));
  }
  // Blanks are fine: the slicer takes the rest of the line as the name.
  Model model = ExamplePart();
  EXPECT_EQ(model.CreateSliceParamsFile(Path("my part_velmora.stl"), Velmora::PART_MODEL), 1);
}

}  // namespace
