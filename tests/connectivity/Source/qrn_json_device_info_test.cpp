/*
 * Checks how QRNJsonUtility reads the device state, the device name, plain command results and the
 * device information record. The tests start from outputs that already hold recognisable values,
 * because what a parser leaves alone matters as much as what it writes. Fields are stored as they
 * are read, so a failing information answer leaves a mix of new and earlier values. Results are 0
 * for success and 1 for failure, and logged problems are compared along with them.
 */
#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_json_device_info_test {

namespace {

using answer_text::Answer;
using answer_text::ErrorAnswer;
using answer_text::Korvo2Answer;
using VarEze::QRNDeviceInfo;
using VarEze::QRNDeviceState;
using VarEze::QRNDeviceTypeId;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgErrorPayload;
using Problems = std::vector<std::string>;

constexpr int kState = 18;
constexpr int kInfo = 15;

// Selects which of the three state parsers a row runs through; Long stands for GetDeviceState.
enum class StateParser { Long, Brondel, Korvo2 };

// The state must be a JSON integer: 7.0 and "7" are both refused, and a refused answer leaves the
// state untouched. The Korvo 2 parser looks for DS and does not fall back to device_state.
TEST(QRNJsonDeviceInfoTest, ReadsTheStateCodeAsAnInt) {
  struct Case {
    StateParser parser;
    std::string text;
    int result;
    QRNDeviceState state;  // -5 when untouched
    Problems problems;
    QRNMsgErrorPayload error;
  };
  const Case cases[] = {
      {StateParser::Long, Answer(kState, R"({"device_state":7})"), 0, 7, {}, {}},
      {StateParser::Long,
       Answer(kState, R"({"device_state":7.0})"),
       1,
       -5,
       {"device_state is missing or not integer type."},
       {}},
      {StateParser::Long,
       Answer(kState, R"({"device_state":"7"})"),
       1,
       -5,
       {"device_state is missing or not integer type."},
       {}},
      {StateParser::Long,
       Answer(kState, "null"),
       1,
       -5,
       {"payload is missing or not an object."},
       {}},
      {StateParser::Long,
       ErrorAnswer(kState, 17, "overheated", 5),
       1,
       -5,
       {"Could not extract device_state from JSON."},
       {17, 5, "overheated"}},
      {StateParser::Brondel, Answer(kState, R"({"device_state":11})"), 0, 11, {}, {}},
      {StateParser::Brondel,
       Answer(kState, R"({})"),
       1,
       -5,
       {"device_state is missing or not integer type."},
       {}},
      {StateParser::Korvo2, Korvo2Answer(kState, R"({"DS":4})"), 0, 4, {}, {}},
      {StateParser::Korvo2,
       Korvo2Answer(kState, "null"),
       1,
       -5,
       {"P name in device state is missing."},
       {}},
      {StateParser::Korvo2,
       Korvo2Answer(kState, R"({"device_state":4})"),
       1,
       -5,
       {"DS is missing or not integer type."},
       {}},
      {StateParser::Korvo2,
       R"({"H":{"MT":3,"MM":18,"EC":2,"EM":"lid"},"P":{}})",
       1,
       -5,
       {"ERROR_RESPONSE for Msg MM : 18", "Could not extract DS from JSON."},
       {2, 0, "lid"}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    // No row expects a parsed state of -5, so finding it afterwards proves that the parser wrote
    // nothing.
    QRNDeviceState state = -5;
    QRNMsgErrorPayload error;
    // The last branch takes whatever is neither Long nor Brondel, so a new enumerator would run
    // the Korvo 2 parser until it gets a branch of its own.
    const int result = c.parser == StateParser::Long
                           ? QRNJsonUtility::GetDeviceState(c.text, state, error)
                       : c.parser == StateParser::Brondel
                           ? QRNJsonUtility::GetBrondelDeviceState(c.text, state, error)
                           : QRNJsonUtility::GetKorvo2DeviceState(c.text, state, error);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(state, c.state) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(QRNJsonDeviceInfoTest, ReadsTheNewNameAndPlainCommandResults) {
  log_capture::LogCapture capture;
  QRNMsgErrorPayload error;
  std::string name = "old";
  EXPECT_EQ(QRNJsonUtility::GetDeviceName(Answer(23, R"({"device_name":"Lab 3"})"), name, error),
            0);
  EXPECT_EQ(name, "Lab 3");
  EXPECT_EQ(QRNJsonUtility::GetDeviceName(Answer(23, R"({"name":"Lab 4"})"), name, error), 1);
  EXPECT_EQ(QRNJsonUtility::GetDeviceName(ErrorAnswer(23, 6, "name too long", 1), name, error), 1);
  // Neither the answer with the wrong key nor the error answer may overwrite the name stored by
  // the first call.
  EXPECT_EQ(name, "Lab 3");
  EXPECT_EQ(error, (QRNMsgErrorPayload{6, 1, "name too long"}));
  EXPECT_EQ(capture.Problems(), (Problems{"device_name is missing or not string type.",
                                          "Could not extract device_name from JSON."}));

  // Drops the two name problems, so the last check sees messages from the GetErrorCode calls
  // alone.
  capture.Clear();
  QRNMsgErrorPayload shutdownError;
  // A plain command succeeds without any payload content: an empty object and null both give 0,
  // and just the error answer gives 1.
  EXPECT_EQ(QRNJsonUtility::GetErrorCode(Answer(2001, "{}"), shutdownError), 0);
  EXPECT_EQ(QRNJsonUtility::GetErrorCode(Answer(2001, "null"), shutdownError), 0);
  EXPECT_EQ(QRNJsonUtility::GetErrorCode(ErrorAnswer(2001, 30, "printing", 2), shutdownError), 1);
  EXPECT_EQ(shutdownError, (QRNMsgErrorPayload{30, 2, "printing"}));
  EXPECT_EQ(capture.Problems(), (Problems{"Could not extract data from JSON."}));
}

// Kept without outer braces so that rows can append members. is_btle_on has to stay last, because
// a test removes it by cutting at the final comma.
const std::string kInfoMembers =
    R"("device_name":"Lab 2","model_id":10005,"model_name":"Verdalo","hw_id":"AA:BB","is_printer_fan_on":true,)"
    R"("is_parts_fan_on":false,"wifi_ssid":"workshop","firmware_version":"2.0.1","is_btle_on":true)";

// A record as left by earlier answers. The values are non-zero so that a reset to 0 can be told
// from a field left alone.
QRNDeviceInfo Earlier() {
  QRNDeviceInfo info;
  info.leftCurrentPrintJetTemp = 205;
  info.rightCurrentPrintJetTemp = 230;
  info.totalRecycledBottles = 99;
  return info;
}

// Expected record for kInfoMembers. The fans' true and false appear as 1 and 0, and the 1 before
// the bottle count is is_btle_on. Temperatures and bottles are parameters because they are not in
// that text.
QRNDeviceInfo Verdalo(int left, int right, int bottles) {
  return {
      "Lab 2", "Verdalo", QRNDeviceTypeId::VERDALO, "AA:BB", 1, 0, "workshop", "2.0.1", left, right,
      1,       bottles};
}

TEST(QRNJsonDeviceInfoTest, ReadsTheInformationRecord) {
  struct Case {
    std::string members;
    int result;
    QRNDeviceInfo info;
    Problems problems;
  };
  // Without is_btle_on the call fails and the temperatures keep 205 and 230, while the successful
  // rows expect 0. The reset therefore happens only once the required members have been read.
  QRNDeviceInfo upToFirmware = Verdalo(205, 230, 99);
  upToFirmware.isBtleOn = 0;
  // The fan flag is 1 instead of true, so reading stops after hw_id: four fields are new and the
  // rest are as Earlier left them.
  QRNDeviceInfo upToHwId = Earlier();
  upToHwId.deviceName = "Lab 2";
  upToHwId.modelId = QRNDeviceTypeId::VERDALO;
  upToHwId.modelName = "Verdalo";
  upToHwId.hwId = "AA:BB";
  // The last member has no comma inside it, so cutting at the final comma removes exactly
  // is_btle_on.
  const std::string withoutBtle = kInfoMembers.substr(0, kInfoMembers.rfind(','));
  // The bottle count is optional and silent. When it is absent, or is 3000000000 and too large for
  // a 32-bit int, the earlier 99 stays, the result is 0 and nothing is logged.
  const Case cases[] = {
      // Print-jet temperatures come with the temperature answer: an information answer resets them.
      {kInfoMembers + R"(,"total_recycled_bottles":12)", 0, Verdalo(0, 0, 12), {}},
      {kInfoMembers, 0, Verdalo(0, 0, 99), {}},
      {kInfoMembers + R"(,"total_recycled_bottles":3000000000)", 0, Verdalo(0, 0, 99), {}},
      {withoutBtle, 1, upToFirmware, {"is_btle_on is missing or not bool type."}},
      {R"("device_name":"Lab 2","model_id":10005,"model_name":"Verdalo","hw_id":"AA:BB","is_printer_fan_on":1)",
       1,
       upToHwId,
       {"is_printer_fan_on is missing or not bool type."}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    QRNDeviceInfo info = Earlier();
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetDeviceInfo(Answer(kInfo, "{" + c.members + "}"), info, error),
              c.result)
        << c.members;
    EXPECT_EQ(info, c.info) << c.members;
    EXPECT_EQ(capture.Problems(), c.problems) << c.members;
  }
}

// Unlike GetDeviceInfo, this parser does not reset the temperatures: 180 and 190 must survive
// along with all other fields.
TEST(QRNJsonDeviceInfoTest, Korvo2InformationTouchesOnlySsidAndFirmware) {
  QRNDeviceInfo info = Verdalo(180, 190, 5);
  QRNMsgErrorPayload error;
  EXPECT_EQ(QRNJsonUtility::GetKorvo2DeviceInfo(
                Korvo2Answer(kInfo, R"({"WSID":"shop","FV":"0.9"})"), info, error),
            0);
  QRNDeviceInfo expected = Verdalo(180, 190, 5);
  expected.wifiSsid = "shop";
  expected.firmwareVersion = "0.9";
  EXPECT_EQ(info, expected);

  log_capture::LogCapture capture;
  EXPECT_EQ(
      QRNJsonUtility::GetKorvo2DeviceInfo(Korvo2Answer(kInfo, R"({"WSID":"lab"})"), info, error),
      1);
  // WSID is stored before FV is looked up, so the failed call still changes the network name; the
  // firmware stays at the "0.9" of the first call.
  expected.wifiSsid = "lab";
  EXPECT_EQ(info, expected);
  EXPECT_EQ(capture.Problems(), Problems{"FV is missing or not string type."});
}

}  // namespace

}  // namespace qrn_json_device_info_test
