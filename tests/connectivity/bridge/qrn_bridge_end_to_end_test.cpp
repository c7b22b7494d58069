// The bridge driven as the application drives it, against simulated
// printers on loopback: discovery, connection, properties and errors through
// the observers; a job sliced by korvoit, packed, read back, sent and built.
#include "connectivity/bridge/QRNBridgeDevice.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNTransportSettings.h"

#include "tests/connectivity/bridge/bridge_recorder.h"
#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/scoped_environment.h"
#include "tests/connectivity/Source/simulator_fixture.h"
#include "tests/connectivity/Source/temp_folder.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qrn_bridge_end_to_end_test {

namespace {

namespace fs = std::filesystem;
using bridge_recorder::Received;
using bridge_recorder::Recorder;

// Every status event heard, as "code@index".
std::string HeardCodes(const Received& received) {
  std::string text;
  for (const auto& [code, index] : received.vital) text += std::to_string(code) + "@" + std::to_string(index) + " ";
  return text;
}

class QRNBridgeEndToEndTest : public command_fixture::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    QRNBridgeState::Get().Reset();
    bridge_ = QRNBridgeVarEzeWrapper::sharedWrapper();
    bridge_->AttachDeviceDiscoveryObserver(&app_);
    bridge_->AttachVitalParametersObserver(&app_);
    bridge_->AttachDeviceConnectionStatusObserver(&app_);
    bridge_->AttachErrorNotificationObserver(&app_);
  }
  void TearDown() override {
    CommandTest::TearDown();
    for (auto& simulator : simulators_) simulator->Stop();
    QRNBridgeState::Get().Reset();
  }

  QRNBridgeVarEzeWrapper& Bridge() { return *bridge_; }

  // Starts a simulated printer and adds it through the bridge; its device
  // index as the discovery observer heard it, -1 when it was not heard.
  printer_sim::PrinterSimulator& Add(printer_sim::SimulatorOptions options, int& index) {
    simulators_.push_back(simulator_fixture::Started(std::move(options)));
    printer_sim::PrinterSimulator& simulator = *simulators_.back();
    const std::string address = simulator.Options().address;
    const std::size_t heard = app_.Snapshot().discovered.size();
    {
      scoped_environment::ScopedEnvironment target(VarEze::kQRNDiscoveryTargetVariable, address);
      Bridge().ExecuteManuallyAddDeviceCmd(address);
      app_.WaitFor([&](const Received& r) { return r.discovered.size() > heard; });
    }
    // The run would otherwise go on listening for its full time.
    Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
    const Received got = app_.Snapshot();
    index = got.discovered.size() > heard ? got.discovered[heard] : -1;
    return simulator;
  }

  bool WaitForVital(int code, int index) {
    return app_.WaitFor([&](const Received& r) { return r.HasVital(code, index); });
  }

  // The simulator once connected; null when it could not be.
  printer_sim::PrinterSimulator* AddAndConnect(printer_sim::SimulatorOptions options, int& index) {
    printer_sim::PrinterSimulator& simulator = Add(std::move(options), index);
    if (index < 0) return nullptr;
    Bridge().ExecuteDeviceConnectCmd(index);
    return WaitForVital(10, index) ? &simulator : nullptr;
  }

  Recorder app_;

 private:
  QRNBridgeVarEzeWrapper* bridge_ = nullptr;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> simulators_;
};

TEST_F(QRNBridgeEndToEndTest, DiscoveryConnectionPropertiesAndErrorsReachTheApplication) {
  Recorder secondErrorObserver;
  Bridge().AttachErrorNotificationObserver(&secondErrorObserver);
  int index = -1;
  const printer_sim::PrinterSimulator& simulator = Add(simulator_fixture::OnFreshAddress(), index);
  ASSERT_EQ(index, 0);
  const std::string address = simulator.Options().address;
  EXPECT_EQ(Bridge().GetDeviceType(0), 10002);
  EXPECT_EQ(Bridge().GetDeviceType(-1), 0);
  EXPECT_EQ(Bridge().GetDeviceType(5), 0);

  Bridge().ExecuteDeviceConnectCmd(0);
  ASSERT_TRUE(WaitForVital(10, 0));
  EXPECT_TRUE(app_.WaitFor([](const Received& r) {
    return std::find(r.states.begin(), r.states.end(), std::make_pair(std::string("connected"), 0)) != r.states.end();
  }));

  Bridge().ExecuteGetAllDevicePropertiesCmd(0);
  ASSERT_TRUE(WaitForVital(2002, 0));
  Bridge().ExecuteGetDeviceInfoCmd(0);
  ASSERT_TRUE(WaitForVital(2003, 0));
  const QRNBridgeKorvo3Printer snapshot(0);
  EXPECT_EQ(snapshot.GetDeviceHandle(), 0);
  EXPECT_EQ(snapshot.GetDeviceType(), 10002);
  EXPECT_EQ(snapshot.deviceName, printer_sim::DefaultDeviceName(address));
  EXPECT_EQ(snapshot.GetDeviceUniqueID(), printer_sim::DefaultHardwareId(address));
  EXPECT_EQ(snapshot.GetDeviceAddress(), address);
  EXPECT_EQ(snapshot.firmwareVersion, "1.4.2");
  EXPECT_EQ(snapshot.wifiSsid, "velmora-lab");
  EXPECT_EQ(snapshot.totalRecycledBottles, -1);
  // The cartridges in the printer's order, as the library holds them.
  const VarEze::QRNCartridgeInfo held = Table().GetDevice<VarEze::QRNKorvo3Printer>(0)->GetKorvoCartridge();
  ASSERT_GE(held.size(), 2u);
  ASSERT_EQ(snapshot.cartridges.size(), held.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(snapshot.cartridges[i].identifier, static_cast<long long>(i + 1));
    EXPECT_EQ(snapshot.cartridges[i].material, held[i].material);
    EXPECT_EQ(snapshot.cartridges[i].color, held[i].color);
    EXPECT_EQ(snapshot.cartridges[i].percentRemaining, held[i].percentRemaining);
    EXPECT_TRUE(snapshot.cartridges[i].isPresent);
  }
  // Read again: the list is replaced, not extended.
  QRNBridgeKorvo3Printer again(0);
  EXPECT_EQ(again.GetCartridgesFromArch(0).size(), held.size());
  EXPECT_EQ(again.GetTotalRecycledBottlesFromArch(0), -1);

  // Nothing is printing: the printer refuses the pause.
  Bridge().ExecuteBuildPauseCmd(0);
  for (Recorder* observer : {&app_, &secondErrorObserver}) {
    ASSERT_TRUE(observer->WaitFor([](const Received& r) { return !r.errors.empty(); }));
    const QRNBridgeErrorResponse error = observer->Snapshot().errors.front();
    EXPECT_EQ(error.cmd, 12);
    EXPECT_EQ(error.deviceIndex, 0);
    EXPECT_EQ(error.errorDetails.errorCode, printer_sim::kErrorNoBuild);
    EXPECT_EQ(error.errorDetails.errorMessage, "not printing");
  }
  // Before it goes: a notification may still be running on it.
  Bridge().DetachErrorNotificationObserver(&secondErrorObserver);
}

// Discovery as the application starts it; the run may reach only the
// simulator's loopback address.
TEST_F(QRNBridgeEndToEndTest, DiscoveryFindsThePrinterItMayReach) {
  const std::unique_ptr<printer_sim::PrinterSimulator> simulator =
      simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  {
    scoped_environment::ScopedEnvironment target(VarEze::kQRNDiscoveryTargetVariable,
                                                 simulator->Options().address);
    Bridge().StartDeviceDiscovery();
    EXPECT_TRUE(app_.WaitFor([](const Received& r) { return !r.discovered.empty(); }));
  }
  Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
  EXPECT_EQ(app_.Snapshot().discovered.front(), 0);
  EXPECT_EQ(Bridge().GetDeviceType(0), 10002);
  simulator->Stop();
}

// korvoit on a job the bridge wrote, run as the print tab runs it.
class SlicedJob {
 public:
  explicit SlicedJob(const temp_folder::TempFolder& folder) : folder_(folder) {
    fs::create_directories(folder.Path("support/korvoit"));
    fs::create_directories(folder.Path("hand.off"));
    fs::copy_file(fs::path(KORVOIT_PATH).parent_path() / "ConfigurationKorvo123.xml",
                  folder.Path("support/korvoit/ConfigurationKorvo123.xml"));
    for (const char* name : {"cube_Left.stl", "cube_Right.stl"})
      fs::copy_file(fs::path(VELMORA_SAMPLES_DIR) / name, HandOff(name));
  }
  std::string HandOff(const std::string& name) const { return folder_.Path("hand.off/" + name); }
  job_fixture::ChildResult Run() const {
    return job_fixture::RunProgram(KORVOIT_PATH, {HandOff("cube.xml"), KORVOIT_PATH},
                                   {"VELMORA_SUPPORT_DIR=" + folder_.Path("support")},
                                   folder_.Path("stderr.txt"));
  }

 private:
  const temp_folder::TempFolder& folder_;
};

TEST_F(QRNBridgeEndToEndTest, JobIsSlicedPackedSentAndBuilt) {
  temp_folder::TempFolder folder;
  const SlicedJob job(folder);
  QRNBridgeKorvoConfig config;
  config.defaultRaftExtruderId = 1;
  config.defaultLayerThickness = 0.1925f;
  config.xSize = 36.0f;
  config.ySize = 20.0f;
  config.addExtruderSettings(QRNBridgeExtruderSettings(1, 132, job.HandOff("cube_Left.stl")));
  config.addExtruderSettings(QRNBridgeExtruderSettings(2, 86, job.HandOff("cube_Right.stl")));
  ASSERT_EQ(Bridge().CreateKorvoitInputXML(config, job.HandOff("cube.xml")), 0);
  const job_fixture::ChildResult run = job.Run();
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(fs::exists(job.HandOff("cube.korvo3")));

  // The previews: a front view made into a BMP by the bridge itself.
  command_fixture::WriteFile(job.HandOff("cube_iso.png"), "isometric");
  std::vector<unsigned char> front(8 * 6 * 4, 200);
  ASSERT_EQ(lodepng::encode(job.HandOff("cube_front.png"), front, 8, 6), 0u);
  ASSERT_EQ(Bridge().ConvertJPEGToBMP(job.HandOff("cube_front.png"), job.HandOff("cube_front.bmp")), 0);

  QRNBridgeKorvoZPBInput input;
  input.slicedFile = job.HandOff("cube.korvo3");
  input.slicedFileSummary = job.HandOff("cube_summary.xml");
  input.thumbnailImage = job.HandOff("cube_iso.png");
  input.statusViewImage = job.HandOff("cube_front.png");
  input.statusViewBMPImage = job.HandOff("cube_front.bmp");
  input.basePath = job.HandOff("");
  input.percentFillup = 42.0f;
  fs::create_directories(folder.Path("KorvoFiles"));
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
  ASSERT_EQ(Bridge().ReadKorvoZPBFile(printFile, folder.Path("iso.out"), folder.Path("front.out"), read), 0);
  QRNBridgeKorvoHeader expected = packed;
  expected.firmwareVersion = expected.minFirmwareVersion = 0.0f;  // not kept in the print file
  EXPECT_EQ(read, expected);
  EXPECT_EQ(command_fixture::ReadFile(folder.Path("iso.out")), "isometric");

  // Sent: the printer keeps identical bytes, and the progress the
  // application reads during the transfer reaches 100.
  int index = -1;
  printer_sim::PrinterSimulator* simulator = AddAndConnect(simulator_fixture::OnFreshAddress(), index);
  ASSERT_NE(simulator, nullptr);
  std::atomic<int> progress{-1};
  app_.OnVital([&](const QRNBridgeCmdIdentifier& event) {
    if ((event.cmdType != 3003 && event.cmdType != 3004) || event.deviceHandle != index) return;
    // A snapshot made on the transfer's own thread, as the status view does.
    const int percent = QRNBridgeKorvo3Printer(index).GetFileTransferProgress(index);
    progress = std::max(progress.load(), percent);
  });
  Bridge().ExecutePutFileCmd(index, printFile, "cube.korvo3");
  ASSERT_TRUE(WaitForVital(3004, index));
  app_.OnVital(nullptr);
  EXPECT_TRUE(app_.Snapshot().HasVital(3001, index));
  EXPECT_EQ(simulator->Snapshot().files["cube.korvo3"], command_fixture::ReadFile(printFile));
  EXPECT_EQ(progress.load(), 100);

  // Built, paused, resumed and ended, each answered.
  Bridge().ExecuteBuildStartCmd(index, "cube.korvo3");
  ASSERT_TRUE(WaitForVital(2500, index));
  QRNBridgeKorvo3Printer printer(index);
  struct Step {
    void (QRNBridgeVarEzeWrapper::*command)(int);
    int code;
    int state;
  };
  for (const Step& step : {Step{&QRNBridgeVarEzeWrapper::ExecuteBuildPauseCmd, 2501, printer_sim::kStatePaused},
                           Step{&QRNBridgeVarEzeWrapper::ExecuteBuildResumeCmd, 2502, printer_sim::kStatePrinting},
                           Step{&QRNBridgeVarEzeWrapper::ExecuteBuildAbortCmd, 2503, printer_sim::kStateReady}}) {
    SCOPED_TRACE(step.code);
    (Bridge().*step.command)(index);
    ASSERT_TRUE(WaitForVital(step.code, index));
    EXPECT_EQ(printer.GetKorvo3PrinterStateFromArch(index), step.state);
  }
  EXPECT_TRUE(app_.Snapshot().errors.empty());
}

// The application may name the printer that is current rather than the one
// sending: the abort still ends the transfer that runs.
TEST_F(QRNBridgeEndToEndTest, TransferAbortEndsTheTransferThatRuns) {
  int sending = -1;
  int other = -1;
  printer_sim::SimulatorOptions held = simulator_fixture::OnFreshAddress();
  held.holdData = true;  // the transfer stays under way
  ASSERT_NE(AddAndConnect(held, sending), nullptr);
  ASSERT_NE(AddAndConnect(simulator_fixture::OnFreshAddress(), other), nullptr);
  ASSERT_NE(sending, other);

  temp_folder::TempFolder folder;
  command_fixture::WriteFile(folder.Path("big.korvo3"), command_fixture::Pattern(32u << 20));
  Bridge().ExecutePutFileCmd(sending, folder.Path("big.korvo3"), "big.korvo3");
  // Aborted as soon as it is announced, whether or not its thread runs yet.
  ASSERT_TRUE(WaitForVital(3001, sending));
  Bridge().ExecuteFileTransferAbortCmd(other);
  ASSERT_TRUE(WaitForVital(3006, sending)) << HeardCodes(app_.Snapshot());
  EXPECT_FALSE(app_.Snapshot().HasVital(3004, sending));
}

}  // namespace

}  // namespace qrn_bridge_end_to_end_test
