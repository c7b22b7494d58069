/*
 * Checks how QRNJsonUtility reads the cartridge list in its long-key, Korvo 2 and Brondel forms.
 * The parsers append one record per array element and stop at the first bad one, so the tests
 * compare the list as well as the result (0 or 1), the logged problems and the device error.
 * Because of the appending, a list must be empty before a call whose records are to be compared
 * alone.
 */
#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_json_cartridge_test {

namespace {

using answer_text::Answer;
using answer_text::ErrorAnswer;
using answer_text::Korvo2Answer;
using VarEze::QRNBrondelCartridgeHeadInfo;
using VarEze::QRNBrondelCartridgeInfo;
using VarEze::QRNCartridgeInfo;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgErrorPayload;
using Problems = std::vector<std::string>;

constexpr int kCartridges = 16;

// Takes array elements already joined by commas; an empty string gives an empty array, which is a
// valid answer without cartridges.
std::string Cartridges(const std::string& elements) {
  return Answer(kCartridges, R"({"cartridge":[)" + elements + "]}");
}

// Ends with its closing brace. The Brondel test cuts that last character off to add a member, so
// nothing may follow the brace.
const std::string kLeft =
    R"({"is_present":true,"cartridge_type":7,"cartridge_material":1,"cartridge_color":132,"cartridge_percent_remain":80})";
const std::string kRight =
    R"({"is_present":false,"cartridge_type":65537,"cartridge_material":0,"cartridge_color":0,"cartridge_percent_remain":-1})";

// One row type serves both key styles; shortKeys selects the Korvo 2 parser. The error stays at
// its default unless the answer itself is an error.
struct Case {
  std::string text;
  bool shortKeys;
  int result;
  QRNCartridgeInfo cartridges;
  Problems problems;
  QRNMsgErrorPayload error;
};

// A bad element makes the call fail, but the records before it stay in the list and the bad one is
// not added. An element that is no object, such as 5, is reported through its first field,
// is_present.
TEST(QRNJsonCartridgeTest, ReadsOneRecordPerCartridgeInArrayOrder) {
  // Types are taken strictly: 1 is no bool and 50.0 is no integer. In the Korvo 2 rows a CREM of
  // 65536 is cut to 0, which makes that slot count as empty, while a CMAT of 3 alone is enough to
  // mark the cartridge present. The Korvo 2 error header there has no category, so the expected
  // one is 0.
  const Case cases[] = {
      {Cartridges(""), false, 0, {}, {}, {}},
      // The 16-bit fields keep the low bits: 65537 is 1, -1 percent is 65535.
      {Cartridges(kLeft + "," + kRight),
       false,
       0,
       {{1, 7, 1, 132, 80}, {0, 1, 0, 0, 65535}},
       {},
       {}},
      {Cartridges(kLeft + "," + kRight + R"(,{"cartridge_type":1})"),
       false,
       1,
       {{1, 7, 1, 132, 80}, {0, 1, 0, 0, 65535}},
       {"is_present is missing or not bool type."},
       {}},
      {Cartridges(kLeft + ",5"),
       false,
       1,
       {{1, 7, 1, 132, 80}},
       {"is_present is missing or not bool type."},
       {}},
      {Cartridges(
           R"({"is_present":1,"cartridge_type":7,"cartridge_material":1,"cartridge_color":1,"cartridge_percent_remain":1})"),
       false,
       1,
       {},
       {"is_present is missing or not bool type."},
       {}},
      {Cartridges(
           R"({"is_present":true,"cartridge_type":7,"cartridge_material":1,"cartridge_color":1,"cartridge_percent_remain":50.0})"),
       false,
       1,
       {},
       {"cartridge_percent_remain is missing or not integer type."},
       {}},
      {Cartridges(
           R"({"is_present":true,"cartridge_type":7,"cartridge_color":1,"cartridge_percent_remain":5})"),
       false,
       1,
       {},
       {"cartridge_material is missing or not integer type."},
       {}},
      {Answer(kCartridges, "null"), false, 1, {}, {"cartridge is missing or not array type."}, {}},
      {Answer(kCartridges, R"({"cartridge":{}})"),
       false,
       1,
       {},
       {"cartridge is missing or not array type."},
       {}},
      {ErrorAnswer(kCartridges, 12, "no cartridge bay", 2),
       false,
       1,
       {},
       {"Could not extract cartridge from JSON."},
       {12, 2, "no cartridge bay"}},

      // The Korvo 2 reports no presence: a slot of zeros (after the 16-bit cut) is empty.
      {Korvo2Answer(
           kCartridges,
           R"({"C":[{"CMAT":0,"CCLR":0,"CREM":0},{"CMAT":0,"CCLR":0,"CREM":65536},{"CMAT":3,"CCLR":0,"CREM":0},{"CMAT":1,"CCLR":2,"CREM":70}]})"),
       true,
       0,
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 3, 0, 0}, {1, 0, 1, 2, 70}},
       {},
       {}},
      {Korvo2Answer(kCartridges, R"({"C":[{"CMAT":1,"CCLR":2}]})"),
       true,
       1,
       {},
       {"CREM is missing or not integer type."},
       {}},
      {Korvo2Answer(kCartridges, R"({"cartridge":[]})"),
       true,
       1,
       {},
       {"C is missing or not array type."},
       {}},
      {R"({"H":{"MT":3,"MM":16,"EC":8,"EM":"door"},"P":{}})",
       true,
       1,
       {},
       {"ERROR_RESPONSE for Msg MM : 16", "Could not extract C from JSON."},
       {8, 0, "door"}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture;
    // Declared inside the loop because the parsers append; a shared list would carry records from
    // row to row.
    QRNCartridgeInfo cartridges;
    QRNMsgErrorPayload error;
    const int result = c.shortKeys
                           ? QRNJsonUtility::GetKorvo2CartridgeInfo(c.text, cartridges, error)
                           : QRNJsonUtility::GetCartridgeInfo(c.text, cartridges, error);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(cartridges, c.cartridges) << c.text;
    EXPECT_EQ(capture.Problems(), c.problems) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The record already in the list stays in front and is not traced again: the five debug lines
// belong to the new cartridge.
TEST(QRNJsonCartridgeTest, AppendsToTheListAndTracesTheStoredValues) {
  log_capture::LogCapture capture;
  QRNCartridgeInfo cartridges{{1, 2, 3, 4, 5}};
  QRNMsgErrorPayload error;
  ASSERT_EQ(QRNJsonUtility::GetCartridgeInfo(Cartridges(kRight), cartridges, error), 0);
  EXPECT_EQ(cartridges, (QRNCartridgeInfo{{1, 2, 3, 4, 5}, {0, 1, 0, 0, 65535}}));
  const Problems traces = capture.Texts(VarEze::LogLevel::Debug);
  // The trace shows the values after the cut to 16 bits, 1 and 65535, not the 65537 and -1 of the
  // text.
  EXPECT_EQ(traces, (Problems{"Cartridge headInfo.isPresent: 0", "Cartridge headInfo.identifer: 1",
                              "Cartridge headInfo.material: 0", "Cartridge headInfo.color: 0",
                              "Cartridge headInfo.percentRemaining: 65535"}));
}

// The batch number is optional. Absent or of the wrong type, it becomes an empty string with one
// logged problem, and the reading goes on with the next cartridge.
TEST(QRNJsonCartridgeTest, BrondelCartridgeWithoutBatchNumberIsStillACartridge) {
  // Drops the closing brace, then adds the extra member together with a new brace.
  const std::string withBatch =
      kLeft.substr(0, kLeft.size() - 1) + R"(,"cartridge_batch_number":"B-0042"})";
  const std::string numberBatch =
      kLeft.substr(0, kLeft.size() - 1) + R"(,"cartridge_batch_number":42})";
  log_capture::LogCapture capture;
  QRNBrondelCartridgeInfo cartridges;
  QRNMsgErrorPayload error;
  ASSERT_EQ(QRNJsonUtility::GetBrondelCartridgeInfo(
                Cartridges(withBatch + "," + kLeft + "," + numberBatch), cartridges, error),
            0);
  const QRNBrondelCartridgeInfo expected{
      {1, 7, 1, 132, 80, "B-0042"}, {1, 7, 1, 132, 80, ""}, {1, 7, 1, 132, 80, ""}};
  EXPECT_EQ(cartridges, expected);
  // Two messages for three cartridges: one for the absent number and one for the number 42, which
  // is not a string.
  EXPECT_EQ(capture.Problems(), (Problems{"cartridge_batch_number is missing or not a string.",
                                          "cartridge_batch_number is missing or not a string."}));

  // The five common fields stay required.
  cartridges.clear();
  EXPECT_EQ(QRNJsonUtility::GetBrondelCartridgeInfo(Cartridges(R"({"cartridge_batch_number":"B"})"),
                                                    cartridges, error),
            1);
  // The list was emptied before this call, so this shows that an element holding a batch number
  // alone adds no record.
  EXPECT_TRUE(cartridges.empty());
}

}  // namespace

}  // namespace qrn_json_cartridge_test
