/*
 * Checks the text that an error code and its detail produce, on standard output or on a given
 * stream, and which calls reach a registered handler. Standard output is captured around the
 * calls, while the handler appends to a global list. Both the library's state and that list are
 * reset before each test.
 */
#include "korvoit/SupportGeneration/asg_error.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// One capture at a time: googletest does not allow a second CaptureStdout before the first has
// been fetched.
std::string PrintedBy(AsgError code, const std::string& detail) {
  CaptureStdout();
  ErrorMsg(code, detail);
  return GetCapturedStdout();
}

struct Received {
  AsgError code;
  std::string detail;
};
// Global because the handler is a plain function and has no object to store into.
std::vector<Received> received;
void Record(AsgError code, const std::string& detail) { received.push_back({code, detail}); }

class AsgErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetMeshState();
    received.clear();
  }
  void TearDown() override { ResetMeshState(); }
};

TEST_F(AsgErrorTest, PrintsMessageAndDetail) {
  struct Case {
    AsgError code;
    std::string detail;
    std::string printed;
  };
  // Codes outside the table, such as 46 and -5, print the unknown error. An empty detail adds no
  // line, and "%s%d" must come out unchanged, so a detail is not used as a format.
  const Case cases[] = {
      {0, "", "OK.\n"},
      {4, "part.ctl", "ERROR: Trouble opening file:\npart.ctl\n"},
      {25, "Bogus", "WARNING: Unrecognized parameters:\nBogus\n"},
      {18, "", "ERROR: Usage: compress_stl <filename.stl> <INCH | MM>.\n"},
      {44, "", "NOTE: Help file is comming up, please wait.\n"},
      {45, "x", "   \nx\n"},
      {46, "detail", "ERROR: Unknown error.\ndetail\n"},
      {-5, "", "ERROR: Unknown error.\n"},
      {27, "%s%d", "ERROR: Trouble reading parameters from odf.\n%s%d\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintedBy(c.code, c.detail), c.printed) << c.code;
}

TEST_F(AsgErrorTest, HandlerGetsCorrectedCodeOnlyFromErrorMsg) {
  RegisterSuplimentalErrorHandler(Record);
  CaptureStdout();
  ErrorMsg(5, "a.odf");
  ErrorMsg(99, "far");
  ErrorMsgFile(6, "not passed on", stdout);
  GetCapturedStdout();
  // Two of the three calls arrive; 99 comes as the unknown error code.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].code, 5);
  EXPECT_EQ(received[0].detail, "a.odf");
  EXPECT_EQ(received[1].code, kAsgUnknownError);

  RegisterSuplimentalErrorHandler(nullptr);
  PrintedBy(5, "x");
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(AsgErrorTest, ErrorMsgFileWritesSameTextToStream) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ErrorMsgFile(-1, "", file);
  ErrorMsgFile(6, "out.odf", file);
  std::rewind(file);
  char text[200] = {};
  // One byte less than the buffer, and the string is built from the count read.
  const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(text, got),
            "ERROR: Unknown error.\nERROR: Trouble writing file:\nout.odf\n");

  // A null stream prints nothing, and the dialog text gets no newline.
  CaptureStdout();
  ErrorMsgFile(4, "ignored", nullptr);
  MessageDialog("Warning: as is");
  EXPECT_EQ(GetCapturedStdout(), "Warning: as is");
}

}  // namespace
