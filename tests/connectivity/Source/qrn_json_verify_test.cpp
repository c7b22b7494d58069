/*
 * Feeds good, odd and broken answers to the parsers of QRNJsonUtility and compares the result
 * code, the error payload and the logged problems. The two verify functions come first, one for
 * long keys and one for the short keys of the Korvo 2, because the readers of the method and the
 * device type report the same failures and add a line of their own. Outputs start from known
 * values, so a case can tell an untouched output from a written one.
 */
#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_json_verify_test {

namespace {

using answer_text::Answer;
using answer_text::ErrorAnswer;
using answer_text::Korvo2Answer;
using VarEze::LogLevel;
using VarEze::QRNDeviceTypeId;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgErrorPayload;
using VarEze::QRNMsgMethod;
using Problems = std::vector<std::string>;

// One answer text and what checking it must give. An empty error means that the caller's payload
// keeps its defaults.
struct CheckCase {
  std::string text;
  int result;
  Problems problems;
  QRNMsgErrorPayload error;
};

TEST(QRNJsonVerifyTest, LongCheckSortsAnswers) {
  // The check goes from the root to the header, the message type and then the payload, and each
  // broken case logs a single problem. Types 2 and 4 both pass. The payload may be an object or
  // null, but an array, a string or a missing member fails. A msg_type of 2.0 is refused because a
  // number with a fraction part is parsed as a double. A missing msg_method doesn't fail the
  // check; it only leaves the number blank in the log text.
  const CheckCase cases[] = {
      {Answer(18, "null"), 0, {}, {}},
      {Answer(18, "{}", 4), 0, {}, {}},
      {R"({"header":{"msg_type":2},"payload":{}})", 0, {}, {}},
      {Answer(18, "[]"),
       1,
       {"payload is missing or not an object for JSON SUCCESS_RESPONSE Msgmsg_method : 18"},
       {}},
      {Answer(18, "\"x\""),
       1,
       {"payload is missing or not an object for JSON SUCCESS_RESPONSE Msgmsg_method : 18"},
       {}},
      {R"({"header":{"msg_type":2,"msg_method":18}})",
       1,
       {"payload is missing or not an object for JSON SUCCESS_RESPONSE Msgmsg_method : 18"},
       {}},
      {R"({"header":{"msg_type":2.0,"msg_method":18},"payload":{}})",
       1,
       {"msg_type is missing or not integer type."},
       {}},
      {R"({"header":{"msg_method":18},"payload":{}})",
       1,
       {"msg_type is missing or not integer type."},
       {}},
      {Answer(18, "{}", 1),
       1,
       {"The JSON message type expected was 2(SUCCESS_RESPONSE). Actual: 1, Message Method: "
        "msg_method : 18"},
       {}},
      {R"({"header":{"msg_type":5},"payload":{}})",
       1,
       {"The JSON message type expected was 2(SUCCESS_RESPONSE). Actual: 5, Message Method: "
        "msg_method : "},
       {}},
      {"[]", 1, {"The JSON Msg is missing the root element."}, {}},
      {R"({"payload":{}})", 1, {"header is missing or not an object."}, {}},
      {R"({"header":[],"payload":{}})", 1, {"header is missing or not an object."}, {}},
      // A short-key answer holds no long-key header.
      {Korvo2Answer(18, "{}"), 1, {"header is missing or not an object."}, {}},
      // The text ends at its first NUL byte.
      {Answer(18, "{}") + std::string(1, '\0') + "trailing bytes", 0, {}, {}},
      {ErrorAnswer(18, 42, "lid open", 3), 2, {}, {42, 3, "lid open"}},
      {Answer(18, R"({"error_code":7})", 3),
       2,
       {"error_msg is missing or not string type."},
       {7, 0, ""}},
      {Answer(18, R"({"error_code":7,"error_msg":"hot","error_category":"x"})", 3),
       2,
       {"error_category is missing or not int type."},
       {7, 0, "hot"}},
      {Answer(18, "null", 3), 2, {"error_code is missing or not int type."}, {}},
      {R"({"header":{"msg_type":3,"msg_method":18}})",
       2,
       {"error_code is missing or not int type."},
       {}},
  };
  for (const CheckCase& c : cases) {
    log_capture::LogCapture capture;
    rapidjson::Document document;
    QRNMsgErrorPayload error;
    // The result is 0 for a success, 1 for an answer that can't be used and 2 for an error answer
    // from the printer. It stays 2 when the error fields are incomplete: they are read in the
    // order code, message, category, and reading stops at the first bad one. With only error_code
    // 7 present, the payload keeps 7 and the log names error_msg alone.
    EXPECT_EQ(QRNJsonUtility::VerifySuccessMsgResp(c.text, document, error), c.result) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(QRNJsonVerifyTest, ShortCheckReadsTheErrorFromTheHeaderAndFails) {
  // The short form differs in three ways: the error is read from EC and EM in the header, an error
  // answer gives 1 where the long check gives 2, and the category stays 0. The code is kept even
  // when EM is missing.
  const CheckCase cases[] = {
      {Korvo2Answer(18, "{}"), 0, {}, {}},
      {Korvo2Answer(18, "null", 4), 0, {}, {}},
      {R"({"H":{"MT":3,"MM":18,"EC":5,"EM":"filament jam"},"P":{}})",
       1,
       {"ERROR_RESPONSE for Msg MM : 18"},
       {5, 0, "filament jam"}},
      {R"({"H":{"MT":3,"MM":18,"EC":5},"P":{}})",
       1,
       {"ERROR_RESPONSE for Msg MM : 18", "EM is missing or not string type."},
       {5, 0, ""}},
      {R"({"H":{"MM":18},"P":{}})", 1, {"MT is missing or not integer type."}, {}},
      {Korvo2Answer(18, "[]"),
       1,
       {"P is missing or not an object for JSON SUCCESS_RESPONSE MsgMM : 18"},
       {}},
      {Answer(18, "{}"), 1, {"H is missing or not an object."}, {}},
      {Korvo2Answer(18, "{}", 1),
       1,
       {"The JSON message type expected was 2(SUCCESS_RESPONSE). Actual: 1, Message Method: MM : "
        "18"},
       {}},
  };
  for (const CheckCase& c : cases) {
    log_capture::LogCapture capture;
    rapidjson::Document document;
    QRNMsgErrorPayload error;
    // Since 1 stands for both a broken answer and a printer's error here, only the error payload
    // and the log tell them apart.
    EXPECT_EQ(QRNJsonUtility::VerifyKorvo2SuccessMsgResp(c.text, document, error), c.result)
        << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(QRNJsonVerifyTest, LogsTheVerifiedMethod) {
  struct Case {
    std::string text;
    bool shortKeys;
    std::string verbose;
  };
  // The long check logs an error answer at verbose level, as the last case shows, while the short
  // check reports the same event among the problems. That is why the tests above expect an
  // ERROR_RESPONSE line only for short keys.
  const Case cases[] = {
      {Answer(18, "{}"), false, "Msg Method:msg_method : 18 verified successfully."},
      {R"({"header":{"msg_type":2},"payload":{}})", false,
       "Msg Method:msg_method :  verified successfully."},
      {Korvo2Answer(16, "{}"), true, "Msg MM : 16 verified successfully."},
      {ErrorAnswer(15, 1, "x", 1), false, "ERROR_RESPONSE for Msg msg_method : 15"},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    rapidjson::Document document;
    QRNMsgErrorPayload error;
    if (c.shortKeys) {
      QRNJsonUtility::VerifyKorvo2SuccessMsgResp(c.text, document, error);
    } else {
      QRNJsonUtility::VerifySuccessMsgResp(c.text, document, error);
    }
    EXPECT_EQ(capture.Texts(LogLevel::Verbose), std::vector<std::string>{c.verbose}) << c.text;
  }
}

TEST(QRNJsonVerifyTest, ReportsTextsThatAreNoJsonObjectAsParseErrors) {
  // Anything after the closing brace makes the text fail, even a second complete object. A bare
  // number or string is reported as a parse error too, whereas an empty array gets past parsing
  // and fails later for its missing root element.
  const std::string texts[] = {"",
                               "   ",
                               "{\"header\":",
                               Answer(18, "{}") + " x",
                               Answer(18, "{}") + "{}",
                               "5",
                               "\"text\"",
                               "{\"header\":{\"msg_type\":2,}}"};
  for (const std::string& text : texts) {
    log_capture::LogCapture capture;
    rapidjson::Document document;
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::VerifySuccessMsgResp(text, document, error), 1) << text;
    const Problems errors = capture.Texts(LogLevel::Error);
    // This must stop the test on a mismatch, because the lines below read the first element.
    ASSERT_EQ(errors.size(), 1u) << text;
    // Only the fixed parts are compared, as the reason and the offset vary with the text.
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(errors[0].rfind("Failed to parse the JSON Msg. Error: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(" at Offset: "), std::string::npos) << errors[0];
  }
}

// A printer's message may be up to 1 MiB long: nested that deep, it must not
// exhaust the stack of the thread that reads it.
TEST(QRNJsonVerifyTest, SurvivesDeeplyNestedMessages) {
  const std::size_t messageLimit = 1 << 20;
  rapidjson::Document document;
  QRNMsgErrorPayload error;
  // All brackets are opened and none is closed, so the parser reaches full depth before it fails.
  EXPECT_EQ(QRNJsonUtility::VerifySuccessMsgResp(std::string(messageLimit, '['), document, error),
            1);

  // Half the limit goes to opening and half to closing brackets, less 64 each to leave 128 bytes
  // for the text around them. That text takes 58 bytes, so the message stays just below 1048576.
  const std::size_t depth = messageLimit / 2 - 64;
  const std::string nested = R"({"header":{"msg_type":2,"msg_method":18},"payload":{"a":)" +
                             std::string(depth, '[') + std::string(depth, ']') + "}}";
  EXPECT_EQ(QRNJsonUtility::VerifySuccessMsgResp(nested, document, error), 0);
}

TEST(QRNJsonVerifyTest, RespMsgMethodNamesTheMethodOfSuccessAndErrorAnswers) {
  struct Case {
    std::string text;
    bool shortKeys;
    int result;
    int method;  // 999 when untouched
    QRNMsgErrorPayload error;
    Problems problems;
  };
  // A long-key error answer still yields its method with result 0 and also fills the error, so a
  // caller can tell which request failed. A short-key error answer gives 1 and leaves the method
  // alone. When the check itself fails, two problems are logged, the check's and the reader's;
  // when only the method is missing, there is one.
  const Case cases[] = {
      {Answer(18, "{}"), false, 0, 18, QRNMsgErrorPayload{}, {}},
      {ErrorAnswer(102, 9, "disk full", 2), false, 0, 102, {9, 2, "disk full"}, {}},
      {R"({"header":{"msg_type":2},"payload":{}})",
       false,
       1,
       999,
       QRNMsgErrorPayload{},
       {"msg_method is missing or not integer type."}},
      {R"({"header":{"msg_type":2,"msg_method":"18"},"payload":{}})",
       false,
       1,
       999,
       QRNMsgErrorPayload{},
       {"msg_method is missing or not integer type."}},
      {Answer(18, "{}", 1),
       false,
       1,
       999,
       QRNMsgErrorPayload{},
       {"The JSON message type expected was 2(SUCCESS_RESPONSE). Actual: 1, Message Method: "
        "msg_method : 18",
        "Could not extract the msg_method from JSON."}},
      // A Korvo 2 answer carries its method under "MM" only.
      {Korvo2Answer(18, "{}"),
       false,
       1,
       999,
       QRNMsgErrorPayload{},
       {"header is missing or not an object.", "Could not extract the msg_method from JSON."}},
      {Korvo2Answer(24, "{}"), true, 0, 24, QRNMsgErrorPayload{}, {}},
      {R"({"H":{"MT":3,"MM":11,"EC":4,"EM":"busy"},"P":{}})",
       true,
       1,
       999,
       {4, 0, "busy"},
       {"ERROR_RESPONSE for Msg MM : 11", "Could not extract the MM from JSON."}},
      {R"({"H":{"MT":2},"P":{}})",
       true,
       1,
       999,
       QRNMsgErrorPayload{},
       {"MM is missing or not integer type."}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    // 999 is used by no case as a method, so finding it afterwards proves that a failed call did
    // not write the output.
    QRNMsgMethod method = static_cast<QRNMsgMethod>(999);
    QRNMsgErrorPayload error;
    const int result = c.shortKeys ? QRNJsonUtility::GetKorvo2RespMsgMethod(c.text, method, error)
                                   : QRNJsonUtility::GetRespMsgMethod(c.text, method, error);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(static_cast<int>(method), c.method) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
  }
}

TEST(QRNJsonVerifyTest, GetDeviceTypeReadsTheModelIdOrKnowsTheKorvo2) {
  struct Case {
    std::string text;
    int isKorvo2;
    int result;
    int type;  // 0 when untouched
    Problems problems;
  };
  // With isKorvo2 set the text plays no part: an empty one and one that names model 10002 both
  // give 10001. Otherwise model_id must be an integer, so 10002.0 is refused. An error answer
  // gives 1 here, not the 2 of the check beneath it.
  const Case cases[] = {
      {"", 1, 0, 10001, {}},
      {Answer(1, R"({"model_id":10002})"), 1, 0, 10001, {}},
      {Answer(1, R"({"model_id":10003})"), 0, 0, 10003, {}},
      {Answer(1, R"({"model_id":10002.0})"), 0, 1, 0, {"model_id is missing or not integer type."}},
      {Answer(1, "null"), 0, 1, 0, {"model_id is missing or not integer type."}},
      {ErrorAnswer(1, 3, "x", 1), 0, 1, 0, {"Could not extract model_id from JSON."}},
      {"",
       0,
       1,
       0,
       {"Failed to parse the JSON Msg. Error: The document is empty. at Offset: 0",
        "Could not extract model_id from JSON."}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    // The braces set the type to zero, which is the value expected wherever the call fails.
    QRNDeviceTypeId type{};
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetDeviceType(c.text, type, error, c.isKorvo2), c.result) << c.text;
    EXPECT_EQ(static_cast<int>(type), c.type) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
  }
}

}  // namespace

}  // namespace qrn_json_verify_test
