// The bridge with korvoit, as the print tab uses them: a job the bridge
// wrote is sliced, packed, read back, sent to a simulated printer and built.
#include "connectivity/bridge/QRNBridgeDevice.h"

#include "tests/connectivity/Source/temp_folder.h"
#include "tests/connectivity/bridge/bridge_fixture.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace qrn_bridge_sliced_job_test {

namespace {

namespace fs = std::filesystem;
using bridge_recorder::Received;
using QRNBridgeSlicedJobTest = bridge_fixture::BridgeTest;

// korvoit on a job the bridge wrote, run as the print tab runs it.
class SlicedJob {
 public:
  // Lays out what a run needs before the XML is written: the configuration in the support folder
  // and the two STL halves in the hand-over folder. copy_file throws when its target already
  // exists, so each SlicedJob needs an empty folder of its own.
  explicit SlicedJob(const temp_folder::TempFolder& folder) : folder_(folder) {
    fs::create_directories(folder.Path("support/korvoit"));
    fs::create_directories(folder.Path("hand.off"));
    fs::copy_file(fs::path(KORVOIT_PATH).parent_path() / "ConfigurationKorvo123.xml",
                  folder.Path("support/korvoit/ConfigurationKorvo123.xml"));
    for (const char* name : {"cube_Left.stl", "cube_Right.stl"})
      fs::copy_file(fs::path(VELMORA_SAMPLES_DIR) / name, HandOff(name));
  }
  // An empty name gives the folder itself with its trailing slash, which the test uses as the base
  // path.
  std::string HandOff(const std::string& name) const { return folder_.Path("hand.off/" + name); }
  // cube.xml must have been written before this call. The program's path is passed twice, once as
  // the program to run and once as its second argument.
  job_fixture::ChildResult Run() const {
    return job_fixture::RunProgram(KORVOIT_PATH, {HandOff("cube.xml"), KORVOIT_PATH},
                                   {"VELMORA_SUPPORT_DIR=" + folder_.Path("support")},
                                   folder_.Path("stderr.txt"));
  }

 private:
  // Held by reference, so the folder must outlive the job; the test declares it first.
  const temp_folder::TempFolder& folder_;
};

TEST_F(QRNBridgeSlicedJobTest, JobIsSlicedPackedSentAndBuilt) {
  temp_folder::TempFolder folder;
  const SlicedJob job(folder);
  QRNBridgeKorvoConfig config;
  // The raft takes its material from this extruder: 1 was given material 132, so the packed header
  // must report rafts as 132. No support extruder is set, and supports comes back as -1.
  config.defaultRaftExtruderId = 1;
  config.defaultLayerThickness = 0.1925f;
  config.xSize = 36.0f;
  config.ySize = 20.0f;
  // The material codes 132 and 86 travel through the XML and the slicing into the header's E1 and
  // E2. No third extruder is added, hence the -1 for E3.
  config.addExtruderSettings(QRNBridgeExtruderSettings(1, 132, job.HandOff("cube_Left.stl")));
  config.addExtruderSettings(QRNBridgeExtruderSettings(2, 86, job.HandOff("cube_Right.stl")));
  ASSERT_EQ(Bridge().CreateKorvoitInputXML(config, job.HandOff("cube.xml")), 0);
  const job_fixture::ChildResult run = job.Run();
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(fs::exists(job.HandOff("cube.korvo3")));

  // The previews: a front view made into a BMP by the bridge itself.
  command_fixture::WriteFile(job.HandOff("cube_iso.png"), "isometric");
  // Four bytes a pixel for 8 by 6 pixels, 192 in all, as lodepng's default RGBA format expects.
  std::vector<unsigned char> front(8 * 6 * 4, 200);
  ASSERT_EQ(lodepng::encode(job.HandOff("cube_front.png"), front, 8, 6), 0u);
  ASSERT_EQ(Bridge().ConvertJPEGToBMP(job.HandOff("cube_front.png"), job.HandOff("cube_front.bmp")),
            0);

  QRNBridgeKorvoZPBInput input;
  input.slicedFile = job.HandOff("cube.korvo3");
  input.slicedFileSummary = job.HandOff("cube_summary.xml");
  // This preview is plain text and not an image; it can be compared byte for byte after the print
  // file is read back.
  input.thumbnailImage = job.HandOff("cube_iso.png");
  input.statusViewImage = job.HandOff("cube_front.png");
  input.statusViewBMPImage = job.HandOff("cube_front.bmp");
  input.basePath = job.HandOff("");
  input.percentFillup = 42.0f;
  fs::create_directories(folder.Path("KorvoFiles"));
  // Same file name as the sliced input but in another folder, so packing does not write over what
  // it reads.
  const std::string printFile = folder.Path("KorvoFiles/cube.korvo3");
  QRNBridgeKorvoHeader packed;
  ASSERT_EQ(Bridge().CreateKorvoZPBFile(printFile, input, packed), 0);
  EXPECT_EQ(packed.materialCodeE1, 132);
  EXPECT_EQ(packed.materialCodeE2, 86);
  EXPECT_EQ(packed.materialCodeE3, -1);
  EXPECT_EQ(packed.rafts, 132);
  EXPECT_EQ(packed.supports, -1);
  EXPECT_GT(packed.printTime, 0);
  EXPECT_GT(packed.layerCount, 0);
  EXPECT_EQ(packed.percentFillup, 42.0f);

  QRNBridgeKorvoHeader read;
  ASSERT_EQ(
      Bridge().ReadKorvoZPBFile(printFile, folder.Path("iso.out"), folder.Path("front.out"), read),
      0);
  // Reading back must give the header that packing filled in, apart from the two versions, so
  // those are zeroed before the whole structs are compared.
  QRNBridgeKorvoHeader expected = packed;
  expected.firmwareVersion = expected.minFirmwareVersion = 0.0f;  // not kept in the print file
  EXPECT_EQ(read, expected);
  EXPECT_EQ(command_fixture::ReadFile(folder.Path("iso.out")), "isometric");

  // Sent: the printer keeps identical bytes, and the progress the
  // application reads during the transfer reaches 100.
  int index = -1;
  printer_sim::PrinterSimulator* simulator =
      AddAndConnect(simulator_fixture::OnFreshAddress(), index);
  ASSERT_NE(simulator, nullptr);
  // Atomic because the callback writes it on the transfer's thread while the test reads it here.
  // It starts at -1, below any percentage.
  std::atomic<int> progress{-1};
  app_.OnVital([&](const QRNBridgeCmdIdentifier& event) {
    if ((event.cmdType != 3003 && event.cmdType != 3004) || event.deviceHandle != index) return;
    // A snapshot made on the transfer's own thread, as the status view does.
    const int percent = QRNBridgeKorvo3Printer(index).GetFileTransferProgress(index);
    // Keeps the highest value seen, so a later, lower reading cannot hide that 100 was reached.
    progress = std::max(progress.load(), percent);
  });
  Bridge().ExecutePutFileCmd(index, printFile, "cube.korvo3");
  ASSERT_TRUE(WaitForVital(3004, index));
  // The callback refers to locals of this test, so it is taken off before they go out of scope.
  app_.OnVital(nullptr);
  EXPECT_TRUE(app_.Snapshot().HasVital(3001, index));
  EXPECT_EQ(simulator->Snapshot().files["cube.korvo3"], command_fixture::ReadFile(printFile));
  EXPECT_EQ(progress.load(), 100);

  // Built, paused, resumed and ended, each answered.
  Bridge().ExecuteBuildStartCmd(index, "cube.korvo3");
  ASSERT_TRUE(WaitForVital(2500, index));
  QRNBridgeKorvo3Printer printer(index);
  // One command with the code that answers it and the state the printer must then be in. The order
  // matters: a build is paused before it is resumed, and ended last.
  struct Step {
    void (QRNBridgeVarEzeWrapper::*command)(int);
    int code;
    int state;
  };
  for (const Step& step :
       {Step{&QRNBridgeVarEzeWrapper::ExecuteBuildPauseCmd, 2501, printer_sim::kStatePaused},
        Step{&QRNBridgeVarEzeWrapper::ExecuteBuildResumeCmd, 2502, printer_sim::kStatePrinting},
        Step{&QRNBridgeVarEzeWrapper::ExecuteBuildAbortCmd, 2503, printer_sim::kStateReady}}) {
    SCOPED_TRACE(step.code);
    (Bridge().*step.command)(index);
    // The state is read after the answer has arrived; read earlier it could still be the one
    // before the command. Each step waits for a code of its own, so an earlier answer cannot
    // satisfy it.
    ASSERT_TRUE(WaitForVital(step.code, index));
    EXPECT_EQ(printer.GetKorvo3PrinterStateFromArch(index), step.state);
  }
  EXPECT_TRUE(app_.Snapshot().errors.empty());
}

}  // namespace

}  // namespace qrn_bridge_sliced_job_test
