/*
 * Covers how a run reports and ends: elapsed time, companion file names, dump and errexit. With a
 * run record, errexit writes its text and an abort line to stdout and the message file, deletes
 * the partial outputs and unwinds to RunUntilSliceAbort, which returns -1. Without a record it
 * ends the process through the fatal exit hook. Destroying the record ends a run as well, normally
 * or as aborted depending on the state's abort flag.
 */
#include "korvoit/zsliceNT/errexit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "platform/Foundation/ProcessExit.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using slice_test::ReadFile;
using ::testing::AnyOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// A pattern, since the time of day varies. The leading line break sets the line off from an error
// text that has none of its own.
constexpr const char* kAbortLine = "\nSLICE ABORTED AT [0-9][0-9]:[0-9][0-9]:[0-9][0-9]!\n";

// Starts at a value no exit in these tests uses, so a hook that was not called cannot pass for
// status 1.
int g_exitStatus = -1;
void RecordExit(int status) { g_exitStatus = status; }

// Runs each test in its own temporary folder, which is also the working
// directory (where the temporary triangle file of a run lies).
class ErrexitTest : public slice_test::SlicerWorkdirTest {
 protected:
  // A run record with its slice, message and temporary triangle files open.
  void StartRun() {
    // These strings must stay alive until getInfo returns, because argv holds pointers into them.
    const std::string stl = (dir_ / "part.b.stl").string();
    slice_ = dir_ / "part.sli";
    messages_ = dir_ / "part.smf";
    const std::string sli = slice_.string(), smf = messages_.string();
    const char* argv[] = {"zslice",    "-stlFile",     stl.c_str(), "-sliceFile",
                          sli.c_str(), "-messageFile", smf.c_str()};
    state().ui = std::make_unique<USERINFO>();
    // The count covers the program name and three pairs of option and value.
    state().ui->getInfo(7, argv);
  }

  // Sorted, because a directory is listed in no particular order.
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path slice_, messages_;
};

TEST_F(ErrexitTest, ElapsedTimeText) {
  struct Case {
    long seconds;
    const char* text;
  };
  // 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not wrap after a day: 360000 / 3600 gives 100, and the
  // field grows to three digits.
  const Case cases[] = {{0, "00:00:00"},
                        {59, "00:00:59"},
                        {3725, "01:02:05"},
                        {86399, "23:59:59"},
                        {360000, "100:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(format_elapsed_time(c.seconds), c.text) << c.seconds;

  state().timeOrigin = std::time(nullptr) - 3725;
  EXPECT_THAT(get_time(), AnyOf("01:02:05", "01:02:06"));  // the clock may tick meanwhile
  // With a null argument the clock starts again, so the next reading is near zero and no longer
  // past an hour.
  get_time(nullptr);
  EXPECT_THAT(get_time(), AnyOf("00:00:00", "00:00:01"));
}

TEST_F(ErrexitTest, CompanionNamesCutOnlyInTheLastPathComponent) {
  struct Case {
    const char* name;
    const char* suffix;
    const char* expected;
  };
  // The name is cut at the first dot after the last slash: part.b.stl keeps only part, while the
  // dot in the folder v1.2 is left alone. Without a dot there, the suffix is simply appended.
  const Case cases[] = {
      {"part.b.stl", "_2.sli", "part_2.sli"},
      {"part", "_2.sli", "part_2.sli"},
      {"/home/u/.local/share/com.dralvik.Velmora/KorvoFiles/a_velmora.sli", "_raft.sli",
       "/home/u/.local/share/com.dralvik.Velmora/KorvoFiles/a_velmora_raft.sli"},
      {"/jobs/v1.2/part", ".sli", "/jobs/v1.2/part.sli"},
      {"/jobs/v1.2/part.b.stl", ".msg", "/jobs/v1.2/part.msg"},
      {"", ".sli", ".sli"},
  };
  for (const Case& c : cases) EXPECT_EQ(strtailZ(c.name, '.', c.suffix), c.expected) << c.name;
}

// Compares whole strings without regard to case; a prefix does not match, whichever side is
// shorter.
TEST_F(ErrexitTest, Strieq) {
  EXPECT_EQ(strieq("HiFi", "hifi"), 1);
  EXPECT_EQ(strieq("HiFi", "hif"), 0);
  EXPECT_EQ(strieq("hif", "HiFi"), 0);
  EXPECT_EQ(strieq("", ""), 1);
}

TEST_F(ErrexitTest, DumpWritesOnlyWhenTheRunHasAnOutput) {
  // Two silent cases under one capture: first no run record at all, then a record without open
  // files.
  testing::internal::CaptureStdout();
  dump("no record %d\n", 1);
  state().ui = std::make_unique<USERINFO>();
  dump("no files %d\n", 2);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), IsEmpty());

  StartRun();
  testing::internal::CaptureStdout();
  dump("layer %d\n", 3);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), IsEmpty());
  // The run is still open here, so dump has to write its text through at once.
  EXPECT_EQ(ReadFile(messages_), "layer 3\n");
}

TEST_F(ErrexitTest, ErrexitReportsClosesAndDeletesThePartialOutputs) {
  StartRun();
  std::string shellName;
  // The name of the second slice file comes back through the argument.
  state().ui->openShellFile(shellName);
  EXPECT_EQ(shellName, (dir_ / "part_2.sli").string());
  ASSERT_TRUE(fs::exists(slice_));
  ASSERT_TRUE(fs::exists(shellName));
  ASSERT_EQ(FilesInDir().size(), 4u);  // slice, shell, message and temporary file

  testing::internal::CaptureStdout();
  // errexit throws, so the 0 is not reached and the -1 can only come from the wrapper. A function
  // that does not abort has its own result passed on, as the 7 below shows.
  const int status = RunUntilSliceAbort([] {
    errexit("ERROR #%04d:  Bad input line: %s", 4011, "1 2");
    return 0;
  });
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(status, -1);
  EXPECT_THAT(out, StartsWith("ERROR #4011:  Bad input line: 1 2"));
  EXPECT_THAT(out, ContainsRegex(kAbortLine));
  EXPECT_THAT(ReadFile(messages_), StartsWith("ERROR #4011:  Bad input line: 1 2"));
  EXPECT_THAT(ReadFile(messages_), ContainsRegex(kAbortLine));
  // Only the message file is left; the record stays in ui with its files closed.
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"part.smf"});
  ASSERT_NE(state().ui, nullptr);
  // The pointers are cleared and not just closed, which is how has_output knows that nothing can
  // be written any more.
  EXPECT_EQ(state().ui->sliceFile, nullptr);
  EXPECT_EQ(state().ui->messageFile, nullptr);
  EXPECT_FALSE(state().ui->has_output());

  // The next run replaces the failed record and works normally.
  StartRun();
  EXPECT_EQ(RunUntilSliceAbort([] { return 7; }), 7);
}

TEST_F(ErrexitTest, ErrexitWithoutRunRecordEndsTheProcessWithStatus1) {
  // The hook records the status, and the exit then surfaces as FatalExit, so the test process
  // lives on.
  const FatalExitHook previous = SetFatalExitHook(RecordExit);
  g_exitStatus = -1;
  testing::internal::CaptureStdout();
  EXPECT_THROW(errexit("ERROR #1120:  Misordered range list"), FatalExit);
  const std::string out = testing::internal::GetCapturedStdout();
  // Put back before the checks, so that later tests find the usual hook.
  SetFatalExitHook(previous);
  EXPECT_EQ(g_exitStatus, 1);
  EXPECT_THAT(out, StartsWith("ERROR #1120:  Misordered range list"));
  EXPECT_THAT(out, ContainsRegex(kAbortLine));
}

TEST_F(ErrexitTest, EndOfRunLineAndTheAbortFlag) {
  StartRun();
  // Destroying the record is what ends the run: it writes the closing line, keeps the slice file
  // and removes the temporary one.
  state().ui.reset();
  EXPECT_TRUE(fs::exists(slice_));
  EXPECT_THAT(ReadFile(messages_), ContainsRegex("\nSLICE TERMINATED NORMALLY AT [0-9:]{8}!\n"));
  EXPECT_EQ(FilesInDir().size(), 2u);  // the temporary file is gone

  StartRun();
  // Must be set before the record goes, since its destruction reads the flag and then deletes the
  // slice file and writes the abort line instead.
  state().abortZslice = 1;
  state().ui.reset();
  EXPECT_FALSE(fs::exists(slice_));
  EXPECT_THAT(ReadFile(messages_), ContainsRegex(kAbortLine));
}

}  // namespace
