/*
 * Pins the request texts of QRNJsonUtility byte for byte, in the long-key form and in the
 * short-key form of the Korvo 2. Every builder takes an output string, which it replaces on
 * success. The later tests look closer at file sizes, string escaping, the methods that
 * CreateRequestMsg takes or refuses, and what is logged.
 */
#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qrn_json_request_test {

namespace {

using VarEze::QRNFileTransferType;
using VarEze::QRNJsonUtility;
using VarEze::QRNMsgMethod;
using VarEze::QRNPostCuringState;
using VarEze::QRNPrinterTestType;

// One builder call and the full text it must write. The call is wrapped in a function because the
// builders take different arguments; name only labels a failure.
struct Example {
  const char* name;
  std::function<int(std::string&)> build;
  std::string expected;
};

TEST(QRNJsonRequestTest, BuildsEveryRequestByteForByte) {
  const Example examples[] = {
      {"state, long keys",
       [](std::string& out) {
         return QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_STATE, out, 0);
       },
       R"({"header":{"msg_type":1,"msg_method":18,"version":1},"payload":{}})"},
      {"state, short keys",
       [](std::string& out) {
         return QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_STATE, out, 1);
       },
       R"({"H":{"MT":1,"MM":18,"V":1},"P":{}})"},
      {"build start",
       [](std::string& out) {
         // The empty timestamp is still written as a member with an empty string; it isn't left
         // out.
         return QRNJsonUtility::CreatePrintRequestMsg("part1.korvo3", "", out);
       },
       R"({"header":{"msg_type":1,"msg_method":11,"version":1},"payload":{"file_name":"part1.korvo3","timestamp":""}})"},
      {"build start, short keys",
       [](std::string& out) { return QRNJsonUtility::CreateKorvo2PrintRequestMsg("part1", out); },
       R"({"H":{"MT":1,"MM":11,"V":1},"P":{"FNM":"part1"}})"},
      {"post-cure",
       [](std::string& out) {
         return QRNJsonUtility::CreatePostCureRequestMsg(QRNPostCuringState{1}, out);
       },
       R"({"header":{"msg_type":1,"msg_method":2004,"version":1},"payload":{"postcuring_state":1}})"},
      {"printer test",
       [](std::string& out) {
         return QRNJsonUtility::CreatePrinterTestRequestMsg(QRNPrinterTestType{2}, out);
       },
       R"({"header":{"msg_type":1,"msg_method":2003,"version":1},"payload":{"test_case":2}})"},
      {"shut-down",
       [](std::string& out) { return QRNJsonUtility::CreatePrinterShutdownRequestMsg(out); },
       R"({"header":{"msg_type":1,"msg_method":2001,"version":1},"payload":{}})"},
      {"rename",
       [](std::string& out) { return QRNJsonUtility::CreateDeviceRenameRequestMsg("Lab 2", out); },
       R"({"header":{"msg_type":1,"msg_method":23,"version":1},"payload":{"device_name":"Lab 2"}})"},
      // File sizes are exact byte counts, not six-digit approximations.
      {"put file, 1 MiB",
       [](std::string& out) {
         // The int in last place adds no file_type member, whereas a QRNFileTransferType value, as
         // in the next case, adds one after file_size.
         return QRNJsonUtility::CreateFilePutJsonRequest("part1.korvo3", 1048576, out, 0);
       },
       R"({"header":{"msg_type":1,"msg_method":102,"version":1},"payload":{"file_name":"part1.korvo3","file_size":1048576}})"},
      {"put file with a type",
       [](std::string& out) {
         return QRNJsonUtility::CreateFilePutJsonRequest("part1.korvo3", 52000, out,
                                                         QRNFileTransferType{3446});
       },
       R"({"header":{"msg_type":1,"msg_method":102,"version":1},"payload":{"file_name":"part1.korvo3","file_size":52000,"file_type":3446}})"},
      {"put file, short keys",
       [](std::string& out) {
         return QRNJsonUtility::CreateKorvo2FilePutJsonRequest("part1", 52000, out);
       },
       R"({"H":{"MT":1,"MM":102,"V":1},"P":{"FNM":"part1","FSZ":52000}})"},
      {"get file",
       [](std::string& out) {
         // Here file_size is the quoted string "0", unlike the bare number in a put request.
         // Comparing whole texts keeps that difference fixed.
         return QRNJsonUtility::CreateFileGetJsonRequest("part1.korvo3", out);
       },
       R"({"header":{"msg_type":1,"msg_method":101,"version":1},"payload":{"file_name":"part1.korvo3","file_size":"0"}})"},
  };
  for (const Example& example : examples) {
    // Starting from a filled string shows that a builder replaces the content and does not append
    // to it.
    std::string output = "previous content";
    EXPECT_EQ(example.build(output), 0) << example.name;
    EXPECT_EQ(output, example.expected) << example.name;
  }
}

TEST(QRNJsonRequestTest, WritesFileSizesAsExactIntegers) {
  // The values lie where a narrower path would lose digits: 1000000 and 1234567 need more than six
  // digits, 4294967296 is one past the largest 32-bit value, and the last is the largest 64-bit
  // value, which a double can't hold exactly.
  const std::uint64_t sizes[] = {0,       999999,        1000000,
                                 1234567, 4294967296ull, 18446744073709551615ull};
  const char* expected[] = {"0",       "999999",     "1000000",
                            "1234567", "4294967296", "18446744073709551615"};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    std::string longForm, shortForm, typed;
    QRNJsonUtility::CreateFilePutJsonRequest("f", sizes[i], longForm, 0);
    QRNJsonUtility::CreateFilePutJsonRequest("f", sizes[i], typed, QRNFileTransferType{3448});
    QRNJsonUtility::CreateKorvo2FilePutJsonRequest("f", sizes[i], shortForm);
    // The character after the number is part of the search, so a longer number starting with the
    // same digits can't match. It is a closing brace here because the size comes last, and a comma
    // in the typed form because file_type follows.
    EXPECT_NE(longForm.find(std::string("\"file_size\":") + expected[i] + "}"), std::string::npos)
        << longForm;
    EXPECT_NE(typed.find(std::string("\"file_size\":") + expected[i] + ","), std::string::npos)
        << typed;
    EXPECT_NE(shortForm.find(std::string("\"FSZ\":") + expected[i] + "}"), std::string::npos)
        << shortForm;
  }
}

TEST(QRNJsonRequestTest, PutFileFlagChangesNothing) {
  std::string withZero, withOne;
  QRNJsonUtility::CreateFilePutJsonRequest("part1.korvo3", 52000, withZero, 0);
  QRNJsonUtility::CreateFilePutJsonRequest("part1.korvo3", 52000, withOne, 1);
  EXPECT_EQ(withZero, withOne);
}

TEST(QRNJsonRequestTest, EscapesOnlyQuotesBackslashesAndControlBytes) {
  struct Case {
    std::string name, written;
  };
  const Case cases[] = {
      {"a\"b", R"(a\"b)"},
      {"a\\b", R"(a\\b)"},
      {"dir/part", "dir/part"},
      {"Pr\xC3\xBC"
       "fteil\x80\xFF",
       "Pr\xC3\xBC"
       "fteil\x80\xFF"},
      {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
      {std::string("\x01\x1F\x0B", 3) + std::string(1, '\0') + "\x7F",
       std::string(R"(\u0001\u001F\u000B\u0000)") + "\x7F"},
  };
  for (const Case& c : cases) {
    std::string output;
    QRNJsonUtility::CreateDeviceRenameRequestMsg(c.name, output);
    EXPECT_EQ(output,
              R"({"header":{"msg_type":1,"msg_method":23,"version":1},"payload":{"device_name":")" +
                  c.written + "\"}}");
  }
  std::string output;
  QRNJsonUtility::CreatePrintRequestMsg("part1.korvo3", "2024-01-02 \"now\"", output);
  EXPECT_NE(output.find(R"("timestamp":"2024-01-02 \"now\"")"), std::string::npos) << output;
}

TEST(QRNJsonRequestTest, RequestGateAcceptsOnlyEmptyPayloadMethods) {
  // Method 11 is accepted with an empty payload although CreatePrintRequestMsg also writes that
  // method with a file name.
  const int accepted[] = {1, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 25, 2005};
  for (int method : accepted) {
    for (int shortKeys : {0, 1}) {
      std::string output;
      EXPECT_EQ(
          QRNJsonUtility::CreateRequestMsg(static_cast<QRNMsgMethod>(method), output, shortKeys), 0)
          << method;
      const std::string expected =
          shortKeys ? R"({"H":{"MT":1,"MM":)" + std::to_string(method) + R"(,"V":1},"P":{}})"
                    : R"({"header":{"msg_type":1,"msg_method":)" + std::to_string(method) +
                          R"(,"version":1},"payload":{}})";
      EXPECT_EQ(output, expected);
    }
  }

  // Many of these are direct neighbours of accepted numbers, such as 2004 and 2006 around 2005.
  // Having an empty payload isn't enough to be accepted: 2001 is refused here, while
  // CreatePrinterShutdownRequestMsg writes it with one.
  const int refused[] = {-1,  0,   2,   4,    10,   20,   23,   24,  26,
                         100, 101, 102, 2001, 2002, 2003, 2004, 2006};
  for (int method : refused) {
    // A new capture for each method keeps the comparison below to the one error that this call
    // logs.
    log_capture::LogCapture capture;
    std::string output = "untouched";
    EXPECT_EQ(QRNJsonUtility::CreateRequestMsg(static_cast<QRNMsgMethod>(method), output, 0), 1)
        << method;
    // A refusal leaves the caller's string alone, so the return value has to be checked before the
    // output is used.
    EXPECT_EQ(output, "untouched");
    EXPECT_EQ(
        capture.Texts(VarEze::LogLevel::Error),
        std::vector<std::string>{"Request message method " + std::to_string(method) +
                                 " is either NOT SUPPORTED as of now or requires using a different "
                                 "Msg creation interface if it has payload."});
  }
}

TEST(QRNJsonRequestTest, LogsEachRequestAtVerbose) {
  log_capture::LogCapture capture;
  std::string output;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::HEARTBEAT, output, 0);
  // Comparing all captured lines also proves that building a request logs nothing else. A line
  // holds the level, the source and the closing newline, which the plain texts compared above
  // lack.
  EXPECT_EQ(capture.Lines(),
            std::vector<std::string>{"VERBOSE QRNJsonUtility Request Message: " + output + "\n"});
}

}  // namespace

}  // namespace qrn_json_request_test
