/*
 * Checks how QRNJsonUtility turns JSON answers about print-jet temperatures, build status, file
 * transfer and build start into records. In the table tests a row pairs an answer text with the
 * expected result (0 for success, 1 for failure), the expected outputs and the logged problems.
 * The loops make a LogCapture before the call, so the messages compared are those of one row.
 * Outputs are compared after failures too, because the parsers store fields as they read them and
 * a failed call can leave a partly filled record. The expected build records repeat the values in
 * kStatus, so the two must change together.
 */
#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qrn_json_build_status_test {

namespace {

using answer_text::Answer;
using answer_text::ErrorAnswer;
using answer_text::Korvo2Answer;
using VarEze::LogLevel;
using VarEze::QRNBuildStatusInfo;
using VarEze::QRNFileTransferStatusPayload;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgErrorPayload;
using Problems = std::vector<std::string>;
using Temps = std::vector<int>;

constexpr int kTemperatures = 22;
constexpr int kBuildStatus = 17;
constexpr int kBuildStart = 11;
constexpr int kTransferStatus = 24;

// A missing or broken list is not a failure here: the result stays 0, the list ends up short or
// empty, and the reason is logged. The result is 1 when the payload is no object or the answer is
// an error.
TEST(QRNJsonBuildStatusTest, ReadsPrintJetTemperaturesLeftFirst) {
  struct Case {
    std::string payload;
    int result;
    Temps current, target;
    Problems problems;
  };
  // The two lists are independent: one may be empty or longer than the other. 210.5 is not an int,
  // and 3000000000 is above the 32-bit maximum of 2147483647, so both are refused instead of being
  // rounded or wrapped.
  const Case cases[] = {
      {R"({"current_temp":[210,215],"target_temp":[]})", 0, {210, 215}, {}, {}},
      {R"({"current_temp":[210],"target_temp":[220,230,240]})", 0, {210}, {220, 230, 240}, {}},
      {"{}",
       0,
       {},
       {},
       {"current_temp is missing or not array type.", "target_temp is missing or not array type."}},
      // A value that is no int ends its list: nothing slides into another extruder's place.
      {R"({"current_temp":[210,"hot",220],"target_temp":[null,230]})",
       0,
       {210},
       {},
       {"current_temp entry 1 is not int type; the entries from it on are dropped.",
        "target_temp entry 0 is not int type; the entries from it on are dropped."}},
      {R"({"current_temp":[210.5,215],"target_temp":[3000000000]})",
       0,
       {},
       {},
       {"current_temp entry 0 is not int type; the entries from it on are dropped.",
        "target_temp entry 0 is not int type; the entries from it on are dropped."}},
      {"null", 1, {}, {}, {"payload is missing or not an object."}},
  };
  for (const Case& c : cases) {
    // A new capture for the row keeps problems of earlier rows out of the comparison; it has to
    // exist before the parser runs.
    log_capture::LogCapture capture;
    Temps current, target;
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetExtruderTemperature(Answer(kTemperatures, c.payload), current,
                                                     target, error),
              c.result)
        << c.payload;
    EXPECT_EQ(current, c.current) << c.payload;
    EXPECT_EQ(target, c.target) << c.payload;
    EXPECT_EQ(capture.Problems(), c.problems) << c.payload;
  }

  log_capture::LogCapture capture;
  // The list starts with an entry so that the check below can tell "left alone" from "cleared": an
  // error answer must not touch the temperatures.
  Temps current{1}, target;
  QRNMsgErrorPayload error;
  EXPECT_EQ(QRNJsonUtility::GetExtruderTemperature(ErrorAnswer(kTemperatures, 5, "sensor", 1),
                                                   current, target, error),
            1);
  EXPECT_EQ(current, Temps{1});
  // ErrorAnswer takes code, text, category, while the record lists code, category, text; hence 5,
  // "sensor", 1 comes back as {5, 1, "sensor"}.
  EXPECT_EQ(error, (QRNMsgErrorPayload{5, 1, "sensor"}));
  EXPECT_EQ(capture.Problems(), Problems{"Could not extract Extruder Temp from JSON."});
}

// The members stand without their outer braces so that tests can cut one out or put one in front;
// the braces are added when the answer is built.
const std::string kStatus =
    R"("build_id":77,"build_filename":"part1.korvo3","device_state":3,"build_total_time_min":120,)"
    R"("build_print_time_remaining":45,"build_max_height":52.5,"build_current_height":20.25,)"
    R"("build_print_percent":62,"build_is_heater_on":true,"build_current_temp":[215,220],"build_target_temp":[230,230])";

// Expected record for kStatus. The id, name and maximum height are parameters because rows below
// alter them; the rest repeats the text, with the heater's true stored as 1. The heights 52.5 and
// 20.25 have exact binary values, so comparing them as floats with == is sound.
QRNBuildStatusInfo Status(std::uint32_t id, const std::string& name, float maxHeight) {
  return {id, name, 3, 120, 45, maxHeight, 20.25f, 62, 1, {215, 220}, {230, 230}};
}

// Cuts from the key's opening quote up to the next member and drops the comma between them.
// Searching for a comma followed by a quote passes over commas inside number lists: removing
// build_current_temp takes all of [215,220]. The key must be present and have a member after it.
// For the last member the second find gives npos, end + 1 wraps to 0, and the whole text would be
// appended again.
std::string Without(const std::string& members, const std::string& key) {
  const std::string::size_type start = members.find("\"" + key + "\"");
  const std::string::size_type end = members.find(",\"", start + 1);
  return members.substr(0, start) + members.substr(end + 1);
}

// Members differ in weight: without build_print_percent the call fails, while a missing id, name,
// maximum height or current temperature list is logged, leaves its default and still gives 0.
TEST(QRNJsonBuildStatusTest, ReadsTheBuildStatus) {
  struct Case {
    std::string members;
    int result;
    QRNBuildStatusInfo status;
    Problems problems;
  };
  // What remains when the percent is missing: the fields read before it keep their values, while
  // the percent, the heater flag and both temperature lists stay at their defaults because reading
  // stops there.
  QRNBuildStatusInfo beforePercent = Status(77, "part1.korvo3", 52.5f);
  beforePercent.percentComplete = 0;
  beforePercent.isHeaterOn = 0;
  beforePercent.currentTemps.clear();
  beforePercent.targetTemps.clear();
  std::string integerHeight = kStatus;
  // Replaces the four characters 52.5 with 100, giving "build_max_height":100. The parser then
  // reports a wrong type and leaves the height at 0, yet goes on to the later fields.
  integerHeight.replace(integerHeight.find("52.5"), 4, "100");
  const Case cases[] = {
      {kStatus, 0, Status(77, "part1.korvo3", 52.5f), {}},
      {Without(Without(kStatus, "build_id"), "build_filename"),
       0,
       Status(0, "", 52.5f),
       {"build_id is missing or not unsigned int type.",
        "build_filename is missing or not string type."}},
      {R"("build_id":-1,)" + Without(kStatus, "build_id"),
       0,
       Status(0, "part1.korvo3", 52.5f),
       {"build_id is missing or not unsigned int type."}},
      // A height written as an integer literal is not a double.
      {integerHeight,
       0,
       Status(77, "part1.korvo3", 0.0f),
       {"build_max_height is missing or not double type."}},
      {Without(kStatus, "build_print_percent"),
       1,
       beforePercent,
       {"build_print_percent is missing or not int type."}},
      {Without(kStatus, "build_current_temp"),
       0,
       [] {
         // Just the current temperatures are cleared. The target list, which comes later in the
         // text, is still expected, so a missing list does not end the reading.
         QRNBuildStatusInfo s = Status(77, "part1.korvo3", 52.5f);
         s.currentTemps.clear();
         return s;
       }(),
       {"build_current_temp is missing or not array type."}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    QRNBuildStatusInfo status;
    QRNMsgErrorPayload error;
    EXPECT_EQ(
        QRNJsonUtility::GetBuildStatus(Answer(kBuildStatus, "{" + c.members + "}"), status, error),
        c.result)
        << c.members;
    EXPECT_EQ(status, c.status) << c.members;
    EXPECT_EQ(capture.Problems(), c.problems) << c.members;
  }
}

// Unlike GetBuildStatus, this parser accepts an answer without build_print_percent: an empty
// object logs seven problems and still returns 0.
TEST(QRNJsonBuildStatusTest, BrondelStatusTakesWhateverCame) {
  log_capture::LogCapture capture;
  QRNBuildStatusInfo status;
  QRNMsgErrorPayload error;
  EXPECT_EQ(QRNJsonUtility::GetBrondelBuildStatus(Answer(kBuildStatus, "{}"), status, error), 0);
  EXPECT_EQ(status, QRNBuildStatusInfo{});
  // The comparison includes the order of the messages, so it also pins the order in which the
  // fields are looked up.
  EXPECT_EQ(capture.Problems(), (Problems{"build_filename is missing or not string type.",
                                          "device_state is missing or not int type.",
                                          "build_total_time_min is missing or not int type.",
                                          "build_print_time_remaining is missing or not int type.",
                                          "build_max_height is missing or not double type.",
                                          "build_current_height is missing or not double type.",
                                          "build_print_percent is missing or not int type."}));

  // No build id, heater or temperatures on a Brondel.
  EXPECT_EQ(QRNJsonUtility::GetBrondelBuildStatus(Answer(kBuildStatus, "{" + kStatus + "}"), status,
                                                  error),
            0);
  // kStatus does carry build_id 77, a heater flag and both temperature lists. The zeros and empty
  // lists therefore show that the parser ignores those members, not that they were absent.
  EXPECT_EQ(status,
            (QRNBuildStatusInfo{0, "part1.korvo3", 3, 120, 45, 52.5f, 20.25f, 62, 0, {}, {}}));

  // Tolerance ends at an error answer, which still gives 1.
  EXPECT_EQ(
      QRNJsonUtility::GetBrondelBuildStatus(ErrorAnswer(kBuildStatus, 1, "x", 1), status, error),
      1);
}

// PS, PTT, PTR and PPP fill state, total minutes, remaining minutes and percent. PCH and BID are
// in the text as well but are not taken over: the heights and the build id stay 0.
TEST(QRNJsonBuildStatusTest, Korvo2StatusNeedsAllFourFields) {
  QRNBuildStatusInfo status;
  QRNMsgErrorPayload error;
  EXPECT_EQ(
      QRNJsonUtility::GetKorvo2BuildStatus(
          Korvo2Answer(kBuildStatus, R"({"PS":2,"PTT":90,"PTR":30,"PPP":66,"PCH":1.5,"BID":4})"),
          status, error),
      0);
  EXPECT_EQ(status, (QRNBuildStatusInfo{0, "", 2, 90, 30, 0.0f, 0.0f, 66, 0, {}, {}}));

  // Made after the successful call, so it records the messages of the second call alone.
  log_capture::LogCapture capture;
  QRNBuildStatusInfo partial;
  EXPECT_EQ(QRNJsonUtility::GetKorvo2BuildStatus(
                Korvo2Answer(kBuildStatus, R"({"PS":2,"PTT":90,"PTR":30})"), partial, error),
            1);
  // The three values read before the missing PPP stay in the record although the call failed; the
  // percent keeps its default of 0.
  EXPECT_EQ(partial, (QRNBuildStatusInfo{0, "", 2, 90, 30, 0.0f, 0.0f, 0, 0, {}, {}}));
  EXPECT_EQ(capture.Problems(), Problems{"PPP is missing or not int type."});
}

// A notice's record made by a call rather than by nested braces: GCC 12 at
// -O3 warns of braced records holding strings in a table as maybe
// uninitialised.
QRNFileTransferStatusPayload Status(int fileState, QRNMsgErrorPayload error = {}) {
  return {fileState, std::move(error)};
}

// The error members matter for file_state 1. With state 0 they are ignored even when present, and
// state 3 without them logs nothing. State 1 without an error_code is logged but still gives 0,
// with an empty error in the record.
TEST(QRNJsonBuildStatusTest, ReadsTheTransferStatusNotice) {
  struct Case {
    std::string text;
    bool korvo2;
    int result;
    QRNFileTransferStatusPayload status;
    Problems problems;
  };
  // Shared by the rows with state 1 and state 0, so that the state is the one difference between
  // them and decides whether the error is read.
  const std::string errorMembers =
      R"("error_code":40,"error_msg":"checksum mismatch","error_category":6)";
  // The error inside the status record belongs to the transfer and goes with result 0. An error
  // answer is something else: it gives 1 and leaves the status at its default. For the Korvo 2 the
  // payload may even be null, but the H header is required, so a long-form answer fails there.
  const Case cases[] = {
      {Answer(kTransferStatus, R"({"file_state":1,)" + errorMembers + "}"),
       false,
       0,
       Status(1, {40, 6, "checksum mismatch"}),
       {}},
      {Answer(kTransferStatus, R"({"file_state":0,)" + errorMembers + "}"),
       false,
       0,
       Status(0),
       {}},
      {Answer(kTransferStatus, R"({"file_state":3})"), false, 0, Status(3), {}},
      {Answer(kTransferStatus, R"({"file_state":-1})"),
       false,
       1,
       QRNFileTransferStatusPayload{},
       {"file_state is missing or not unsigned int type."}},
      {Answer(kTransferStatus, R"({"file_state":1})"),
       false,
       0,
       Status(1),
       {"error_code is missing or not int type."}},
      {ErrorAnswer(kTransferStatus, 1, "x", 1),
       false,
       1,
       QRNFileTransferStatusPayload{},
       {"Could not extract File Transfer Status from JSON."}},
      // The Korvo 2 sends the notice only for a transfer that succeeded.
      {Korvo2Answer(kTransferStatus, "{}"), true, 0, Status(0), {}},
      {Korvo2Answer(kTransferStatus, "null"), true, 0, Status(0), {}},
      {Answer(kTransferStatus, R"({"file_state":0})"),
       true,
       1,
       QRNFileTransferStatusPayload{},
       {"H is missing or not an object.", "Could not extract File Transfer Status from JSON."}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    QRNFileTransferStatusPayload status;
    QRNMsgErrorPayload error;
    const int result = c.korvo2 ? QRNJsonUtility::GetKorvo2FileTransferStatus(c.text, status, error)
                                : QRNJsonUtility::GetFileTransferStatus(c.text, status, error);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
  }
}

// The id is read before the name. Without an id the name stays empty even though the text holds
// one; without a name the id 42 is kept but the result is 1.
TEST(QRNJsonBuildStatusTest, BuildStartAnswerClearsItsOutputsFirst) {
  struct Case {
    std::string text;
    int result;
    std::string fileName;
    int buildId;
    Problems problems;
  };
  const Case cases[] = {
      {Answer(kBuildStart, R"({"build_id":42,"file_name":"part1.korvo3"})"),
       0,
       "part1.korvo3",
       42,
       {}},
      {Answer(kBuildStart, R"({"build_id":42})"), 1, "", 42, {}},
      {Answer(kBuildStart, R"({"file_name":"part1.korvo3"})"),
       1,
       "",
       -1,
       {"build_id is missing or not unsigned int type."}},
      {ErrorAnswer(kBuildStart, 9, "no such file", 3),
       1,
       "",
       -1,
       {"Could not extract build start response from JSON."}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    // Leftovers from an earlier call. Had the parser not cleared them, failing rows would show
    // "previous.korvo3" and 7 instead of an empty name and -1.
    std::string fileName = "previous.korvo3";
    int buildId = 7;
    QRNMsgErrorPayload error;
    EXPECT_EQ(QRNJsonUtility::GetBuildStartResponse(c.text, fileName, buildId, error), c.result)
        << c.text;
    EXPECT_EQ(fileName, c.fileName) << c.text;
    EXPECT_EQ(buildId, c.buildId) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
  }

  // A missing file name leaves the problem list empty in the table above, because its message is
  // logged at Verbose level. It is looked for separately here.
  log_capture::LogCapture capture;
  std::string fileName;
  int buildId = 0;
  QRNMsgErrorPayload error;
  QRNJsonUtility::GetBuildStartResponse(Answer(kBuildStart, R"({"build_id":42})"), fileName,
                                        buildId, error);
  const Problems verbose = capture.Texts(LogLevel::Verbose);
  // Must be an ASSERT: it ends the test on an empty list, on which back() would be undefined
  // behaviour.
  ASSERT_FALSE(verbose.empty());
  EXPECT_EQ(verbose.back(), "WARNING: file_name is missing or not unsigned string type.");
}

}  // namespace

}  // namespace qrn_json_build_status_test
