/*
 * Drives the printer's request handling directly, with no sockets: requests built by the library's
 * JSON utility go in as text, and the same utility parses the answers. The printer keeps its files
 * and build state between requests, so the order of calls matters: a file is stored before its
 * build is started, and each build status question moves a running build on by 50 percent unless a
 * hold stops it.
 */
#include "tools/printer-sim/simulated_printer.h"

#include "connectivity/Source/QRNJsonUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulated_printer_test {

namespace {

using namespace VarEze;
using printer_sim::SimulatedPrinter;

// Built from the method alone. A GET_FILE made this way is given no file name, and the steps below
// expect it to be refused as file not found.
std::string Request(QRNMsgMethod method) {
  std::string text;
  QRNJsonUtility::CreateJsonRequest(method, text);
  return text;
}

// The printer must already hold a file of this name, or it refuses the start with
// kErrorFileNotFound.
std::string BuildStart(const std::string& name) {
  std::string text;
  QRNJsonUtility::CreatePrintRequestMsg(name, "", text);
  return text;
}

// The 50 is the percentage a build gains with each status question, so an unheld build ends at the
// second. Ports keep the identity's defaults, which the codec test expects to be 30304 in the
// discovery answer and 30305 for a put.
SimulatedPrinter Printer(QRNDeviceTypeId model = QRNDeviceTypeId::KORVO_3) {
  printer_sim::PrinterIdentity identity;
  identity.model = model;
  identity.deviceName = "Lab";
  identity.hardwareId = "VSIM-1";
  identity.address = "127.0.0.2";
  return SimulatedPrinter(identity, 50);
}

// The printer's answers as the library reads them: what a request does to
// the build state, and the error code when it is refused.
TEST(SimulatedPrinterTest, BuildsFollowTheStateMachine) {
  // One request, the error code it must bring (0 when it is accepted) and the state the printer
  // must be in afterwards.
  struct Step {
    std::string request;
    int errorCode;
    int state;
  };
  // All steps run on one printer, each from the state the last one left, so they cannot be
  // reordered. A refused request leaves the state alone: the second start finds the printer busy
  // and it goes on printing. Pause and resume do not advance the build, so the two status
  // questions after them still read 50 and 100.
  const std::vector<Step> steps = {
      {BuildStart("missing.korvo3"), printer_sim::kErrorFileNotFound, printer_sim::kStateReady},
      {Request(QRNMsgMethod::BUILD_PAUSE), printer_sim::kErrorNoBuild, printer_sim::kStateReady},
      {BuildStart("part.korvo3"), 0, printer_sim::kStatePrinting},
      {BuildStart("part.korvo3"), printer_sim::kErrorPrinterBusy, printer_sim::kStatePrinting},
      {Request(QRNMsgMethod::BUILD_PAUSE), 0, printer_sim::kStatePaused},
      {Request(QRNMsgMethod::BUILD_RESUME), 0, printer_sim::kStatePrinting},
      {Request(QRNMsgMethod::GET_BUILD_STATUS), 0, printer_sim::kStatePrinting},    // 50 %
      {Request(QRNMsgMethod::GET_BUILD_STATUS), 0, printer_sim::kStateBuildEnded},  // 100 %
      {Request(QRNMsgMethod::BUILD_COMPLETE_ACK), 0, printer_sim::kStateReady},
      {BuildStart("part.korvo3"), 0, printer_sim::kStatePrinting},
      {Request(QRNMsgMethod::BUILD_ABORT), 0, printer_sim::kStateReady},
      {Request(QRNMsgMethod::GET_FILE), printer_sim::kErrorFileNotFound, printer_sim::kStateReady},
      {Request(QRNMsgMethod::DEVICE_RENAME), 0, printer_sim::kStateReady},
      {Request(QRNMsgMethod::PRINTER_NOTICE), printer_sim::kErrorUnsupportedRequest,
       printer_sim::kStateReady},
  };
  SimulatedPrinter printer = Printer();
  printer.StoreFile("part.korvo3", "G1 X0");
  for (const Step& step : steps) {
    auto reply = printer.Answer(step.request);
    ASSERT_TRUE(reply.has_value()) << step.request;
    // New for each step, so that an error code left from a refused request cannot show up in the
    // next one.
    QRNMsgErrorPayload error;
    // The parser returns 0 for an answer without an error and 1 for one that carries an error,
    // whatever its code.
    EXPECT_EQ(QRNJsonUtility::GetErrorCode(reply->answer, error), step.errorCode == 0 ? 0 : 1)
        << reply->answer;
    EXPECT_EQ(error.errorCode, step.errorCode) << reply->answer;
    EXPECT_EQ(printer.State(), step.state) << step.request;
  }
  // Text that cannot be parsed gets no answer at all, unlike a well-formed but unsupported
  // request, which gets an error.
  EXPECT_FALSE(printer.Answer("not json").has_value());
}

// A held build keeps printing at its hold, however often it is asked, and
// goes on to its end once the hold is moved.
TEST(SimulatedPrinterTest, AHeldBuildKeepsPrintingUntilReleased) {
  SimulatedPrinter printer = Printer();
  printer.StoreFile("part.korvo3", "G1 X0");
  printer.HoldBuildAt(50);
  ASSERT_TRUE(printer.Answer(BuildStart("part.korvo3")).has_value());
  // Asking is itself what advances the build, so each call counts as one step and must not be
  // repeated just to look.
  const auto percentAsked = [&printer] {
    QRNBuildStatusInfo status;
    QRNMsgErrorPayload error;
    const auto reply = printer.Answer(Request(QRNMsgMethod::GET_BUILD_STATUS));
    EXPECT_EQ(QRNJsonUtility::GetBuildStatus(reply->answer, status, error), 0);
    return status.percentComplete;
  };
  // The first question reaches the hold. Without it the second would read 100 and end the build,
  // so the later rounds are the ones that prove it.
  for (int question = 0; question < 3; ++question) {
    EXPECT_EQ(percentAsked(), 50);
    EXPECT_EQ(printer.State(), printer_sim::kStatePrinting);
  }
  // The next question adds 50 to the held 50, which reaches 100 and ends the build.
  printer.HoldBuildAt(100);
  EXPECT_EQ(percentAsked(), 100);
  EXPECT_EQ(printer.State(), printer_sim::kStateBuildEnded);
}

// Each answer reads back through the library's own parser.
TEST(SimulatedPrinterTest, AnswersReadBackThroughTheCodec) {
  // Not the default model, so the type name and id in the discovery answer must come from the
  // identity passed in.
  SimulatedPrinter printer = Printer(QRNDeviceTypeId::VERDALO);
  printer.StoreFile("part.korvo3", "G1 X0");
  QRNMsgErrorPayload error;

  QRNMsgDiscoveryPayload discovery;
  auto answer = printer.AnswerDiscovery(Request(QRNMsgMethod::DISCOVER_DEVICE));
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(QRNJsonUtility::GetDeviceDiscoverPayload(*answer, discovery, error), 0);
  EXPECT_EQ(discovery, (QRNMsgDiscoveryPayload{"Lab",
                                               "Verdalo",
                                               QRNDeviceTypeId::VERDALO,
                                               "VSIM-1",
                                               1,
                                               0,
                                               {{kQRNTcpConnection, 30304}}}));
  // The discovery path answers discovery requests only; a valid request of another kind gets
  // nothing.
  EXPECT_FALSE(printer.AnswerDiscovery(Request(QRNMsgMethod::HEARTBEAT)).has_value());

  QRNDeviceInfo info;
  ASSERT_EQ(QRNJsonUtility::GetDeviceInfo(
                printer.Answer(Request(QRNMsgMethod::GET_DEVICE_INFO))->answer, info, error),
            0);
  EXPECT_EQ(info.hwId, "VSIM-1");
  QRNCartridgeInfo cartridges;
  ASSERT_EQ(
      QRNJsonUtility::GetCartridgeInfo(
          printer.Answer(Request(QRNMsgMethod::GET_ALL_PROPERTIES))->answer, cartridges, error),
      0);
  EXPECT_EQ(cartridges.size(), 2u);
  std::vector<int> current, target;
  ASSERT_EQ(QRNJsonUtility::GetExtruderTemperature(
                printer.Answer(Request(QRNMsgMethod::GET_ALL_EXTRUDER_TEMP))->answer, current,
                target, error),
            0);
  EXPECT_EQ(current.size(), 2u);

  std::string fileName;
  // The id handed out at the start is kept, because the status answer must name the same build.
  int buildId = 0;
  ASSERT_EQ(QRNJsonUtility::GetBuildStartResponse(printer.Answer(BuildStart("part.korvo3"))->answer,
                                                  fileName, buildId, error),
            0);
  EXPECT_EQ(fileName, "part.korvo3");
  QRNBuildStatusInfo status;
  ASSERT_EQ(QRNJsonUtility::GetBuildStatus(
                printer.Answer(Request(QRNMsgMethod::GET_BUILD_STATUS))->answer, status, error),
            0);
  EXPECT_EQ(status.buildId, static_cast<std::uint32_t>(buildId));
  // The first question since the start, hence one step of 50.
  EXPECT_EQ(status.percentComplete, 50);

  std::string put;
  QRNJsonUtility::CreateFilePutJsonRequest("new.korvo3", 52000, put, QRNBOOL{0});
  auto putReply = printer.Answer(put);
  // The reply carries two things: the answer text, which names the data port, and the kind of
  // transfer that is to follow there. The build is still printing at this point, and the put is
  // accepted all the same.
  EXPECT_EQ(putReply->transfer, SimulatedPrinter::Transfer::Put);
  QRNConnectionMode mode;
  ASSERT_EQ(QRNJsonUtility::GetConnectionMode(putReply->answer, mode, error), 0);
  EXPECT_EQ(mode, (QRNConnectionMode{kQRNTcpConnection, 30305}));

  // Parsing returns 0 for both outcomes, as each is a well-formed message; the result of the
  // transfer is in fileState, 0 for success and 1 for failure.
  for (const bool succeeded : {true, false}) {
    QRNFileTransferStatusPayload transfer;
    ASSERT_EQ(
        QRNJsonUtility::GetFileTransferStatus(printer.TransferStatus(succeeded), transfer, error),
        0);
    EXPECT_EQ(transfer.fileState, succeeded ? 0 : 1);
  }
}

}  // namespace

}  // namespace simulated_printer_test
