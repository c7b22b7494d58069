/*
 * Builds messages one payload member at a time and pins the exact text that comes out, then hands
 * such texts to the parsers. The first test covers number formatting alone. The second builds a
 * discovery answer, a refusal, a short-key status and a heights answer; the first three go through
 * QRNJsonUtility, while the last is compared as text.
 */
#include "connectivity/Source/QRNJsonMessage.h"

#include "connectivity/Source/QRNJsonUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace qrn_json_message_test {

namespace {

using VarEze::QRNJsonMessage;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgErrorPayload;
using VarEze::QRNMsgMethod;
using VarEze::QRNMsgType;

TEST(QRNJsonMessageTest, WritesNumbersInThePrintfGeneralForm) {
  struct Case {
    double number;
    const char* written;
  };
  // Numbers keep six significant digits, and the exponent form starts at 1e6 and below 1e-4. So
  // 999999 stays as it is, 1234567 is rounded to 1.23457e+06, and 0.0001 is still plain while
  // 0.00001 becomes 1e-05.
  const Case cases[] = {
      {1.0, "1"},
      {0.0, "0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {52000, "52000"},
      {999999, "999999"},
      {1000000, "1e+06"},
      {1234567, "1.23457e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {123.4567891, "123.457"},
      {4294967295.0, "4.29497e+09"},
  };
  for (const Case& c : cases) {
    QRNJsonMessage message(QRNMsgType::REQUEST, QRNMsgMethod::HEARTBEAT);
    message.AddNumber("n", c.number);
    EXPECT_EQ(
        message.Text(),
        std::string(R"({"header":{"msg_type":1,"msg_method":3,"version":1},"payload":{"n":)") +
            c.written + "}}");
  }
}

// What a peer speaking as a printer writes, the parsers read.
TEST(QRNJsonMessageTest, AnswersItWritesAreReadByTheParsers) {
  QRNJsonMessage discovery(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::DISCOVER_DEVICE);
  // The nested values take their memory from the message's own allocator, so they can become part
  // of its document. PushBack moves control into the array and leaves it null, so it can't be read
  // afterwards.
  rapidjson::Value modes(rapidjson::kArrayType);
  rapidjson::Value control(rapidjson::kObjectType);
  control.AddMember("conn_type", 1, discovery.Allocator())
      .AddMember("port", 30304, discovery.Allocator());
  modes.PushBack(control, discovery.Allocator());
  // The quotes inside the name check the round trip: they are escaped when written and must come
  // back as plain quotes in the payload.
  discovery.AddString("device_name", "Sim \"one\"")
      .AddInteger("model_id", 10002)
      .AddString("model_name", "Korvo 3")
      .AddString("hw_id", "sim-1")
      .AddInteger("ctrl_conn_available", 1)
      .AddInteger("ctrl_conn_used", 0)
      .AddValue("conn_modes", modes);
  VarEze::QRNMsgDiscoveryPayload payload;
  QRNMsgErrorPayload error;
  ASSERT_EQ(QRNJsonUtility::GetDeviceDiscoverPayload(discovery.Text(), payload, error), 0)
      << discovery.Text();
  EXPECT_EQ(payload, (VarEze::QRNMsgDiscoveryPayload{"Sim \"one\"",
                                                     "Korvo 3",
                                                     VarEze::QRNDeviceTypeId::KORVO_3,
                                                     "sim-1",
                                                     1,
                                                     0,
                                                     {{1, 30304}}}));

  QRNJsonMessage refusal(QRNMsgType::ERROR_RESPONSE, QRNMsgMethod::GET_DEVICE_STATE);
  refusal.AddInteger("error_code", 11)
      .AddString("error_msg", "door open")
      .AddInteger("error_category", 2);
  VarEze::QRNDeviceState state = 0;
  // The refusal gives 1 here, yet its three error fields are still filled in. The same text gives
  // 0 below, because reading the method accepts error answers too.
  EXPECT_EQ(QRNJsonUtility::GetDeviceState(refusal.Text(), state, error), 1);
  EXPECT_EQ(error, (QRNMsgErrorPayload{11, 2, "door open"}));
  QRNMsgMethod method{};
  EXPECT_EQ(QRNJsonUtility::GetRespMsgMethod(refusal.Text(), method, error), 0);
  EXPECT_EQ(method, QRNMsgMethod::GET_DEVICE_STATE);

  QRNJsonMessage status(QRNMsgType::ACCEPTED_RESPONSE, QRNMsgMethod::GET_BUILD_STATUS,
                        VarEze::kQRNShortKeys);
  status.AddInteger("PS", 2).AddInteger("PTT", 90).AddInteger("PTR", 30).AddInteger("PPP", 66);
  VarEze::QRNBuildStatusInfo build;
  EXPECT_EQ(QRNJsonUtility::GetKorvo2BuildStatus(status.Text(), build, error), 0) << status.Text();
  EXPECT_EQ(build.percentComplete, 66);

  QRNJsonMessage heights(QRNMsgType::SUCCESS_RESPONSE, QRNMsgMethod::GET_BUILD_STATUS);
  // Members appear in the order of the calls, and the number is written without quotes.
  heights.AddBool("build_is_heater_on", true).AddNumber("build_max_height", 52.5);
  EXPECT_EQ(
      heights.Text(),
      R"({"header":{"msg_type":2,"msg_method":17,"version":1},"payload":{"build_is_heater_on":true,"build_max_height":52.5}})");
}

}  // namespace

}  // namespace qrn_json_message_test
