// The dispatch of printer messages: every control answer of each current
// model, the framing of control chunks, and the file answers that open data
// connections.
#include "connectivity/Source/QRNBrondelPrinter.h"
#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNKorvo3FamilyPrinter.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/dispatch_fixture.h"
#include "tests/connectivity/Source/fake_transfer_session.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qrn_message_dispatch_test {

namespace {

using namespace VarEze;
using answer_text::Answer;
using dispatch_fixture::Announced;
using dispatch_fixture::DispatchTest;
using Type = QRNDeviceTypeId;
using Errors = std::vector<std::pair<int, int>>;

const std::vector<Type> kKorvo3Design = {Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO};
// A row with this list runs once for each of the six models, including those expected to ignore
// the answer's content.
const std::vector<Type> kAll = {Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO,
                                Type::BRONDEL, Type::GRALT,     Type::MARVEX_6000};

// The error code is 4 in every refusal, which is why the expected errors below read {method, 4}.
std::string Refused(int method) { return answer_text::ErrorAnswer(method, 4, "busy", 1); }
// A zero byte ends each message on the control connection. It is added as a character, because
// appending the literal "\0" would add nothing.
std::string Framed(const std::string& message) { return message + '\0'; }

// Gives null for a printer of another design, so the checks use it both to ask for the design and
// to reach its getters. The pointer does not own the printer, which the caller's shared pointer
// keeps alive.
QRNKorvo3FamilyPrinter* Korvo(const std::shared_ptr<IQRNDevice>& device) {
  return dynamic_cast<QRNKorvo3FamilyPrinter*>(device.get());
}
QRNBrondelPrinter* Brondel(const std::shared_ptr<IQRNDevice>& device) {
  return dynamic_cast<QRNBrondelPrinter*>(device.get());
}
// The cast to a reference throws if the device is no QRNPrinter, so the callers need no null
// check.
QRNPrinter& Printer(const std::shared_ptr<IQRNDevice>& device) {
  return dynamic_cast<QRNPrinter&>(*device);
}
// The state a printer reports before any answer.
int FreshState(const std::shared_ptr<IQRNDevice>& device) {
  return Brondel(device) != nullptr ? 1 : 0;
}

// A printer's state after an answer that only the Korvo 3's design stores
// (and, where `brondelToo`, the Brondel).
std::function<void(const std::shared_ptr<IQRNDevice>&)> StateOfKorvoDesign(
    int state, bool brondelToo = false) {
  // The values are captured by copy because the check runs long after this function has returned.
  return [state, brondelToo](const std::shared_ptr<IQRNDevice>& device) {
    // With state 8 and brondelToo false, a Korvo 3 must report 8, a Brondel its fresh 1 and a
    // Gralt its fresh 0. The models that store nothing are thus checked too.
    const bool stores = Korvo(device) != nullptr || (brondelToo && Brondel(device) != nullptr);
    EXPECT_EQ(Printer(device).GetPrinterState(), stores ? state : FreshState(device));
  };
}

// One answer with everything it must cause: the announced codes in order, the recorded errors as
// pairs of method and error code, and the stored values. An empty list means that nothing may be
// announced or recorded.
struct Row {
  std::string what;
  std::string message;  // "%TYPE%" stands for the printer's model id
  std::vector<Type> types;
  std::vector<int> codes;
  Errors errors;
  // Runs after the codes and errors have been compared; null where the answer stores nothing worth
  // checking.
  std::function<void(const std::shared_ptr<IQRNDevice>&)> check;
  // A put runs on the printer when the message comes.
  bool putRuns = false;
};

// Builds the rows for the dispatch test below. Some answers appear twice on purpose, accepted and
// refused, or with and without a running put, because the announced codes differ.
std::vector<Row> AnswerTable() {
  const std::string buildStart = R"({"build_id":42,"file_name":"a.korvo3","device_state":7})";
  // The text becomes valid JSON once WithType has put a number in place of %TYPE%.
  const std::string info =
      R"({"device_name":"Renamed","model_name":"M","model_id":%TYPE%,"hw_id":"HW-1",)"
      R"("is_printer_fan_on":true,"is_parts_fan_on":false,"wifi_ssid":"lab-net",)"
      R"("firmware_version":"2.0","is_btle_on":true,"total_recycled_bottles":12})";
  const std::string cartridge =
      R"({"cartridge":[{"is_present":true,"cartridge_type":7,"cartridge_material":1,)"
      R"("cartridge_color":132,"cartridge_percent_remain":80,"cartridge_batch_number":"B-7"}]})";
  const std::string status =
      R"({"build_id":77,"build_filename":"p.korvo3","device_state":3,"build_total_time_min":120,)"
      R"("build_print_time_remaining":45,"build_max_height":52.5,"build_current_height":20.25,)"
      R"("build_print_percent":62,"build_is_heater_on":true,"build_current_temp":[215,220],)"
      R"("build_target_temp":[230,230]})";
  // Cuts the closing brace off the cartridge object and adds a second member, so one answer
  // carries both the cartridges and a state.
  const std::string properties =
      cartridge.substr(0, cartridge.size() - 1) + R"(,"device_state":9})";

  // Refusals are not handled alike. A refused light still announces 2006 and records no error, a
  // refused printer test records the error and announces nothing, and a refused put does both. For
  // a running transfer, file state 0 ends in 3004, 3 in 3006, and 1, 2, an unknown 7 or an
  // unreadable state in 3005.
  std::vector<Row> rows = {
      {"build start",
       Answer(11, buildStart),
       kAll,
       {2500},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         QRNKorvo3FamilyPrinter* korvo = Korvo(device);
         const Type type = device->GetDeviceType();
         // The KorvoPro is left out here; what it must take from this answer is checked by its
         // state of 7 below.
         if (korvo != nullptr && type != Type::KORVO_PRO) {
           EXPECT_EQ(korvo->GetBuildFileName(), "a.korvo3");
           EXPECT_EQ(korvo->GetBuildJobID(), 42);
         }
         // The KorvoPro answers with its state; the others store nothing.
         EXPECT_EQ(Printer(device).GetPrinterState(),
                   type == Type::KORVO_PRO ? 7 : FreshState(device));
       }},
      {"pause", Answer(12, R"({"device_state":8})"), kAll, {2501}, {}, StateOfKorvoDesign(8)},
      {"resume", Answer(13, R"({"device_state":7})"), kAll, {2502}, {}, StateOfKorvoDesign(7)},
      {"abort", Answer(14, R"({"device_state":11})"), kAll, {2503}, {}, StateOfKorvoDesign(11)},
      {"device information",
       Answer(15, info),
       kAll,
       {2003},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         QRNKorvo3FamilyPrinter* korvo = Korvo(device);
         // Models outside the Korvo 3's design announce the answer as well but must keep the name
         // they were added with.
         EXPECT_EQ(device->GetDeviceName(), korvo != nullptr ? "Renamed" : "Lab");
         if (korvo == nullptr) return;
         EXPECT_EQ(korvo->GetWifiSsid(), "lab-net");
         EXPECT_EQ(korvo->GetFirmwareVersion(), "2.0");
         EXPECT_EQ(korvo->GetIsPrinterFanOn(), 1);
         EXPECT_EQ(korvo->GetIsBluetoothOn(), 1);
         // The answer holds no temperatures, so this value must still be 0.
         EXPECT_EQ(korvo->GetLeftCurrentPrintJetTemp(), 0);
         if (auto* verdalo = dynamic_cast<QRNVerdaloPrinter*>(korvo)) {
           EXPECT_EQ(verdalo->GetTotalRecycledBottles(), 12);
         }
       }},
      {"cartridges",
       Answer(16, cartridge),
       kAll,
       {2001},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         if (QRNKorvo3FamilyPrinter* korvo = Korvo(device)) {
           // An ASSERT leaves just this lambda, which is enough to keep the next lines from
           // indexing an empty list.
           ASSERT_EQ(korvo->GetKorvoCartridge().size(), 1u);
           EXPECT_EQ(korvo->GetKorvoCartridge()[0].color, 132);
           EXPECT_EQ(korvo->GetKorvoCartridge()[0].percentRemaining, 80);
         }
         if (QRNBrondelPrinter* brondel = Brondel(device)) {
           ASSERT_EQ(brondel->GetCartridgeInfo().size(), 1u);
           EXPECT_EQ(brondel->GetCartridgeInfo()[0].batchNumber, "B-7");
         }
       }},
      {"cartridges that cannot be read", Answer(16, R"({"cartridge":{}})"), kAll, {}, {}, nullptr},
      {"build status",
       Answer(17, status),
       kAll,
       {2504},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         if (QRNKorvo3FamilyPrinter* korvo = Korvo(device)) {
           EXPECT_EQ(korvo->GetBuildStatus().percentComplete, 62);
           // The build id of the status replaces the printer's job id, so 77 is expected without
           // any build start before it.
           EXPECT_EQ(korvo->GetBuildJobID(), 77);
         }
         if (QRNBrondelPrinter* brondel = Brondel(device)) {
           EXPECT_EQ(brondel->GetBuildStatus().fileName, "p.korvo3");
         }
       }},
      {"device state",
       Answer(18, R"({"device_state":3})"),
       kAll,
       {2000},
       {},
       StateOfKorvoDesign(3, true)},
      // A setter's failure does not stop the code; the Brondel reads the
      // state before it announces anything.
      {"device state that cannot be read",
       Answer(18, R"({"device_state":"3"})"),
       {Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO, Type::GRALT, Type::MARVEX_6000},
       {2000},
       {},
       StateOfKorvoDesign(0)},
      {"Brondel device state that cannot be read",
       Answer(18, R"({"device_state":"3"})"),
       {Type::BRONDEL},
       {},
       {},
       StateOfKorvoDesign(0)},
      {"all properties",
       Answer(19, properties),
       kAll,
       {2002},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         // The shared check is built and called at once, since this row has a cartridge check to
         // add. The Brondel must keep its fresh state here, although it stores the one from a
         // device state answer.
         StateOfKorvoDesign(9)(device);
         if (QRNKorvo3FamilyPrinter* korvo = Korvo(device)) {
           EXPECT_EQ(korvo->GetKorvoCartridge().size(), 1u);
         }
       }},
      {"light", Answer(21, "{}"), kAll, {2006}, {}, nullptr},
      {"refused light", Refused(21), kAll, {2006}, {}, nullptr},
      {"temperatures",
       Answer(22, R"({"current_temp":[200,210],"target_temp":[220,230]})"),
       kAll,
       {2004},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         if (QRNKorvo3FamilyPrinter* korvo = Korvo(device)) {
           EXPECT_EQ(korvo->GetRightCurrentPrintJetTemp(), 210);
           EXPECT_EQ(korvo->GetRightTargetPrintJetTemp(), 230);
         }
       }},
      {"rename",
       Answer(23, R"({"device_name":"Bench"})"),
       kAll,
       {2005},
       {},
       [](const std::shared_ptr<IQRNDevice>& device) {
         EXPECT_EQ(device->GetDeviceName(), Korvo(device) != nullptr ? "Bench" : "Lab");
       }},
      {"printer notice", Answer(26, "{}"), kAll, {2007}, {}, nullptr},
      {"post-curing", Answer(2004, "{}"), kAll, {3500}, {}, nullptr},
      {"refused post-curing", Refused(2004), kAll, {3500}, {}, nullptr},
      {"printer test", Answer(2003, "{}"), kAll, {3501}, {}, nullptr},
      {"refused printer test", Refused(2003), kAll, {}, {{2003, 4}}, nullptr},
      {"build end acknowledged", Answer(2005, "{}"), kAll, {2505}, {}, nullptr},
      {"refused build end acknowledgement", Refused(2005), kAll, {}, {{2005, 4}}, nullptr},
      {"shut-down", Answer(2001, "{}"), kAll, {3505}, {}, nullptr},
      {"refused shut-down", Refused(2001), kAll, {3506}, {}, nullptr},
      // Every transfer ends with a code the application sees, once: a
      // report while no transfer runs announces nothing.
      {"transfer succeeded", Answer(24, R"({"file_state":0})"), kAll, {3004}, {}, nullptr, true},
      {"transfer failed",
       Answer(24, R"({"file_state":1,"error_code":7})"),
       kAll,
       {3005},
       {},
       nullptr,
       true},
      {"transfer timed out", Answer(24, R"({"file_state":2})"), kAll, {3005}, {}, nullptr, true},
      {"transfer cancelled on the printer",
       Answer(24, R"({"file_state":3})"),
       kAll,
       {3006},
       {},
       nullptr,
       true},
      {"transfer in an unknown state",
       Answer(24, R"({"file_state":7})"),
       kAll,
       {3005},
       {},
       nullptr,
       true},
      {"transfer status that cannot be read",
       Answer(24, R"({"file_state":"0"})"),
       kAll,
       {3005},
       {},
       nullptr,
       true},
      {"refused transfer", Refused(24), kAll, {3005}, {{24, 4}}, nullptr, true},
      {"transfer reported while none runs",
       Answer(24, R"({"file_state":0})"),
       kAll,
       {},
       {},
       nullptr},
      {"refused transfer while none runs", Refused(24), kAll, {}, {{24, 4}}, nullptr},
      {"refused put", Refused(102), kAll, {3005}, {{102, 4}}, nullptr},
      {"put answer without a port", Answer(102, R"({"conn_type":1})"), kAll, {3005}, {}, nullptr},
      {"refused get", Refused(101), kAll, {3012}, {{101, 4}}, nullptr},
      {"wake-up answer", Answer(25, "{}"), kAll, {}, {}, nullptr},
  };
  // Error responses to the answers that store something.
  for (int method : {11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23}) {
    // For these methods a refusal is recorded as an error and announces no code. Methods such as
    // 21, 2001 and 2004, which announce a code when refused, have rows of their own above.
    rows.push_back({"refused method " + std::to_string(method),
                    Refused(method),
                    kAll,
                    {},
                    {{method, 4}},
                    nullptr});
  }
  return rows;
}

// Works on its own copy, so the row can be used again for the next model. The first placeholder is
// replaced, and a message without one comes back unchanged.
std::string WithType(std::string message, Type type) {
  const std::string placeholder = "%TYPE%";
  const std::size_t at = message.find(placeholder);
  if (at != std::string::npos) {
    message.replace(at, placeholder.size(), std::to_string(static_cast<int>(type)));
  }
  return message;
}

using QRNAnswerDispatchTest = DispatchTest;

TEST_F(QRNAnswerDispatchTest, EachAnswerOfEachModelIsStoredAndAnnounced) {
  const std::string address = loopback_address::Unique();
  fake_transfer_session::Maker maker;
  // From here on sessions come from the maker, so no row moves a real file. The previous factory
  // is kept to be put back at the end, since the setting outlasts this test.
  const QRNFileTransferSessionFactory previous = SetFileTransferSessionFactory(maker.Factory());
  for (const Row& row : AnswerTable()) {
    for (Type type : row.types) {
      SCOPED_TRACE(row.what + ", model " + std::to_string(static_cast<int>(type)));
      // Every combination starts from an empty table, so the printer gets index 0 and no code or
      // state of an earlier row is left.
      Reset();
      const int index = AddPrinter(type, address);
      ASSERT_EQ(index, 0);
      // A transfer status announces an end code when a transfer is running, so those rows need a
      // put set up and started before the message is fed.
      if (row.putRuns) {
        QRNPrinter& printer = Printer(Table().GetDeviceAt(index));
        ASSERT_EQ(
            printer.SetupFileTransferSession(address, 30305, QRNFileTransferOperation::FILE_PUT),
            0);
        printer.StartTransfer();
      }
      Feed(address, Framed(WithType(row.message, type)));
      // The snapshot is taken without waiting: the announcements must have been made by the time
      // Feed returns.
      const Announced announced = dispatch_fixture::Snapshot();
      EXPECT_EQ(announced.CodesOf(index), row.codes);
      EXPECT_EQ(announced.ErrorsOf(index), row.errors);
      if (row.check) row.check(Table().GetDeviceAt(index));
    }
  }
  // The table is emptied while the maker still exists, because printers in it may hold sessions
  // the maker made.
  Table().ClearDeviceTable();
  SetFileTransferSessionFactory(previous);
}

TEST_F(QRNAnswerDispatchTest, ControlChunksAreFramedIntoMessages) {
  // Both messages include their closing zero byte, so cutting them anywhere leaves the last piece
  // as the one that completes the message.
  const std::string state = Framed(Answer(18, R"({"device_state":3})"));
  const std::string light = Framed(Answer(21, "{}"));
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    // One list for each chunk, holding all codes announced so far and not just the new ones:
    // {2000} and then {2000, 2006} means that the second chunk added 2006.
    std::vector<std::vector<int>> codesAfterEachChunk;
    Errors errors;
  };
  // The message cut in three is split at bytes 10 and 30, and nothing may be announced before the
  // last piece. Unreadable text, a refusal or a message with method 0 must not keep the next
  // message in the same chunk from being handled.
  const std::vector<Case> cases = {
      {"two messages in one chunk, in order", {state + light}, {{2000, 2006}}, {}},
      {"a message cut in three",
       {state.substr(0, 10), state.substr(10, 20), state.substr(30)},
       {{}, {}, {2000}},
       {}},
      // A complete message does not wait for the end of the next one.
      {"a message and the start of the next",
       {state + light.substr(0, 5), light.substr(5)},
       {{2000}, {2000, 2006}},
       {}},
      {"text that is not JSON is skipped", {Framed("not json") + state}, {{2000}}, {}},
      {"each message has its own error record", {Framed(Refused(18)) + state}, {{2000}}, {{18, 4}}},
      {"a message without a method", {Framed(Answer(0, "{}")) + light}, {{2006}}, {}},
  };
  const std::string address = loopback_address::Unique();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // The printer is added once for all chunks of a case, so an unfinished message can wait for
    // its rest.
    const int index = AddPrinter(Type::KORVO_3, address);
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      Feed(address, c.chunks[i]);
      EXPECT_EQ(dispatch_fixture::Snapshot().CodesOf(index), c.codesAfterEachChunk[i]) << i;
    }
    EXPECT_EQ(dispatch_fixture::Snapshot().ErrorsOf(index), c.errors);
  }
  // Bytes from an address without a printer are dropped unseen.
  Reset();
  log_capture::LogCapture log;
  Feed(loopback_address::Unique(), state);
  EXPECT_TRUE(dispatch_fixture::Snapshot().vital.empty());
  // The text has to match the logged one letter for letter, or this check would pass whatever was
  // logged.
  EXPECT_FALSE(log.Contains("Message being proceesed"));
}

// File answers against a simulated printer's data port, with sessions that
// only record what is asked of them.
class QRNFileAnswerDispatchTest : public DispatchTest {
 protected:
  // The factory is replaced before a test adds its printer, so every session of these tests is
  // recorded by maker_.
  void SetUp() override {
    DispatchTest::SetUp();
    previous_ = SetFileTransferSessionFactory(maker_.Factory());
  }
  void TearDown() override {
    // Printers go first, while the maker their sessions came from is still in place.
    Table().ClearDeviceTable();
    SetFileTransferSessionFactory(previous_);
  }

  // A printer of `type` at the simulator's address, its control connection
  // up, with a file to put.
  std::shared_ptr<QRNPrinter> ConnectedPrinter(Type type) {
    // The simulator must be set before anything calls Address(), which reads the address from it.
    // A second call replaces the earlier simulator and gets a fresh address.
    simulator_ = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
    index_ = AddPrinter(type, Address());
    auto printer = std::dynamic_pointer_cast<QRNPrinter>(Table().GetDeviceAt(index_));
    QRNFileTransferMetaData metaData;
    // The file need not exist: the recording sessions keep the path and size for the test to
    // compare.
    metaData.filePath = "/home/user/prints/part.korvo3";
    metaData.fileName = "part.korvo3";
    metaData.fileSize = 4096;
    printer->SetFileTransferMetaData(metaData);
    Network()->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL, Address(),
                                     simulator_->ControlPort());
    // Code 10 is announced once the control connection is up, so every list of codes in these
    // tests begins with 10. This is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(WaitForCodes({10}));
    return printer;
  }
  // Sends a real request over the control connection, so the answer comes from the simulator by
  // way of the network. Feed, in contrast, hands an answer made by the test straight to the
  // dispatch.
  void SendPut() {
    std::string request;
    QRNJsonUtility::CreateFilePutJsonRequest("part.korvo3", 4096, request, 0);
    Network()->SendDataThruConnection(QRNConnectionPurpose::CONTROL, Address(),
                                      simulator_->ControlPort(), request);
  }
  bool WaitForCodes(const std::vector<int>& codes) {
    // The whole list must match, so an unexpected extra code makes the wait fail as surely as a
    // missing one.
    return dispatch_fixture::WaitFor(
        [&](const Announced& a) { return a.CodesOf(index_) == codes; });
  }
  // Reads the codes without waiting, for steps that must be complete when Feed returns or after
  // another wait.
  std::vector<int> Codes() { return dispatch_fixture::Snapshot().CodesOf(index_); }
  const std::string& Address() const { return simulator_->Options().address; }
  static IQRNConnectivity* Network() {
    return QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  }

  // Members are destroyed in reverse order, so the simulator goes before the maker and its
  // records.
  fake_transfer_session::Maker maker_;
  QRNFileTransferSessionFactory previous_;
  std::unique_ptr<printer_sim::PrinterSimulator> simulator_;
  int index_ = -1;
};

TEST_F(QRNFileAnswerDispatchTest, PutAnswersPrepareStartAndEndTheTransfer) {
  for (Type type : {Type::KORVO_3, Type::BRONDEL}) {
    SCOPED_TRACE(static_cast<int>(type));
    Reset();
    log_capture::LogCapture log;
    // The records of both models pile up in one maker, so each round counts from here: first is
    // the refused transfer, first + 1 the started one and first + 2 the one after it.
    const std::size_t first = maker_.Records().size();
    auto printer = ConnectedPrinter(type);

    // A data port nobody listens on: the transfer can never start. The
    // answer's own file name never replaces the file the caller chose.
    Feed(Address(), Framed(Answer(102, R"({"conn_type":1,"port":1,"file_name":"../../x"})")),
         simulator_->ControlPort());
    // The failed connection is reported from the network side some time after Feed, so this step
    // has to wait.
    ASSERT_TRUE(WaitForCodes({10, 3005}));
    ASSERT_EQ(maker_.Records().size(), first + 1);
    auto refused = maker_.Records()[first];
    // Path and name come from the metadata set in ConnectedPrinter, not from the "../../x" in the
    // answer.
    EXPECT_EQ(refused->request.absoluteFilePath, "/home/user/prints/part.korvo3");
    EXPECT_EQ(refused->request.fileName, "part.korvo3");
    EXPECT_TRUE(refused->deleted);

    // The printer's own answer: the transfer starts once its data
    // connection is up; the latest data port is the printer's data port.
    SendPut();
    // The earlier 3005 stays in the list: one failed put must not keep the next one from starting.
    ASSERT_TRUE(WaitForCodes({10, 3005, 3001}));
    auto started = maker_.Records().at(first + 1);
    EXPECT_EQ(started->request.dataPort, simulator_->DataPort());
    EXPECT_EQ(started->request.operation, QRNFileTransferOperation::FILE_PUT);
    // The start follows its announcement, on the pool thread.
    EXPECT_TRUE(started->WaitForStarts(1, dispatch_fixture::kPatience));
    EXPECT_EQ(started->starts, 1);
    EXPECT_EQ(printer->GetConnectionPort(QRNConnectionPurpose::DATA, kQRNTcpConnection),
              simulator_->DataPort());

    // With the data connection already up, the next put starts at once.
    Feed(Address(),
         Framed(Answer(102,
                       R"({"conn_type":1,"port":)" + std::to_string(simulator_->DataPort()) + "}")),
         simulator_->ControlPort());
    // No wait here: with the connection up, the second 3001 must be announced before Feed returns.
    EXPECT_EQ(Codes(), (std::vector<int>{10, 3005, 3001, 3001}));
    // A printer runs one transfer at a time, so the new put aborts the session still running.
    EXPECT_EQ(started->aborts, 1);
    auto again = maker_.Records().at(first + 2);
    EXPECT_EQ(again->starts, 1);

    // The printer's word on the end: the session ends and the connection it
    // used is closed.
    Feed(Address(), Framed(Answer(24, R"({"file_state":0})")), simulator_->ControlPort());
    EXPECT_TRUE(again->deleted);
    // The session is aborted once even though the transfer succeeded: this is how it is stopped
    // before it is deleted.
    EXPECT_EQ(again->aborts, 1);
    EXPECT_TRUE(
        dispatch_fixture::Snapshot().HasConnectionChange(Address(), simulator_->DataPort(), 0));
    // The simulated printer, its data connection closed before the file
    // came, reports the failure too: that transfer has ended.
    EXPECT_TRUE(log.WaitFor("while none runs", dispatch_fixture::kPatience));
    EXPECT_EQ(Codes(), (std::vector<int>{10, 3005, 3001, 3001, 3004}));
  }
}

// The answer is fed without a get request before it, which shows that the answer alone sets up the
// session and opens the data connection.
TEST_F(QRNFileAnswerDispatchTest, GetAnswerFeedsTheSession) {
  auto printer = ConnectedPrinter(Type::VERDALO);
  Feed(Address(),
       Framed(
           Answer(101, R"({"conn_type":1,"port":)" + std::to_string(simulator_->DataPort()) + "}")),
       simulator_->ControlPort());
  ASSERT_TRUE(WaitForCodes({10, 3001}));
  auto session = maker_.Records().at(0);
  EXPECT_EQ(session->request.operation, QRNFileTransferOperation::FILE_GET);
  // The bytes are handed over as data, with the address and data port of the session. They carry
  // no closing zero byte and must reach the session unchanged, since file data is not cut into
  // messages.
  Manager().HandleReceivedData(QRNConnectionPurpose::DATA, "file bytes", Address(),
                               simulator_->DataPort());
  EXPECT_EQ(session->Received(), "file bytes");
}

TEST_F(QRNFileAnswerDispatchTest, SessionThatIsNotReadyEndsThePut) {
  // Set before the answer is fed, because the session made for it takes this state at once.
  maker_.initialState = QRNFileTransferState::ABORTED;
  // No simulator runs in this test, so Address() cannot be used and the printer gets an address of
  // its own.
  const std::string address = loopback_address::Unique();
  index_ = AddPrinter(Type::KORVO_PRO, address);
  Feed(address, Framed(Answer(102, R"({"conn_type":1,"port":30305})")));
  // There is no leading 10, since the control connection was not opened. The 3005 must come
  // without waiting, because the put ends before any connection is tried.
  EXPECT_EQ(Codes(), (std::vector<int>{3005}));
  ASSERT_EQ(maker_.Records().size(), 1u);
  EXPECT_TRUE(maker_.Records()[0]->deleted);
  // The unusable session must not leave a data connection behind on the port named in the answer.
  EXPECT_EQ(Network()->GetIsConnected(address, 30305), 0);
}

}  // namespace

}  // namespace qrn_message_dispatch_test
