// The files between the application and korvoit, writer into reader: the job
// file written here, read by korvoit's job reader; the summary of a real
// korvoit run, read here and packed into a print file.
#include "connectivity/Source/KorvoConfig.h"
#include "connectivity/Source/QRNKorvoReader.h"
#include "connectivity/Source/Utils/QRNBitmap.h"
#include "connectivity/Source/ZPBArchive.h"
#include "korvoit/job/VmXMLParams.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace packaging_contract_test {

namespace {

namespace fs = std::filesystem;
using namespace VarEze::Korvoit;

// The job file as korvoit imports it.
struct Imported {
  int status = -1;
  Velmora::Config config;
  MaterialCodeList materialCodes = kNoMaterialCodes;
  JobFileContents job;
};

// Does not check the outcome itself: callers assert that status is 0 before they rely on the other
// fields.
Imported Import(const std::string& path) {
  Imported imported;
  imported.status = importJobFile(path, imported.config, imported.materialCodes, imported.job);
  return imported;
}

// Borrows the fixture of korvoit's job tests, so both sides work on the same folder layout.
class PackagingContractTest : public job_fixture::KorvoitJobTest {};

TEST_F(PackagingContractTest, JobFileWrittenHereIsReadByKorvoitWithTheSameSettings) {
  // The models have to exist, since fs::canonical below fails for a path that does not. The blank
  // in the second name checks that paths survive the job file whole.
  job_fixture::WriteText(Path("left.stl"), "");
  job_fixture::WriteText(Path("right side.stl"), "");
  // The raft goes to extruder 2 and supports are off with -1. The third extruder has material code
  // 0, meaning none is loaded.
  KorvoConfig config("3.1.0", "1.20", "1.05", ModelUnits::Inches, 2, -1, DeviceTypes::Korvo3, 0.07f,
                     BuildDensity::Strong, 2, false, HatchType::Diamond,
                     {{1, 132, Path("left.stl")}, {2, 86, Path("right side.stl")}, {3, 0, ""}},
                     152.4f, 20.5f);
  ASSERT_EQ(CreateKorvoitInputXML(config, Path("job.xml")), 0);
  const Imported imported = Import(Path("job.xml"));
  ASSERT_EQ(imported.status, 0);
  const Velmora::GlobalConfig& global = imported.config.global;
  EXPECT_EQ(global.client_version, "3.1.0");
  EXPECT_EQ(global.firmware_version, "1.20");
  EXPECT_EQ(global.firmware_min_version, "1.05");
  // The two programs number the units the other way round: inches is 1 in the application and 0 in
  // korvoit. The job file carries the word INCHES, so neither number crosses over.
  EXPECT_EQ(global.DefaultUnits, 0);
  EXPECT_EQ(global.default_raft_extruderID, 2);
  // The switch follows from the extruder id: 2 turns the raft on, while -1 below turns the
  // supports off.
  EXPECT_TRUE(global.CreateRaft);
  EXPECT_EQ(global.default_supports_extruderID, -1);
  EXPECT_FALSE(global.CreateSupports);
  EXPECT_EQ(global.KorvoModel, 3);
  // The thickness is kept as the text of the job file, so 0.07f arrives with the four decimals the
  // writer gives it.
  EXPECT_EQ(imported.job.layerThicknessText, "0.0700");
  EXPECT_EQ(global.PrintFill, 1);
  EXPECT_EQ(global.DefaultHatch, 2);  // korvoit's diamond
  EXPECT_FLOAT_EQ(global.x_size, 152.4f);
  EXPECT_FLOAT_EQ(global.y_size, 20.5f);
  // The list is indexed by extruder id, so slot 0 belongs to no extruder and stays -1. Extruder 3
  // was written with code 0, which also comes out as -1.
  EXPECT_EQ(imported.materialCodes, (MaterialCodeList{-1, 132, 86, -1}));
  // Only extruders 1 and 2 yield a part; the third adds none.
  ASSERT_EQ(imported.job.parts.size(), 2u);
  EXPECT_EQ(imported.job.parts[0].extruder, 1);
  EXPECT_EQ(fs::path(imported.job.parts[0].sourcePath), fs::canonical(Path("left.stl")));
  EXPECT_EQ(fs::path(imported.job.parts[1].sourcePath), fs::canonical(Path("right side.stl")));
}

// The application's numbers of printer kinds, densities, fill patterns and
// units, as korvoit takes them from the job file.
TEST_F(PackagingContractTest, ApplicationNumbersBecomeKorvoitNumbers) {
  struct Case {
    DeviceTypes korvo;
    int korvoModel;
    BuildDensity density;
    int printFill;
    HatchType hatch;
    int korvoitHatch;
    ModelUnits units;
    int korvoitUnits;
  };
  // Hatch and units change numbers on the way: diamond goes from 1 to 2, lines from 2 to 1,
  // millimetres from 0 to 1. Densities keep theirs. The last three rows show that KorvoX, KorvoPro
  // and Verdalo all become model 3, the same as Korvo3.
  const Case cases[] = {
      {DeviceTypes::Korvo, 1, BuildDensity::Hollow, 0, HatchType::Hex, 0, ModelUnits::Millimetres,
       1},
      {DeviceTypes::Korvo2, 2, BuildDensity::Strong, 1, HatchType::Diamond, 2, ModelUnits::Inches,
       0},
      {DeviceTypes::Korvo3, 3, BuildDensity::Solid, 2, HatchType::Lines, 1, ModelUnits::Millimetres,
       1},
      {DeviceTypes::KorvoX, 3, BuildDensity::Hollow, 0, HatchType::Lines, 1,
       ModelUnits::Millimetres, 1},
      {DeviceTypes::KorvoPro, 3, BuildDensity::Hollow, 0, HatchType::Lines, 1,
       ModelUnits::Millimetres, 1},
      {DeviceTypes::Verdalo, 3, BuildDensity::Hollow, 0, HatchType::Lines, 1,
       ModelUnits::Millimetres, 1},
  };
  // Each round overwrites the same job file, so the assertion on Save also guards against
  // importing the file of the round before.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.korvo));
    KorvoConfig config;
    config.korvoType = c.korvo;
    config.density = c.density;
    config.hatch = c.hatch;
    config.units = c.units;
    ASSERT_EQ(config.Save(Path("job.xml")), 0);
    const Imported imported = Import(Path("job.xml"));
    ASSERT_EQ(imported.status, 0);
    EXPECT_EQ(imported.config.global.KorvoModel, c.korvoModel);
    EXPECT_EQ(imported.config.global.PrintFill, c.printFill);
    EXPECT_EQ(imported.config.global.DefaultHatch, c.korvoitHatch);
    EXPECT_EQ(imported.config.global.DefaultUnits, c.korvoitUnits);
  }
}

// The text of a summary element, as korvoit wrote it.
std::string ElementText(const std::string& summary, const std::string& name) {
  const std::size_t start = summary.find("<" + name + ">");
  if (start == std::string::npos) return "(missing)";
  const std::size_t from = start + name.size() + 2;
  return summary.substr(from, summary.find("</", from) - from);
}

// korvoit on the sample job; its summary reads back with what it holds, and
// it packs with the build file into a print file that reads back the same.
TEST_F(PackagingContractTest, SummaryOfARealRunReadsBackAndPacks) {
  // The job and its models are copied, so that korvoit's results land beside the copies and not
  // among the samples.
  const fs::path samples = VELMORA_SAMPLES_DIR;
  for (const char* name : {"cube.xml", "cube_Left.stl", "cube_Right.stl"})
    fs::copy_file(samples / name, HandOff(name));
  // The configuration comes from the folder of the korvoit binary being tested and is put in place
  // before the run.
  fs::copy_file(fs::path(KORVOIT_PATH).parent_path() / "ConfigurationKorvo123.xml",
                dir_ / "support/korvoit/ConfigurationKorvo123.xml");
  const job_fixture::ChildResult run = Run({HandOff("cube.xml"), KORVOIT_PATH});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string summary = job_fixture::ReadText(HandOff("cube_summary.xml"));

  // Results of the slicing, such as time, weights and heights, are compared with the summary's own
  // text, so they may change with korvoit. The settings of the sample job are compared with fixed
  // numbers.
  KorvoHeader header;
  ASSERT_EQ(VarEze::QRNKorvoReader::ReadKorvoSummaryXML(HandOff("cube_summary.xml"), header), 0)
      << summary;
  // The version has a leading letter in the summary; the reader has to drop it to arrive at 1.0.
  ASSERT_EQ(ElementText(summary, "Firmware"), "V1.00");
  EXPECT_EQ(header.firmwareVersion, 1.0f);
  EXPECT_EQ(header.minFirmwareVersion, 1.0f);
  EXPECT_EQ(header.printerModel, 2);
  EXPECT_EQ(header.printTime, std::stoi(ElementText(summary, "Time")));
  EXPECT_GT(header.printTime, 0);
  for (int e = 0; e < 3; ++e) {
    const std::string n = std::to_string(e + 1);
    EXPECT_EQ(header.materialCode[e], std::stoi(ElementText(summary, "MaterialCodeE" + n))) << n;
    // Exact equality of floats works here because both sides are parsed from the same text.
    EXPECT_EQ(header.materialWeight[e], std::stof(ElementText(summary, "MaterialWeightE" + n)))
        << n;
  }
  EXPECT_EQ(header.materialCode, (std::array<int, 3>{132, 86, -1}));
  EXPECT_GT(header.materialWeight[0], 0.0f);
  EXPECT_GT(header.materialWeight[1], 0.0f);
  EXPECT_EQ(header.layerCount, std::stoi(ElementText(summary, "LayerCount")));
  EXPECT_EQ(header.modelHeight, std::stof(ElementText(summary, "ModelHeight")));
  EXPECT_EQ(header.layerHeight, std::stof(ElementText(summary, "LayerHeight")));
  EXPECT_EQ(header.xSize, 36.0f);
  EXPECT_EQ(header.ySize, 20.0f);
  EXPECT_EQ(header.density, 0);       // hollow
  // This is the application's number for lines; korvoit's own is 1, as in the table of the test
  // above.
  EXPECT_EQ(header.printPattern, 2);  // lines
  EXPECT_EQ(header.supports, -1);
  // The raft is given as a material code, here that of the first extruder, and not as an extruder
  // id.
  EXPECT_EQ(header.rafts, 132);
  EXPECT_EQ(header.version, std::stoi(ElementText(summary, "Version")));

  // The two PNG files hold plain words, and packing accepts them. The front bitmap is a real
  // 24-bit picture of 8 by 6 pixels, with a block at x 2 to 5 and y 1 to 5 filled in.
  job_fixture::WriteText(HandOff("cube_iso.png"), "isometric");
  job_fixture::WriteText(HandOff("cube_front.png"), "front");
  VarEze::QRNBitmap front(8, 6);
  for (int x = 2; x < 6; ++x)
    for (int y = 1; y < 6; ++y) front.SetPixel(x, y, VarEze::QRNPixel{0, 0, 200, 0});
  ASSERT_TRUE(front.WriteToFile24(HandOff("cube_front.bmp")));
  // The build file and the print file share the name cube.korvo3: HandOff gives the one korvoit
  // wrote, Path the one packed from it.
  VarEze::ZPBArchive::CreationInput input{2,
                                          HandOff("cube.korvo3"),
                                          HandOff("cube_summary.xml"),
                                          HandOff("cube_iso.png"),
                                          HandOff("cube_front.png"),
                                          HandOff("cube_front.bmp"),
                                          HandOff(""),
                                          42.0f};
  KorvoHeader created;
  ASSERT_EQ(
      VarEze::ZPBArchive::FileOperations::CreateKorvoZPBFile(Path("cube.korvo3"), input, created),
      0);
  KorvoHeader read;
  ASSERT_EQ(VarEze::ZPBArchive::FileOperations::ReadKorvoZPBFile(
                Path("cube.korvo3"), Path("iso.out"), Path("front.out"), read),
            0);
  VarEze::ZPBArchive::FileIdentifier build = VarEze::ZPBArchive::FILE_ID_BUILD;
  ASSERT_EQ(VarEze::ZPBArchive::FileOperations::ReadFileFromZPB(Path("cube.korvo3"), build,
                                                                Path("build.out")),
            0);
  // The build data must come out of the print file byte for byte.
  EXPECT_EQ(job_fixture::ReadText(Path("build.out")),
            job_fixture::ReadText(HandOff("cube.korvo3")));
  // What is read back equals the summary's header but for three fields. Both firmware versions
  // come back as 0, and the fill-up percentage is the 42 given in the creation input, which the
  // summary does not supply.
  KorvoHeader expected = header;
  expected.firmwareVersion = expected.minFirmwareVersion = 0.0f;
  expected.percentFillup = 42.0f;
  EXPECT_EQ(read, expected);
}

}  // namespace

}  // namespace packaging_contract_test
