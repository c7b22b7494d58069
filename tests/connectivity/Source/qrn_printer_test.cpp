/*
 * Drives the printer classes with hand-made answers and checks what each stores, returns and logs.
 * A printer is built from a discovery answer and given an address, which it needs to count as
 * complete; later answers for device information, temperatures, build status and state then update
 * it. The connection tests look up ports by purpose and type. The transfer tests install a factory
 * from a fake session maker, whose records show how a printer starts, feeds, aborts and deletes
 * the session in its single slot. Many cases pin down differences between the models, so a change
 * to shared behaviour can show up under several printers.
 */
#include "connectivity/Source/QRNBrondelPrinter.h"
#include "connectivity/Source/QRNKorvo2Printer.h"
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNKorvoProPrinter.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"
#include "connectivity/Source/QRNZanthorFamilyPrinter.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/fake_transfer_session.h"
#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrn_printer_test {

namespace {

using namespace VarEze;
using answer_text::Answer;
using answer_text::DiscoveryAnswer;
using fake_transfer_session::Maker;

using Make = std::function<std::shared_ptr<QRNPrinter>(const std::string&, QRNMsgErrorPayload&)>;

// Hides the concrete class behind one function type, so that a single table can build printers of
// different models.
template <class T>
Make MakerOf() {
  return [](const std::string& answer, QRNMsgErrorPayload& error) {
    return std::make_shared<T>(answer, error);
  };
}

// A printer of class T read from a discovery answer of its own model, with
// an address.
template <class T>
std::shared_ptr<T> Discovered(int modelId, const std::string& name = "Lab") {
  // The error payload is dropped here; tests that care about a failed discovery construct the
  // printer themselves.
  QRNMsgErrorPayload error;
  auto printer = std::make_shared<T>(DiscoveryAnswer(modelId, "HW-1", name), error);
  printer->SetIpAddress("127.0.0.9");
  return printer;
}

// This model reads short keys, so it needs its own answer: the default name gives
// {"DN":"Lab","HID":"K2-1"}. The name is pasted in unescaped and must not contain quotes or
// backslashes.
std::shared_ptr<QRNKorvo2Printer> Korvo2(const std::string& name = "Lab") {
  QRNMsgErrorPayload error;
  auto printer = std::make_shared<QRNKorvo2Printer>(
      answer_text::Korvo2Answer(1, R"({"DN":")" + name + R"(","HID":"K2-1"})"), error);
  printer->SetIpAddress("127.0.0.9");
  return printer;
}

// Compares the models on the same kinds of discovery answer. The Korvo 3, KorvoPro and Verdalo
// cases complete with a name or, where the name is empty, with the hardware id in its place; the
// Brondel, Marvex 6000 and Zanthor cases keep the empty name and stay incomplete. Missing
// connection counts read as -1, which does not make a printer incomplete.
TEST(QRNPrinterTest, DiscoveryAnswerMakesTheIdentity) {
  const std::string noCounts = answer_text::kControlMode;
  struct Case {
    const char* what;
    Make make;
    std::string answer;
    std::string name;
    int ok;
    int active;
    int available;
    std::string firmware;
  };
  const std::vector<Case> cases = {
      {"Korvo 3", MakerOf<QRNKorvo3Printer>(), DiscoveryAnswer(10002, "HW-1"), "Lab", 1, 1, 3, ""},
      {"Korvo 3 without a name is named by its hardware id", MakerOf<QRNKorvo3Printer>(),
       DiscoveryAnswer(10002, "HW-1", ""), "HW-1", 1, 1, 3, ""},
      {"KorvoPro without a name", MakerOf<QRNKorvoProPrinter>(), DiscoveryAnswer(10004, "HW-1", ""),
       "HW-1", 1, 1, 3, ""},
      {"Verdalo without counts", MakerOf<QRNVerdaloPrinter>(),
       DiscoveryAnswer(10005, "HW-1", "Lab", noCounts), "Lab", 1, -1, -1, ""},
      {"another model's answer", MakerOf<QRNKorvo3Printer>(), DiscoveryAnswer(10005, "HW-1"), "Lab",
       0, 1, 3, ""},
      {"Brondel without firmware", MakerOf<QRNBrondelPrinter>(), DiscoveryAnswer(20, "HW-1"), "Lab",
       1, 1, 3, "v1.0.0.0"},
      {"Brondel with firmware", MakerOf<QRNBrondelPrinter>(),
       DiscoveryAnswer(20, "HW-1", "Lab", noCounts + R"(,"firmware_version":"v2.1.0.7")"), "Lab", 1,
       -1, -1, "v2.1.0.7"},
      {"Brondel without a name", MakerOf<QRNBrondelPrinter>(), DiscoveryAnswer(20, "HW-1", ""), "",
       0, 1, 3, "v1.0.0.0"},
      {"Gralt takes no firmware", MakerOf<QRNGraltPrinter>(),
       DiscoveryAnswer(30000, "HW-1", "Lab", noCounts + R"(,"firmware_version":"v2")"), "Lab", 1,
       -1, -1, ""},
      {"Marvex 6000 without a name", MakerOf<QRNMarvex6KPrinter>(),
       DiscoveryAnswer(30002, "HW-1", ""), "", 0, 1, 3, ""},
      {"Zanthor", MakerOf<QRNZanthorPrinter>(), DiscoveryAnswer(30001, "HW-1"), "Lab", 1, 1, 3, ""},
      {"Zanthor without a name", MakerOf<QRNZanthorPrinter>(), DiscoveryAnswer(30001, "HW-1", ""),
       "", 0, 1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRNMsgErrorPayload error;
    std::shared_ptr<QRNPrinter> printer = c.make(c.answer, error);
    // Identity alone is not enough: IsOk stays 0 until an address is set, even for a complete
    // answer.
    EXPECT_EQ(printer->IsOk(), 0) << "no address yet";
    printer->SetIpAddress("127.0.0.9");
    EXPECT_EQ(printer->IsOk(), c.ok);
    EXPECT_EQ(printer->GetDeviceName(), c.name);
    EXPECT_EQ(printer->GetHwId(), "HW-1");
    EXPECT_EQ(printer->GetActiveConnections(), c.active);
    EXPECT_EQ(printer->GetAvailableConnections(), c.available);
    EXPECT_EQ(printer->GetFirmwareVersion(), c.firmware);
    EXPECT_EQ(printer->GetConnectionPort(QRNConnectionPurpose::CONTROL, kQRNTcpConnection), 30304);
    // An incomplete identity is not reported through the payload, so callers must ask IsOk as
    // well.
    EXPECT_EQ(error, QRNMsgErrorPayload{});
  }
}

// An error response in place of a discovery answer passes its code, 9, and its text to the
// caller's payload and leaves the hardware id empty. Setting the address afterwards does not make
// such a printer complete.
TEST(QRNPrinterTest, UnreadableDiscoveryAnswerLeavesAnIncompletePrinter) {
  log_capture::LogCapture log;
  QRNMsgErrorPayload error;
  QRNKorvo3Printer printer(answer_text::ErrorAnswer(1, 9, "busy", 2), error);
  printer.SetIpAddress("127.0.0.9");
  EXPECT_EQ(printer.IsOk(), 0);
  EXPECT_EQ(printer.GetHwId(), "");
  EXPECT_EQ(printer.GetPrinterState(), 0);
  EXPECT_EQ(error, (QRNMsgErrorPayload{9, 2, "busy"}));
  EXPECT_TRUE(log.Contains("QRNKorvo3Printer object could not be initialized correctly."));
  // The state before any answer differs by class: 1 for a default Brondel printer, against 0 for
  // the Korvo 3 printer above.
  EXPECT_EQ(QRNBrondelPrinter().GetPrinterState(), 1);
}

TEST(QRNPrinterTest, DeviceInformationOfTheKorvo3Design) {
  const std::string info =
      R"("model_name":"Korvo 3","model_id":10005,"hw_id":"HW-2","is_printer_fan_on":true,)"
      R"("is_parts_fan_on":false,"wifi_ssid":"lab-net","firmware_version":"2.0","is_btle_on":true)";
  auto verdalo = Discovered<QRNVerdaloPrinter>(10005);
  QRNMsgErrorPayload error;
  // Stores non-zero print jet temperatures first, so that the zeros expected after SetDeviceInfo
  // show that device information overwrites them.
  verdalo->SetExtruderTemperatures(Answer(22, R"({"current_temp":[200,210],"target_temp":[]})"),
                                   error);
  // -1 stands for a count that has not been read yet, which keeps it apart from a real count of 0.
  EXPECT_EQ(verdalo->GetTotalRecycledBottles(), -1);

  ASSERT_EQ(
      verdalo->SetDeviceInfo(
          Answer(15, R"({"device_name":"","total_recycled_bottles":12,)" + info + "}"), error),
      0);
  EXPECT_EQ(verdalo->GetDeviceName(), "");  // no fallback to the hardware id here
  EXPECT_EQ(verdalo->GetHwId(), "HW-2");
  // The brand name does not follow the answer's model_name, which is "Korvo 3" here.
  EXPECT_EQ(verdalo->GetBrandName(), "Model 10005");
  EXPECT_EQ(verdalo->GetWifiSsid(), "lab-net");
  EXPECT_EQ(verdalo->GetFirmwareVersion(), "2.0");
  EXPECT_EQ(verdalo->GetIsPrinterFanOn(), 1);
  EXPECT_EQ(verdalo->GetIsPartsFanOn(), 0);
  EXPECT_EQ(verdalo->GetIsBluetoothOn(), 1);
  EXPECT_EQ(verdalo->GetLeftCurrentPrintJetTemp(), 0);
  EXPECT_EQ(verdalo->GetRightCurrentPrintJetTemp(), 0);
  EXPECT_EQ(verdalo->GetTotalRecycledBottles(), 12);

  // An answer without a count keeps the count; one that cannot be read
  // keeps everything.
  ASSERT_EQ(verdalo->SetDeviceInfo(Answer(15, R"({"device_name":"B",)" + info + "}"), error), 0);
  EXPECT_EQ(verdalo->GetTotalRecycledBottles(), 12);
  // This answer has a name but lacks the other fields. Since the name stays "B", nothing may be
  // stored before the whole answer has been read.
  EXPECT_EQ(verdalo->SetDeviceInfo(Answer(15, R"({"device_name":"C"})"), error), 1);
  EXPECT_EQ(verdalo->GetDeviceName(), "B");
}

// One value goes to the left print jet, two go to left and right, and with three only the first is
// used, as the left one. A side without a value reads -1. Current and target lists are judged
// separately, so [200] with an empty target list gives 200 and -1 on the left.
TEST(QRNPrinterTest, ExtruderTemperaturesByListLength) {
  struct Case {
    std::string payload;
    int leftCurrent, rightCurrent, leftTarget, rightTarget;
  };
  const std::vector<Case> cases = {
      {R"({"current_temp":[200],"target_temp":[]})", 200, -1, -1, -1},
      {R"({"current_temp":[200,210],"target_temp":[220,230]})", 200, 210, 220, 230},
      {R"({"current_temp":[200,210,215],"target_temp":[220,230,240]})", 200, -1, 220, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    auto printer = Discovered<QRNKorvo3Printer>(10002);
    QRNMsgErrorPayload error;
    ASSERT_EQ(printer->SetExtruderTemperatures(Answer(22, c.payload), error), 0);
    EXPECT_EQ(printer->GetLeftCurrentPrintJetTemp(), c.leftCurrent);
    EXPECT_EQ(printer->GetRightCurrentPrintJetTemp(), c.rightCurrent);
    EXPECT_EQ(printer->GetLeftTargetPrintJetTemp(), c.leftTarget);
    EXPECT_EQ(printer->GetRightTargetPrintJetTemp(), c.rightTarget);
  }
}

// Follows one Korvo 3 printer through a good start, a pause, a failed start and a status answer,
// so the order of the steps matters: each check relies on the build id and file name left by the
// step before.
TEST(QRNPrinterTest, BuildStartAndStatusAnswers) {
  log_capture::LogCapture log;
  auto korvo = Discovered<QRNKorvo3Printer>(10002);
  QRNMsgErrorPayload error;
  ASSERT_EQ(
      korvo->ProcessCommandResponse(QRNMsgMethod::BUILD_START,
                                    Answer(11, R"({"build_id":42,"file_name":"a.korvo3"})"), error),
      0);
  EXPECT_EQ(korvo->GetBuildFileName(), "a.korvo3");
  EXPECT_EQ(korvo->GetBuildJobID(), 42);
  // The answer to a pause is not parsed, so text that is no JSON still gives 0 and the running
  // job's id stays.
  EXPECT_EQ(korvo->ProcessCommandResponse(QRNMsgMethod::BUILD_PAUSE, "not read", error), 0);
  EXPECT_EQ(korvo->GetBuildJobID(), 42);
  // A start answer without id and file name fails and also clears the earlier job, so 42 becomes
  // -1 and the name becomes empty.
  EXPECT_EQ(korvo->ProcessCommandResponse(QRNMsgMethod::BUILD_START, Answer(11, "{}"), error), 1);
  EXPECT_EQ(korvo->GetBuildFileName(), "");
  EXPECT_EQ(korvo->GetBuildJobID(), -1);
  EXPECT_TRUE(log.Contains(
      "Build Start Command failed, would be a genuine error or build id/filename is missing."));

  auto pro = Discovered<QRNKorvoProPrinter>(10004);
  // Drops what the Korvo 3 printer logged, because the list below is compared as a whole and must
  // hold the KorvoPro printer's messages only.
  log.Clear();
  EXPECT_EQ(pro->ProcessCommandResponse(QRNMsgMethod::BUILD_START, Answer(11, "{}"), error), 1);
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"."});

  const std::string status =
      R"({"build_id":77,"build_filename":"p.korvo3","device_state":3,"build_total_time_min":120,)"
      R"("build_print_time_remaining":45,"build_max_height":52.5,"build_current_height":20.25,)"
      R"("build_print_percent":62,"build_is_heater_on":true,"build_current_temp":[215,220],)"
      R"("build_target_temp":[230,230]})";
  ASSERT_EQ(korvo->SetBuildStatus(Answer(17, status), error), 0);
  // The status answer also updates the job id, from the -1 of the failed start to 77.
  EXPECT_EQ(korvo->GetBuildJobID(), 77);
  EXPECT_EQ(korvo->GetBuildStatus().percentComplete, 62);
  EXPECT_EQ(korvo->GetBuildStatus().targetTemps, (std::vector<int>{230, 230}));
  // The answer carries device_state 3, but that value belongs to the build status; the printer's
  // own state changes through SetDeviceState or SetAllDeviceProperties.
  EXPECT_EQ(korvo->GetPrinterState(), 0) << "the build status keeps its own state";

  // The Brondel printer accepts the same answer but takes less from it: the file name is stored,
  // while the temperatures stay empty and the build id stays 0.
  auto brondel = Discovered<QRNBrondelPrinter>(20);
  ASSERT_EQ(brondel->SetBuildStatus(Answer(17, status), error), 0);
  EXPECT_EQ(brondel->GetBuildStatus().fileName, "p.korvo3");
  EXPECT_TRUE(brondel->GetBuildStatus().currentTemps.empty());
  EXPECT_EQ(brondel->GetBuildStatus().buildId, 0u);
}

TEST(QRNPrinterTest, AllPropertiesStoreEachPartThatWasRead) {
  log_capture::LogCapture log;
  auto korvo = Discovered<QRNKorvo3Printer>(10002);
  QRNMsgErrorPayload error;
  // The answer has a state but no cartridge information. The call returns 1, yet the 9 is stored,
  // so a result of 1 does not mean that nothing changed.
  EXPECT_EQ(korvo->SetAllDeviceProperties(Answer(19, R"({"device_state":9})"), error), 1);
  EXPECT_EQ(korvo->GetPrinterState(), 9);
  EXPECT_TRUE(log.Contains("QRNKorvo3Printer cartridge info not set."));

  // A state answer that is a printer's error response is not logged by the
  // printer: the dispatcher reports it.
  log.Clear();
  QRNMsgErrorPayload refused;
  EXPECT_EQ(korvo->SetDeviceState(answer_text::ErrorAnswer(18, 4, "busy", 1), refused), 1);
  EXPECT_EQ(refused.errorCode, 4);
  EXPECT_FALSE(log.Contains("device state not set"));
  // An answer that is no error response but lacks the state is logged by the printer itself, and
  // the earlier state, 9, is kept.
  EXPECT_EQ(korvo->SetDeviceState(Answer(18, "{}"), error), 1);
  EXPECT_TRUE(log.Contains("QRNKorvo3Printer device state not set."));
  EXPECT_EQ(korvo->GetPrinterState(), 9);

  auto gralt = Discovered<QRNGraltPrinter>(30000);
  // For Gralt one answer carries both identity and state, and it succeeds without any cartridge
  // information. The name from discovery is replaced by the new one.
  EXPECT_EQ(gralt->SetAllDeviceProperties(
                DiscoveryAnswer(30000, "HW-7", "Renamed",
                                std::string(answer_text::kControlMode) + R"(,"device_state":5)"),
                error),
            0);
  EXPECT_EQ(gralt->GetDeviceName(), "Renamed");
  EXPECT_EQ(gralt->GetPrinterState(), 5);
}

TEST(QRNPrinterTest, ConnectionModesAndHandles) {
  auto printer = Discovered<QRNKorvo3Printer>(10002);
  // Two data ports of the TCP type with one of type 2 between them: the lookup has to match the
  // type first and then take the newest entry, 30307 rather than 30305.
  printer->AddConnectionMode({kQRNTcpConnection, 30305}, QRNConnectionPurpose::DATA);
  printer->AddConnectionMode({2, 30306}, QRNConnectionPurpose::DATA);
  printer->AddConnectionMode({kQRNTcpConnection, 30307}, QRNConnectionPurpose::DATA);
  // The newest data port is the one in use; the control port stays the
  // first the discovery answer named.
  EXPECT_EQ(printer->GetConntionPort(QRNConnectionPurpose::DATA, kQRNTcpConnection), 30307);
  EXPECT_EQ(printer->GetConntionPort(QRNConnectionPurpose::DATA, 2), 30306);

  QRNTCPConnectionHandle handle("untouched", 1, 1);
  // The control list has no mode of type 3, so the call returns 0 and must leave the caller's
  // handle as it was.
  EXPECT_EQ(printer->GetTCPConnectionHandle(handle, QRNConnectionPurpose::CONTROL, 3), 0);
  EXPECT_EQ(handle, QRNTCPConnectionHandle("untouched", 1, 1));
  EXPECT_EQ(
      printer->GetTCPConnectionHandle(handle, QRNConnectionPurpose::CONTROL, kQRNTcpConnection), 1);
  EXPECT_EQ(handle, QRNTCPConnectionHandle("127.0.0.9", 30304, 1));

  log_capture::LogCapture log;
  // Has a control port but no address, so the call returns 0 and a description of the printer is
  // logged.
  QRNKorvo3Printer unaddressed;
  unaddressed.SetConnectionModes({{kQRNTcpConnection, 30304}}, QRNConnectionPurpose::CONTROL);
  EXPECT_EQ(
      unaddressed.GetTCPConnectionHandle(handle, QRNConnectionPurpose::CONTROL, kQRNTcpConnection),
      0);
  EXPECT_EQ(handle.port, 30304);
  EXPECT_TRUE(log.Contains("\nQRNKorvo3Printer: {brandName:"));
}

// Walks the slot through its whole life: empty, without a factory, filled, replaced, destroyed and
// destroyed again. The fake's records outlive the sessions, which lets the test read the abort and
// delete marks after a session is gone.
TEST(QRNPrinterTest, TransferSessionSlot) {
  Maker maker;
  maker.fileLength = 5000;
  auto printer = Discovered<QRNKorvo3Printer>(10002);
  std::uint64_t done = 7;
  std::uint64_t total = 7;
  // With an empty slot the status is -1 and the output arguments are not written; the starting
  // value of 7 makes that visible.
  EXPECT_EQ(printer->GetFileTransferStatus(done, total), -1);
  EXPECT_EQ(done, 7u);
  // Start, data and destroy must be harmless without a session; the data is dropped, not kept for
  // a later one.
  printer->StartTransfer();
  printer->PutDataIntoQueue("dropped");
  printer->DestroyFileTransferSession();
  EXPECT_EQ(
      printer->SetupFileTransferSession("127.0.0.9", 30305, QRNFileTransferOperation::FILE_PUT), 1)
      << "no session without a factory";

  printer->SetFileTransferSessionFactory(maker.Factory());
  QRNFileTransferMetaData metaData;
  metaData.filePath = "/tmp/part.korvo3";
  metaData.fileName = "part.korvo3";
  metaData.fileType = static_cast<QRNFileTransferType>(3446);
  // The metadata has to be set before the session is created, because the request takes its path,
  // name and type from it.
  printer->SetFileTransferMetaData(metaData);
  ASSERT_EQ(
      printer->SetupFileTransferSession("127.0.0.99", 30310, QRNFileTransferOperation::FILE_PUT),
      0);
  ASSERT_EQ(maker.Records().size(), 1u);
  auto first = maker.Records()[0];
  EXPECT_EQ(first->request.deviceIpAddress, "127.0.0.9") << "the printer's own address";
  EXPECT_EQ(first->request.dataPort, 30310);
  EXPECT_EQ(first->request.absoluteFilePath, "/tmp/part.korvo3");
  EXPECT_EQ(first->request.fileName, "part.korvo3");
  EXPECT_EQ(first->request.transferType, metaData.fileType);
  // The size was not set by the caller; it comes from the new session, whose fake file length is
  // 5000.
  EXPECT_EQ(printer->GetFileTransferMetaData().fileSize, 5000u);
  EXPECT_EQ(printer->GetFileTransferSessionPort(), 30310);
  EXPECT_EQ(printer->GetFileTransferStatus(done, total), 0);
  EXPECT_EQ(total, 5000u);

  printer->StartTransfer();
  // A second start must not reach the session, so the fake counts one start.
  printer->StartTransfer();
  EXPECT_EQ(first->starts, 1);

  // A new session replaces the old one, which is aborted, not left running.
  ASSERT_EQ(printer->SetupFileTransferSession("", 30311, QRNFileTransferOperation::FILE_GET), 0);
  EXPECT_EQ(first->aborts, 1);
  EXPECT_TRUE(first->deleted);
  auto second = maker.Records()[1];
  printer->PutDataIntoQueue("abc");
  EXPECT_EQ(second->Received(), "abc");
  EXPECT_EQ(printer->GetFileTransferStatus(done, total), 1);
  EXPECT_EQ(printer->GetFileTransferSessionOperation(), QRNFileTransferOperation::FILE_GET);

  printer->DestroyFileTransferSession();
  // The second call finds an empty slot, so the abort count stays at 1. Afterwards the status is
  // -1 again and the port 0.
  printer->DestroyFileTransferSession();
  EXPECT_EQ(second->aborts, 1);
  EXPECT_TRUE(second->deleted);
  EXPECT_EQ(printer->GetFileTransferStatus(done, total), -1);
  EXPECT_EQ(printer->GetFileTransferSessionPort(), 0);
}

// Setup returns 0 only for a ready session on the Korvo 3 and Korvo 2 printers, whereas the
// Brondel printer also accepts a waiting one. An aborted session counts as a failure for Gralt. A
// result of 1 does not empty the slot, so the session is still there to be destroyed or replaced.
TEST(QRNPrinterTest, WhichNewSessionCountsAsSetUp) {
  struct Case {
    const char* what;
    std::shared_ptr<QRNPrinter> printer;
    QRNFileTransferState state;
    int result;
    std::uint64_t fileSize;  // only a ready session of the Korvo 3's design sets it
  };
  const std::vector<Case> cases = {
      {"Korvo 3, ready", Discovered<QRNKorvo3Printer>(10002), QRNFileTransferState::READY, 0, 10},
      {"Korvo 3, waiting", Discovered<QRNKorvo3Printer>(10002), QRNFileTransferState::WAITING, 1,
       0},
      {"Brondel, waiting", Discovered<QRNBrondelPrinter>(20), QRNFileTransferState::WAITING, 0, 0},
      {"Gralt, aborted", Discovered<QRNGraltPrinter>(30000), QRNFileTransferState::ABORTED, 1, 0},
      {"Korvo 2, ready", Korvo2(), QRNFileTransferState::READY, 0, 10},
      {"Korvo 2, waiting", Korvo2(), QRNFileTransferState::WAITING, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Maker maker;
    // The state and length must be set before setup, which creates the session and judges it at
    // once.
    maker.initialState = c.state;
    maker.fileLength = 10;
    c.printer->SetFileTransferSessionFactory(maker.Factory());
    EXPECT_EQ(c.printer->SetupFileTransferSession("", 30305, QRNFileTransferOperation::FILE_PUT),
              c.result);
    EXPECT_NE(c.printer->GetQRNFileTransferSession(), nullptr) << "the session stays in the slot";
    EXPECT_EQ(c.printer->GetFileTransferMetaData().fileSize, c.fileSize);
  }
}

TEST(QRNPrinterTest, SessionsEndWithTheirPrinterAndGraltAbortKeepsTheSession) {
  Maker maker;
  auto gralt = Discovered<QRNGraltPrinter>(30000);
  gralt->SetFileTransferSessionFactory(maker.Factory());
  // Aborting with an empty slot must do nothing.
  gralt->AbortFileTransfer();
  ASSERT_EQ(gralt->SetupFileTransferSession("", 30305, QRNFileTransferOperation::FILE_PUT), 0);
  // Abort stops the transfer but leaves the session in the slot; deleting it takes
  // DestroyFileTransferSession, a new setup or the end of the printer.
  gralt->AbortFileTransfer();
  auto record = maker.Records()[0];
  EXPECT_EQ(record->aborts, 1);
  EXPECT_NE(gralt->GetQRNFileTransferSession(), nullptr);
  gralt->DestroyFileTransferSession();
  EXPECT_TRUE(record->deleted);

  ASSERT_EQ(gralt->SetupFileTransferSession("", 30305, QRNFileTransferOperation::FILE_PUT), 0);
  auto last = maker.Records()[1];
  // Releases the test's only pointer to the printer, so its destructor runs and has to abort and
  // delete the session that is still in the slot.
  gralt.reset();
  EXPECT_EQ(last->aborts, 1);
  EXPECT_TRUE(last->deleted);
}

}  // namespace

namespace {

// The control and data purposes both lead to port 30308, without any AddConnectionMode call. The
// connection counts read 1 and 0, and an empty name leaves the printer incomplete, with no
// fallback to the hardware id.
TEST(QRNPrinterTest, Korvo2IsReachedOnItsOnePort) {
  auto printer = Korvo2();
  EXPECT_EQ(printer->IsOk(), 1);
  EXPECT_EQ(printer->GetDeviceName(), "Lab");
  EXPECT_EQ(printer->GetHwId(), "K2-1");
  EXPECT_EQ(printer->GetBrandName(), "Korvo 2");
  EXPECT_EQ(printer->GetModelName(), "Korvo 2");
  EXPECT_EQ(printer->GetDeviceType(), QRNDeviceTypeId::KORVO_2);
  EXPECT_EQ(printer->GetActiveConnections(), 1);
  EXPECT_EQ(printer->GetAvailableConnections(), 0);
  for (QRNConnectionPurpose purpose : {QRNConnectionPurpose::CONTROL, QRNConnectionPurpose::DATA}) {
    QRNTCPConnectionHandle handle;
    EXPECT_EQ(printer->GetTCPConnectionHandle(handle, purpose, kQRNTcpConnection), 1);
    EXPECT_EQ(handle.ipAddress, "127.0.0.9");
    EXPECT_EQ(handle.port, 30308);
  }
  EXPECT_EQ(Korvo2("")->IsOk(), 0);

  log_capture::LogCapture log;
  QRNMsgErrorPayload error;
  // An answer with the long keys of the other models cannot be read by this class, so the printer
  // stays incomplete even with an address.
  QRNKorvo2Printer longKeys(DiscoveryAnswer(10001, "HW-1"), error);
  longKeys.SetIpAddress("127.0.0.9");
  EXPECT_EQ(longKeys.IsOk(), 0);
  EXPECT_TRUE(log.Contains("QRNKorvo2Printer object could not be initialized correctly."));
}

// The steps build on each other: the cartridge and state stored by the first answer are what the
// later, partial answers must keep or replace.
TEST(QRNPrinterTest, Korvo2ShortAnswers) {
  log_capture::LogCapture log;
  auto printer = Korvo2();
  QRNMsgErrorPayload error;
  const std::string cartridges = R"("C":[{"CMAT":1,"CCLR":12,"CREM":40}])";
  EXPECT_EQ(printer->SetAllDeviceProperties(
                answer_text::Korvo2Answer(19, "{" + cartridges + R"(,"DS":7})"), error),
            0);
  EXPECT_EQ(printer->GetPrinterState(), 7);
  ASSERT_EQ(printer->GetKorvoCartridge().size(), 1u);
  EXPECT_EQ(printer->GetKorvoCartridge()[0].color, 12);

  // Each part is stored when it was read, whatever became of the other.
  EXPECT_EQ(printer->SetAllDeviceProperties(answer_text::Korvo2Answer(19, R"({"DS":3})"), error),
            1);
  EXPECT_EQ(printer->GetPrinterState(), 3);
  EXPECT_EQ(printer->GetKorvoCartridge().size(), 1u);
  EXPECT_TRUE(log.Contains("QRNKorvo2Printer cartridge info not set."));
  // The reverse of the step above: cartridges without a state also give 1, this time with the
  // message about the state.
  EXPECT_EQ(
      printer->SetAllDeviceProperties(answer_text::Korvo2Answer(19, "{" + cartridges + "}"), error),
      1);
  EXPECT_TRUE(log.Contains("QRNKorvo2Printer device state not set."));

  EXPECT_EQ(
      printer->SetDeviceInfo(answer_text::Korvo2Answer(15, R"({"WSID":"lab","FV":"2.0"})"), error),
      0);
  EXPECT_EQ(printer->GetWifiSsid(), "lab");
  EXPECT_EQ(printer->GetFirmwareVersion(), "2.0");
  // The device information here has no name, and the one from discovery is kept.
  EXPECT_EQ(printer->GetDeviceName(), "Lab");
  // A long key is not recognised, so the call fails and the stored network name stays "lab".
  EXPECT_EQ(printer->SetDeviceInfo(Answer(15, R"({"wifi_ssid":"x"})"), error), 1);
  EXPECT_EQ(printer->GetWifiSsid(), "lab");

  // The answer has no height and no heater field: the height then reads -1, while the heater reads
  // as on.
  EXPECT_EQ(printer->SetBuildStatus(
                answer_text::Korvo2Answer(17, R"({"PS":7,"PTT":90,"PTR":45,"PPP":50})"), error),
            0);
  const QRNBuildStatusInfo status = printer->GetBuildStatus();
  EXPECT_EQ(status.deviceState, 7);
  EXPECT_EQ(status.timeRemaining, 45);
  EXPECT_EQ(status.percentComplete, 50);
  EXPECT_EQ(status.maxHeight, -1.0f);
  EXPECT_EQ(status.isHeaterOn, 1);
}

TEST(QRNPrinterTest, ZanthorConnectionModes) {
  QRNMsgErrorPayload error;
  // The used and available counts differ, 5 and 2, so that swapping them would be noticed. The
  // first mode listed is of type 2, so a lookup that ignored the type would return 30300 instead
  // of 30301.
  auto printer = std::make_shared<QRNZanthorPrinter>(
      DiscoveryAnswer(30001, "HW-1", "Lab",
                      R"(,"ctrl_conn_available":2,"ctrl_conn_used":5,"conn_modes":[)"
                      R"({"conn_type":2,"port":30300},{"conn_type":1,"port":30301},)"
                      R"({"conn_type":1,"port":30302}])"),
      error);
  printer->SetIpAddress("127.0.0.9");
  EXPECT_EQ(printer->IsOk(), 1);
  EXPECT_EQ(printer->GetActiveConnections(), 5);
  EXPECT_EQ(printer->GetAvailableConnections(), 2);
  EXPECT_EQ(printer->GetConnectionPort(QRNConnectionPurpose::CONTROL, kQRNTcpConnection), 30301)
      << "the first of two entries of the type";

  // Each transfer's data port is kept; the newest is the one in use.
  printer->AddConnectionMode({kQRNTcpConnection, 30310}, QRNConnectionPurpose::DATA);
  printer->AddConnectionMode({kQRNTcpConnection, 30311}, QRNConnectionPurpose::DATA);
  EXPECT_EQ(printer->GetConnectionModes(QRNConnectionPurpose::DATA).size(), 2u);
  EXPECT_EQ(printer->GetConnectionPort(QRNConnectionPurpose::DATA, kQRNTcpConnection), 30311);
  // The control list still holds the three modes of the discovery answer: it keeps entries of both
  // types, and adding data ports does not touch it.
  EXPECT_EQ(printer->GetConnectionModes(QRNConnectionPurpose::CONTROL).size(), 3u);
}

}  // namespace

}  // namespace qrn_printer_test
