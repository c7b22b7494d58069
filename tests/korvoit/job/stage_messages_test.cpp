// The stages' own reasons as the job runner reports them.
#include "korvoit/job/StageMessages.h"

#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

namespace stage_messages_test {

using namespace job_fixture;

class StageMessagesTest : public work_stl_fixture::TempDirTest {};

TEST_F(StageMessagesTest, SupportStageReasonIsItsLastErrorWithItsDetail) {
  {
    // The inner block ends this collector's life before the next one is created, so the second
    // starts without the errors reported here.
    Velmora::SupportStageMessages messages;
    ErrorMsg(41, "");            // a warning
    ErrorMsg(4, "/j/part.odf");  // an error with its file
    ErrorMsg(41, "");
    // The error wins over the warnings on both sides of it, and its detail follows after one
    // blank.
    EXPECT_EQ(messages.text(), std::string(ErrorStrings[4]) + " /j/part.odf");
    EXPECT_FALSE(messages.reported(Velmora::kAsgNoDownFacingRegions));
    ErrorMsg(Velmora::kAsgNoDownFacingRegions, "");
    EXPECT_TRUE(messages.reported(Velmora::kAsgNoDownFacingRegions));
  }
  // With no error at all the warning becomes the reason, and an empty detail adds no trailing
  // blank.
  Velmora::SupportStageMessages warningsOnly;
  ErrorMsg(41, "");
  EXPECT_EQ(warningsOnly.text(), ErrorStrings[41]);
}

TEST_F(StageMessagesTest, SliceFailureReasonIsTheAbortMessage) {
  struct Case {
    const char* name;
    std::string file;
    std::string reason;
  };
  // In both aborted files the reason is the last non-blank line above the SLICE ABORTED line,
  // without its carriage return; a normal end gives no reason.
  const Case cases[] = {
      {"error line",
       "Slicing part\nERROR #3012:  x is not a valid floating point number\n"
       "\nSLICE ABORTED AT 00:00:01!\n",
       "ERROR #3012:  x is not a valid floating point number"},
      {"crlf and no error word", "layer 3\r\ncannot go on\r\n\r\nSLICE ABORTED AT 00:00:01!\r\n",
       "cannot go on"},
      {"normal end", "SLICE TERMINATED NORMALLY AT 00:00:01!\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(Path("part.smf"), c.file);
    EXPECT_EQ(Velmora::SliceFailureReason(Path("part.smf")), c.reason);
  }
  // A missing message file gives an empty reason, just like a normal end.
  EXPECT_EQ(Velmora::SliceFailureReason(Path("missing.smf")), "");
}

}  // namespace stage_messages_test
