/*
 * Checks how QRNJsonUtility reads discovery answers, the firmware version inside them, and the
 * connection mode in the answers to file put and get. Rows pair an answer text with the expected
 * result, record and logged problems, and most tables also cover an error answer. Fields are
 * stored in reading order and stay when a later one fails, so the expected records of failing rows
 * show how far the parser came. Connection modes are appended, which is why the table loops use a
 * new payload for each row.
 */
#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_json_discovery_test {

namespace {

using answer_text::Answer;
using answer_text::ErrorAnswer;
using answer_text::Korvo2Answer;
using VarEze::QRNConnectionMode;
using VarEze::QRNDeviceTypeId;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgDiscoveryPayload;
using VarEze::QRNMsgErrorPayload;
using Problems = std::vector<std::string>;

constexpr int kDiscover = 1;
constexpr int kPutFile = 102;

// Members without outer braces, so that rows can add counters and modes; Discovery puts the braces
// around them.
const std::string kIdentity =
    R"("device_name":"Lab 2","model_id":10002,"model_name":"Korvo 3","hw_id":"00:1b:44:11:3a:b7")";

std::string Discovery(const std::string& members) { return Answer(kDiscover, "{" + members + "}"); }

// Expected record for kIdentity, whose model_id 10002 becomes KORVO_3. The connection counters and
// the modes are parameters because they are what the rows vary.
QRNMsgDiscoveryPayload Korvo3(int available, int used, std::vector<QRNConnectionMode> modes) {
  return {"Lab 2",   "Korvo 3", QRNDeviceTypeId::KORVO_3, "00:1b:44:11:3a:b7",
          available, used,      std::move(modes)};
}

// Shared by the long-key and the Korvo 2 discovery tables.
struct Case {
  std::string text;
  int result;
  QRNMsgDiscoveryPayload payload;
  Problems problems;
  QRNMsgErrorPayload error;
};

TEST(QRNJsonDiscoveryTest, ReadsWhoAPrinterIsAndHowToReachIt) {
  // The two counters are optional: when absent they become -1 with a logged problem, and the call
  // still succeeds. In rows that fail before reaching them they keep their default of 0.
  const std::string counters = R"("ctrl_conn_available":2,"ctrl_conn_used":0)";
  // conn_modes is required but may be empty. The port check rules out a plausible mistake: 95840 -
  // 65536 = 30304, so a cut to 16 bits would turn the bad number into the very port other rows
  // use. In the row with model_id 10002.0 the model name stays empty although the text has it,
  // because the id is read first.
  const Case cases[] = {
      {Discovery(
           kIdentity + "," + counters +
           R"(,"conn_modes":[{"conn_type":1,"port":30304},{"conn_type":2,"port":30305}],"firmware_version":"1.4","ip_addr":"10.0.0.9")"),
       0,
       Korvo3(2, 0, {{1, 30304}, {2, 30305}}),
       {},
       {}},
      {Discovery(kIdentity + R"(,"conn_modes":[{"conn_type":1,"port":65535}])"),
       0,
       Korvo3(-1, -1, {{1, 65535}}),
       {"ctrl_conn_available is missing or not int type.",
        "ctrl_conn_used is missing or not int type."},
       {}},
      {Discovery(kIdentity + "," + counters + R"(,"conn_modes":[])"), 0, Korvo3(2, 0, {}), {}, {}},
      // Partial results stay.
      {Discovery(
           kIdentity + "," + counters +
           R"(,"conn_modes":[{"conn_type":1,"port":30304},{"conn_type":1,"port":30306},{"conn_type":1}])"),
       1,
       Korvo3(2, 0, {{1, 30304}, {1, 30306}}),
       {"port is missing or not int type."},
       {}},
      {Discovery(kIdentity + "," + counters + R"(,"conn_modes":[{"conn_type":1,"port":30304.0}])"),
       1,
       Korvo3(2, 0, {}),
       {"port is missing or not int type."},
       {}},
      // A port outside 1..65535 is refused, never cut to 16 bits.
      {Discovery(kIdentity + "," + counters + R"(,"conn_modes":[{"conn_type":1,"port":95840}])"),
       1,
       Korvo3(2, 0, {}),
       {"port 95840 is not a port number (1 to 65535)."},
       {}},
      {Discovery(kIdentity + "," + counters + R"(,"conn_modes":[{"conn_type":1,"port":0}])"),
       1,
       Korvo3(2, 0, {}),
       {"port 0 is not a port number (1 to 65535)."},
       {}},
      {Discovery(kIdentity + "," + counters + R"(,"conn_modes":[{"conn_type":1,"port":-30304}])"),
       1,
       Korvo3(2, 0, {}),
       {"port -30304 is not a port number (1 to 65535)."},
       {}},
      {Discovery(kIdentity + "," + counters + R"(,"conn_modes":[7])"),
       1,
       Korvo3(2, 0, {}),
       {"conn_modes element is missing or not an object."},
       {}},
      {Discovery(kIdentity + "," + counters),
       1,
       Korvo3(2, 0, {}),
       {"conn_modes is missing or not array type."},
       {}},
      {Discovery(R"("device_name":"Lab 2","model_id":10002.0,"model_name":"Korvo 3")"),
       1,
       {"Lab 2", "", QRNDeviceTypeId{}, "", 0, 0, {}},
       {"model_id is missing or not int type."},
       {}},
      {Discovery(R"("model_id":10002)"), 1, {}, {"device_name is missing or not string type."}, {}},
      {Answer(kDiscover, "null"), 1, {}, {"payload is missing or not an object."}, {}},
      {ErrorAnswer(kDiscover, 3, "busy", 1),
       1,
       {},
       {"Could not extract Discovery payload from JSON."},
       {3, 1, "busy"}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    QRNMsgDiscoveryPayload payload;
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetDeviceDiscoverPayload(c.text, payload, error), c.result) << c.text;
    EXPECT_EQ(payload, c.payload) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Reading the same answer twice gives the same mode twice: the parser neither clears the list nor
// drops duplicates. A caller that reuses a record has to empty the list itself.
TEST(QRNJsonDiscoveryTest, AppendsConnectionModesToWhatTheRecordHolds) {
  const std::string text = Discovery(kIdentity + R"(,"conn_modes":[{"conn_type":1,"port":30304}])");
  QRNMsgDiscoveryPayload payload;
  QRNMsgErrorPayload error;
  QRNJsonUtility::GetDeviceDiscoverPayload(text, payload, error);
  QRNJsonUtility::GetDeviceDiscoverPayload(text, payload, error);
  EXPECT_EQ(payload.connectionModes, (std::vector<QRNConnectionMode>{{1, 30304}, {1, 30304}}));
}

// The answer supplies DN and HID; the parser fills in the model, the counters 0 and 1 and the
// single mode {1, 30308}. Without HID the name and model are already set, but the used counter and
// the mode are not.
TEST(QRNJsonDiscoveryTest, Korvo2AnswerNamesOnlyItsNameAndHardwareId) {
  // In the last row a long-form answer goes to the Korvo 2 parser. It has no H object, so two
  // problems are logged, the specific one first, and the record stays at its default.
  const Case cases[] = {
      {Korvo2Answer(kDiscover, R"({"DN":"Old one","HID":"A1B2"})"),
       0,
       {"Old one", "Korvo 2", QRNDeviceTypeId::KORVO_2, "A1B2", 0, 1, {{1, 30308}}},
       {},
       {}},
      {Korvo2Answer(kDiscover, R"({"DN":"Old one"})"),
       1,
       {"Old one", "Korvo 2", QRNDeviceTypeId::KORVO_2, "", 0, 0, {}},
       {"HID is missing or not string type."},
       {}},
      {Korvo2Answer(kDiscover, "null"), 1, {}, {"P is missing or not an object."}, {}},
      {Discovery(kIdentity),
       1,
       {},
       {"H is missing or not an object.", "Could not extract Discovery payload from JSON."},
       {}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    QRNMsgDiscoveryPayload payload;
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetKorvo2DiscoverPayload(c.text, payload, error), c.result) << c.text;
    EXPECT_EQ(payload, c.payload) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
  }
}

// Here firmware_version is required, whereas GetDeviceDiscoverPayload succeeds without it. This
// parser has no error output, so a device error shows up just as result 1 and a logged problem.
TEST(QRNJsonDiscoveryTest, FirmwareVersionComesFromTheDiscoveryAnswer) {
  struct FirmwareCase {
    std::string text;
    int result;
    std::string version;
    Problems problems;
  };
  const FirmwareCase cases[] = {
      {Discovery(kIdentity + R"(,"firmware_version":"v2.1.0.7")"), 0, "v2.1.0.7", {}},
      {Discovery(kIdentity), 1, "kept", {"firmware_version is missing or not string type."}},
      {ErrorAnswer(kDiscover, 1, "x", 1),
       1,
       "kept",
       {"Could not extract Discovery payload from JSON."}},
  };
  for (const FirmwareCase& c : cases) {
    log_capture::LogCapture capture;
    // A starting value that shows whether a failed call left the caller's string alone.
    std::string version = "kept";
    EXPECT_EQ(QRNJsonUtility::GetFirmwareVersionFromDeviceDiscoverPayload(c.text, version),
              c.result);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
  }
}

// The parser wants conn_type and port as direct members of the payload; the conn_modes array of
// the discovery answer is refused.
TEST(QRNJsonDiscoveryTest, ConnectionModeStandsDirectlyInThePutAndGetAnswers) {
  struct ModeCase {
    std::string text;
    int result;
    QRNConnectionMode mode;
    Problems problems;
    QRNMsgErrorPayload error;
  };
  // conn_type is stored before the port is checked, so a bad port leaves {1, 0}: the new type
  // beside the default port. A caller must go by the result, not by a type that looks filled in.
  // The limits on the port are the same as in discovery.
  const ModeCase cases[] = {
      {Answer(kPutFile, R"({"conn_type":1,"port":30310})"), 0, {1, 30310}, {}, {}},
      {Answer(kPutFile, R"({"conn_modes":[{"conn_type":1,"port":30310}]})"),
       1,
       {},
       {"conn_type is missing or not integer type."},
       {}},
      {Answer(kPutFile, R"({"conn_type":1,"port":"30310"})"),
       1,
       {1, 0},
       {"port is missing or not integer type."},
       {}},
      {Answer(kPutFile, R"({"conn_type":1,"port":95840})"),
       1,
       {1, 0},
       {"port 95840 is not a port number (1 to 65535)."},
       {}},
      {ErrorAnswer(kPutFile, 21, "storage full", 4),
       1,
       {},
       {"Could not extract conn_modes from JSON."},
       {21, 4, "storage full"}},
  };
  for (const ModeCase& c : cases) {
    log_capture::LogCapture capture;
    QRNConnectionMode mode;
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetConnectionMode(c.text, mode, error), c.result) << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace

}  // namespace qrn_json_discovery_test
